#pragma once
// erp-host run as a program by the host tests: its JSON lines, against the
// demo installation with an application server database of the test
// process's own.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"

inline const std::string Bin = KESR_OUTPUT_DIR;
inline const std::string DemoConfig = std::string(KESR_SOURCE_DIR) + "/data/host/erp-host.ini";

struct TRun {
  int Status = -1;
  std::vector<std::string> Lines;  // standard output
  std::string Err;                 // standard error
  std::string All;                 // both
};

inline TRun RunHost(const std::string& Arguments, const std::string& Environment = "") {
  const TProgramRun program =
      RunProgram(Environment + " " + Bin + "/erp-host --config " + DemoConfig + " " + Arguments);
  TRun run{program.Status, {}, program.Err, program.Out + program.Err};
  std::istringstream out(program.Out);
  for (std::string line; std::getline(out, line);) run.Lines.push_back(line);
  return run;
}

// The demo installation's registry (the client profile of data/config) and
// an application server with a small demo database of this test process's own.
inline std::string DemoRegistry() {
  static const TTempDir testFolder;
  static const std::string environment = [] {
    const std::string folder = testFolder.Path();
    std::ifstream in(std::string(KESR_SOURCE_DIR) + "/data/config/registry");
    std::ofstream registry(folder + "registry");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("ClientPath=", 0) == 0) line = "ClientPath=" + std::string(KESR_SOURCE_DIR) + "/data/config/";
      if (line.rfind("ServerPath=", 0) == 0) line = "ServerPath=" + std::string(KESR_SOURCE_DIR) + "/data/appserver/";
      registry << line << "\n";
    }
    std::ofstream(folder + "OrvaneS.ini") << "[DBE Setting]\nMainDBType=SQLITE\nMainDBName=erp.db\nDemoOrders=20\n";
    return "KESR_REGISTRY=" + folder + "registry KESR_APPSERVER_INI=" + folder + "OrvaneS.ini";
  }();
  return environment;
}

inline std::size_t IndexOf(const TRun& Run, const std::string& Text) {
  for (std::size_t i = 0; i < Run.Lines.size(); ++i)
    if (Run.Lines[i].find(Text) != std::string::npos) return i;
  return std::string::npos;
}
