#pragma once
// The appserver program run by a test: a configuration in a temporary
// folder, a free port (or the one --port names), stopped with SIGTERM.
#include <string>
#include <vector>

class TDaemon {
public:
  // ini: the lines of OrvaneS.ini (without the port; the address is 127.0.0.1
  // unless a ComputerName line gives one);
  // arguments: more for the command line; fileLimit: the program's limit of
  // open descriptors (0: the test's own).
  explicit TDaemon(const std::vector<std::string>& ini, const std::vector<std::string>& arguments = {},
                   int fileLimit = 0);
  ~TDaemon();
  int Port() const { return FPort; }
  int Pid() const { return FPid; }
  // SIGTERM and wait: the exit status, and what the program printed.
  int Stop();
  // SIGKILL, as a crash or a power cut would end it.
  void Kill();
  const std::string& Output() const { return FOutput; }
  bool Running() const;

private:
  std::string FDir, FOutput;
  int FPid = -1, FOut = -1, FPort = 0;
};
