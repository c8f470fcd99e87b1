// erp-host: the ERP client shell on the command line (erp-host --help).
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "HostDialogs.h"
#include "HostExport.h"
#include "HostOptions.h"
#include "HostReport.h"
#include "HostScript.h"
#include "HostShell.h"
#include "HostWebSession.h"
#include "DynLib.h"
#include "IniFile.h"
#include "ModalDriver.h"

namespace {

// The server hands each session process its socket as this descriptor.
constexpr int WebSessionSocket = 3;

int Fail(const std::string& Message, int Status) {
  std::cerr << "erp-host: " << Message << '\n';
  return Status;
}

// The run itself: every argument and file has been checked.
int Run(const THostOptions& Options, const THostConfiguration& Configuration) {
  THostReport report(std::cout, Options.Json);
  THostDialogDriver dialogs(report);
  TModalDriverScope driverScope(dialogs);
  THostShell shell(Configuration, report);
  // A browser tab's session: the browser answers the dialogs.
  std::unique_ptr<TWebSession> web;
  if (Options.Command == "web-session") web = std::make_unique<TWebSession>(WebSessionSocket, Options.Session);
  try {
    shell.LoadModule(Options.Module);
  } catch (const std::exception& E) {
    return Fail(E.what(), 2);
  }
  // Machines reading --json see the failure in the stream; people see it once, on standard error.
  auto failed = [&](const std::exception& E, int Status) {
    if (Options.Json) report.Write("error", {{"message", std::string(E.what())}});
    return Fail(E.what(), Status);
  };
  try {
    if (shell.Initialize() != 0) {
      shell.ProcessMessages();
      shell.Free();
      // The module's last message says why (no server, a wrong installation).
      const std::vector<std::string>& said = dialogs.Texts();
      if (web) web->SendError("the module could not initialise");
      return Fail("the module could not initialise (Initialize answered -1)" + (said.empty() ? "" : ": " + said.back()),
                  4);
    }
    shell.ReportFormInfo();
    if (Options.Command == "export") {
      const int status = RunHostExport(Options.Export, shell, report, Options.Json, dialogs.Texts());
      shell.ProcessMessages();
      shell.Free();
      return status;
    }
    if (Options.Command == "script") {
      shell.Controller().SetFormVisible(-1);
      shell.ProcessMessages();
      RunHostScript(Options.ScriptFile, shell, dialogs);
    }
    if (web) {
      shell.Controller().SetFormVisible(-1);
      web->Run();
    }
    shell.ProcessMessages();
    shell.Free();
  } catch (const EScriptError& E) {
    return failed(E, 1);
  } catch (const std::exception& E) {
    return failed(E, 3);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const THostOptions options = THostOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (options.Help) {
      std::cout << HostHelp;
      return 0;
    }
    options.CheckFiles();
    const THostConfiguration configuration = THostConfiguration::Load(options.Config);
    CheckHostConfiguration(configuration, options.Config);
    if (options.Command == "web") {
      TWebServerOptions web = options.Web;
      web.Program = ExeFolder() + "erp-host";
      if (!options.PortGiven) web.Port = TIniFile(options.Config).ReadInteger("Web", "Port", web.Port);
      return RunWebServer(web);
    }
    return Run(options, configuration);
  } catch (const EUsageError& E) {
    std::cerr << "erp-host: " << E.what() << '\n'
              << HostUsage << "erp-host --help describes every option and command.\n";
    return 1;
  }
}
