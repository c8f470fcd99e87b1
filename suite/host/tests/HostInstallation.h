#pragma once
// A client installation of a host test's own: the demo client profile, the
// built picture library in C_ZNBIN, the demo server in process on a small
// database in the same folder; erp-host runs on it as a user would run it.
#include <filesystem>
#include <fstream>
#include <string>

#include "RunProgram.h"
#include "TempDir.h"

class THostInstallation {
public:
  THostInstallation() {
    namespace fs = std::filesystem;
    const std::string Client = Dir.Path() + "client/";
    fs::copy(std::string(KESR_SOURCE_DIR) + "/data/config", Client, fs::copy_options::recursive);
    fs::remove_all(Client + "C_ZNBIN");
    fs::create_directories(Client + "C_ZNBIN");
    fs::create_symlink(Bin + "/C_ZNBIN/ZNBmpToFile.so", Client + "C_ZNBIN/ZNBmpToFile.so");
    // Each user's exports go below c_data; the module makes only the user's folder.
    fs::create_directories(Client + "c_data");
    // The demo installation's registry store with this client folder.
    std::ifstream In(std::string(KESR_SOURCE_DIR) + "/data/config/registry");
    std::ofstream Registry(Dir.Path() + "registry");
    for (std::string Line; std::getline(In, Line);) {
      if (Line.rfind("ClientPath=", 0) == 0) Line = "ClientPath=" + Client;
      if (Line.rfind("ServerPath=", 0) == 0) Line = "ServerPath=" + std::string(KESR_SOURCE_DIR) + "/data/appserver/";
      Registry << Line << "\n";
    }
    std::ofstream(Dir.Path() + "OrvaneS.ini") << "[DBE Setting]\nMainDBType=SQLITE\nMainDBName=erp.db\nDemoOrders=5\n";
  }

  // erp-host with the module (a file of the build's bin folder) and the
  // arguments; Environment goes before it on the command line.
  TProgramRun Host(const std::string& Module, const std::string& Arguments, const std::string& Environment = "") const {
    return RunProgram(Environment + " " + Variables() + " " + Bin + "/erp-host --config " + KESR_SOURCE_DIR +
                      "/data/host/erp-host.ini --module " + Bin + "/" + Module + " " + Arguments + " </dev/null");
  }
  // The environment that points erp-host at this installation.
  std::string Variables() const {
    return "KESR_REGISTRY=" + Dir.Path() + "registry KESR_APPSERVER_INI=" + Dir.Path() + "OrvaneS.ini";
  }

  const std::string Bin = KESR_OUTPUT_DIR;
  TTempDir Dir;
};
