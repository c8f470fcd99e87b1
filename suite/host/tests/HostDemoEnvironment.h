#pragma once
// What erp-host needs in the tests to run against the demo installation.
#include <fstream>
#include <string>

#include "TempDir.h"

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
