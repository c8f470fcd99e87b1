/*
 * Turns erp-host's argument list into a THostOptions, then checks that the files and settings the
 * run depends on exist and are well formed before the module runs. Parse walks the arguments once
 * through TCommandLine. Global options may come anywhere, web options count only once "web" has
 * been read, and export hands every remaining argument to THostExportOptions::Parse. CheckFiles
 * and CheckHostConfiguration then test the parsed paths, the registry store's client folder and
 * the configuration's server port. Each failure throws EUsageError naming the file or value at
 * fault. HostUsage and HostHelp are the short and full texts for usage errors and help.
 */
#include "HostOptions.h"

#include <filesystem>

#include "DynLib.h"
#include "IniFile.h"
#include "Registry.h"
#include "StrUtils.h"
#include "WorkCenter.h"

const char* const HostUsage =
    "usage: erp-host [--module PATH] [--config FILE] [--json] init | script FILE | export OPTIONS | web [OPTIONS]\n";

const char* const HostHelp =
    R"help(usage: erp-host [--module PATH] [--config FILE] [--json] init | script FILE | export OPTIONS | web [OPTIONS]

Plays the ERP client shell: loads a report module, hands it the session of a
host configuration and reports every notification, operation result and dialog
of the module, one line each, on standard output.

Commands:
  init               initialise the module, report its form and free it
                       erp-host init
  script FILE        initialise the module, show its form and run the user
                     actions of FILE, one a line (text, set, click, key,
                     answer, expect, close; data/host/example.script shows
                     each of them)
                       erp-host script data/host/example.script
  export OPTIONS     run the report without the user and write every page
                     to a file in a folder (Execute action 11):
    --document order|work       sales orders (default) or work orders
    --numbers FIRST..LAST       a range of order or work-order numbers
    --numbers-list A,B,...      a list of numbers instead of a range
                                (numbers as "2201-20240001")
    --from YYYYMMDD, --to YYYYMMDD   the order or work-order date range
    --approval approved|unapproved|void|all   (default all)
    --work-kind inhouse|outsourced|all        work orders only (default all)
    --format NAME               the print format (default: the form's)
    --kind bmp|jpg|gif|pdf      the file kind (default bmp)
    --resolution DPI            dots per inch of the pictures (default 96)
    --output FOLDER             where the files go (made when missing)
    --prefix TEXT               file names start with it (default page_)
                       erp-host export --kind pdf --from 20240101 --output /tmp/out
  web [OPTIONS]      serve the module's forms to web browsers: every browser
                     tab gets a session of its own, in a process of its own,
                     with the module initialised as init does it
    --port N                    the port (default: Port in the [Web] section
                                of the configuration, else 8052; 0: any)
    --listen ADDRESS            the address (default 127.0.0.1). There is no
                                login yet: whoever reaches the address works
                                as the configured user, so only listen where
                                nobody else can reach
    --linger SECONDS            how long a session waits for its closed tab
                                to come back (a reload) (default 10)
    --web-root FOLDER           the browser app's files (default: web beside
                                erp-host, else ../share/erp-host/web)
                       erp-host web --port 8052

Options:
  --module PATH      the report module to load (default: KESR52C.so beside
                     erp-host)
                       erp-host --module build/demo/bin/KESR52C.so init
  --config FILE      the host configuration: user, company, data source,
                     application server and message catalogue (default:
                     host/erp-host.ini beside erp-host)
                       erp-host --config data/host/erp-host.ini init
  --json             one JSON object per line instead of plain text
                       erp-host --json init | jq -r .event
  -h, --help         this text

Environment:
  KESR_REGISTRY      the registry store, a text file with the installation
                     key that tells the module where its client profile,
                     language files and logs are (default /etc/kesr/registry;
                     scripts/demo writes one: build/demo/bin/registry)
                       KESR_REGISTRY=build/demo/bin/registry erp-host init

Exit status: 0 done; 1 a wrong command line, a missing file or a failed
script; 2 the module cannot be loaded or has no GetController; 3 the module
raised an error to the host; 4 the module could not initialise (Initialize
answered -1); 5 the export wrote no file or stopped on a page (the reason is
the module's last message).
)help";

namespace {
// Accepts 0 as well as 1 to 65535, since the help gives 0 the meaning "any port"; "70000", "-1" or
// "abc" all throw EUsageError naming --port.
int PortValue(const std::string& Text) {
  int port = -1;
  if (!TryStrToInt(Text, port) || port < 0 || port > 65535) throw EUsageError("--port needs a port number from 0 to 65535");
  return port;
}
}  // namespace

