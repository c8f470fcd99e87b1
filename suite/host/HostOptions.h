#pragma once
// erp-host's command line: what the user asked for, the files it names,
// and the help text.
#include <string>
#include <vector>

#include "CommandLine.h"
#include "HostExport.h"
#include "HostWebServer.h"

struct THostConfiguration;

struct THostOptions {
  bool Help = false;
  bool Json = false;
  std::string Module;
  std::string Config;
  std::string Command;  // "init", "script", "export", "web" or "web-session"
  std::string ScriptFile;
  // web: the server; web-session: the session id (the server starts it).
  TWebServerOptions Web;
  bool PortGiven = false;
  std::string Session;
  THostExportOptions Export;

  // EUsageError names a wrong argument. Defaults: the module and the
  // configuration beside the program.
  static THostOptions Parse(const std::vector<std::string>& Arguments);
  // Checks, before anything runs, every file the run will read: the module,
  // the configuration, the script, the registry store and its client folder.
  void CheckFiles() const;
};

// What the configuration file names: its message catalogue must exist and
// the application server's port must be a port number.
void CheckHostConfiguration(const THostConfiguration& Configuration, const std::string& ConfigFile);

extern const char* const HostUsage;
extern const char* const HostHelp;
