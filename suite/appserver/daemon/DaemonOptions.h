#pragma once
// appserver's command line: what the user asked for and the help text.
#include <string>
#include <vector>

#include "CommandLine.h"

struct TDaemonOptions {
  bool Help = false;
  bool Scramble = false;
  std::string Password;  // to scramble
  std::string Config;    // default: $KESR_APPSERVER_INI, else OrvaneS.ini beside the program
  int Port = 0;          // 0: the profile's ServerPort

  // Checks the profile exists too: a missing one would be served as the
  // defaults, with a new database wherever they point.
  static TDaemonOptions Parse(const std::vector<std::string>& Arguments);
};

extern const char* const DaemonUsage;
extern const char* const DaemonHelp;
