/*
 * Parses the daemon's command line into TDaemonOptions and holds its usage and help texts. Parse
 * walks the arguments with TCommandLine and fills in the config path, a port override or a
 * scramble request. It then checks that a server profile file exists, unless a password is only to
 * be scrambled.
 */
#include "DaemonOptions.h"

#include "ServerConfig.h"

const char* const DaemonUsage = "usage: appserver [--config FILE] [--port N] | --scramble PASSWORD\n";

const char* const DaemonHelp =
    R"help(usage: appserver [--config FILE] [--port N] | --scramble PASSWORD

The application server: serves the report module's server calls over TCP
from the database its server profile (OrvaneS.ini) names, embedded SQLite or
PostgreSQL. A new SQLite file, or a PostgreSQL database without the ERP
tables, gets the schema and the demo data first. Runs until SIGTERM or
Ctrl-C; prints "appserver listening on ADDRESS:PORT (TYPE)" once it serves.

Options:
  --config FILE      the server profile; data/appserver/OrvaneS.ini describes
                     every key (default: $KESR_APPSERVER_INI, else OrvaneS.ini
                     beside appserver)
                       appserver --config /tmp/erp/OrvaneS.ini
  --port N           listen on port N (1-65535) instead of the profile's
                     [DBPasswordCtrl] ServerPort
                       appserver --config /tmp/erp/OrvaneS.ini --port 7300
  --scramble PASSWORD
                     print the scrambled password for the profile's key
                     XXXXXX, and stop
                       appserver --scramble secret
  -h, --help         this text

Exit status: 0 stopped by a signal, or done; 1 the database or the port
cannot be used; 2 a wrong command line or a missing server profile.
)help";

namespace {

// The whole text must be a number from 1 to 65535. "80x" leaves used at 2, and "abc" makes stoi
// throw, which sets used to 0; both end in EUsageError.
int PortNumber(const std::string& Text) {
  std::size_t used = 0;
  int port = 0;
  try {
    port = std::stoi(Text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != Text.size() || port < 1 || port > 65535)
    throw EUsageError("--port " + Text + " is not a port number from 1 to 65535");
  return port;
}

}  // namespace

TDaemonOptions TDaemonOptions::Parse(const std::vector<std::string>& Arguments) {
  TDaemonOptions options;
  for (TCommandLine line(Arguments); line.Next();) {
    const std::string& arg = line.Current();
    // Help returns at once, so later arguments are neither read nor checked.
    if (line.IsHelp()) {
      options.Help = true;
      return options;
    }
    if (arg == "--config") options.Config = line.Value("a file");
    else if (arg == "--port") options.Port = PortNumber(line.Value("a port number"));
    else if (arg == "--scramble") options.Scramble = true, options.Password = line.Value("a password");
    else line.Unknown("unexpected argument");
  }
  // Scrambling needs no profile, so the file checks are skipped even if --config was given.
  if (options.Scramble) return options;
  if (!options.Config.empty()) {
    CheckNamedFile(options.Config, "the server profile");
    return options;
  }
  // Without --config the default path is used, and if that file is missing the error gets a hint
  // to name one with --config.
  options.Config = Appserver::TServerConfig::DefaultPath();
  try {
    CheckNamedFile(options.Config, "the server profile");
  } catch (const EUsageError& e) {
    throw EUsageError(std::string(e.what()) + "; name one with --config (data/appserver/OrvaneS.ini shows every key)");
  }
  return options;
}