THostOptions THostOptions::Parse(const std::vector<std::string>& Arguments) {
  THostOptions options;
  // Both defaults sit beside the program and are replaced only when --module or --config appears
  // in the arguments.
  options.Module = ExeFolder() + "KESR52C.so";
  options.Config = ExeFolder() + "host/erp-host.ini";
  for (TCommandLine line(Arguments); line.Next();) {
    const std::string& arg = line.Current();
    // Help returns before the missing-command check, so "erp-host --help" with no command is not
    // an error, and arguments after it are never read.
    if (line.IsHelp()) {
      options.Help = true;
      return options;
    }
    // Branch order matters: once a command is set, any further word not starting with '-' is
    // refused, so "init web" throws instead of replacing the first command. An option-like word
    // that matches no branch ends in line.Unknown.
    if (arg == "--module") options.Module = line.Value("a path");
    else if (arg == "--config") options.Config = line.Value("a file");
    else if (arg == "--json") options.Json = true;
    else if (options.Command == "web" && arg == "--port") {
      options.Web.Port = PortValue(line.Value("a port number"));
      // Set only here, so it tells a port given on the command line apart from Web.Port's initial
      // value.
      options.PortGiven = true;
    } else if (options.Command == "web" && arg == "--listen") options.Web.Address = line.Value("an address");
    else if (options.Command == "web" && arg == "--linger") {
      // Zero is accepted; negative numbers and text that is not an integer throw.
      if (!TryStrToInt(line.Value("seconds"), options.Web.LingerSeconds) || options.Web.LingerSeconds < 0)
        throw EUsageError("--linger needs a number of seconds");
    } else if (options.Command == "web" && arg == "--web-root") options.Web.WebRoot = line.Value("a folder");
    else if (!options.Command.empty() && arg[0] != '-')
      throw EUsageError("unexpected argument " + arg + " after the command " + options.Command);
    else if (arg == "init" || arg == "web") options.Command = arg;
    else if (arg == "web-session") options.Command = arg, options.Session = line.Value("a session id");
    else if (arg == "script") options.Command = arg, options.ScriptFile = line.Value("a file of user actions");
    else if (arg == "export") {
      // Export ends the walk: every later argument, --module and --config included, goes to the
      // export parser, and only --json is picked out of them for the host.
      options.Command = arg;
      std::vector<std::string> exportArguments;
      while (line.Next()) {
        if (line.Current() == "--json") options.Json = true;
        else exportArguments.push_back(line.Current());
      }
      options.Export = THostExportOptions::Parse(exportArguments);
      break;
    }
    else line.Unknown("unknown command");
  }
  if (options.Command.empty()) throw EUsageError("no command given: init, script FILE, export OPTIONS or web");
  // Copied after the loop, so the web server sees the final paths whether --module and --config
  // came before or after "web".
  options.Web.Module = options.Module;
  options.Web.Config = options.Config;
  return options;
}

void THostOptions::CheckFiles() const {
  // The checks stop at the first failure, in this order, so a missing module is reported before a
  // missing configuration, script or registry store.
  CheckNamedFile(Module, "the module");
  CheckNamedFile(Config, "the host configuration");
  if (Command == "script") CheckNamedFile(ScriptFile, "the script");
  CheckNamedFile(RegistryFileName(), "the registry store (KESR_REGISTRY)");
  // The module would run on defaults, with nothing to say why. A store
  // without the key is the module's own error to report.
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  if (!registry.OpenKeyReadOnly("Software\\ZNT\\Orvane")) return;
  const std::string clientPath = registry.ReadString("ClientPath");
  // The error_code overload keeps is_directory from throwing, so a path that cannot be examined is
  // reported like one that does not exist; an empty ClientPath is left unchecked.
  std::error_code error;
  if (!clientPath.empty() && !std::filesystem::is_directory(clientPath, error))
    throw EUsageError("the client folder " + clientPath + " (ClientPath in the registry store " + RegistryFileName() +
                      ") does not exist");
}

void CheckHostConfiguration(const THostConfiguration& Configuration, const std::string& ConfigFile) {
  CheckNamedFile(Configuration.MessageFile, "the message catalogue (Messages in " + ConfigFile + ")");
  // Read as the configuration reads it, where a wrong value would silently be the default.
  const std::string port = TIniFile(ConfigFile).ReadString("Server", "Port", "");
  int number = 0;
  if (!port.empty() && !(TryStrToInt(port, number) && number >= 1 && number <= 65535))
    throw EUsageError("Port=" + port + " in " + ConfigFile + " is not a port number from 1 to 65535");
}
