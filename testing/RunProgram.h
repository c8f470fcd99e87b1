#pragma once
// Runs a shell command line as a user would type it and keeps its exit
// status and what it wrote to each stream, for tests of the programs'
// command lines.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "TempDir.h"

struct TProgramRun {
  int Status = -1;  // the exit status; -1 when killed by a signal
  std::string Out, Err;
};

inline TProgramRun RunProgram(const std::string& CommandLine) {
  TProgramRun run;
  const TTempDir dir;
  const std::string errFile = dir.Path() + "stderr";
  FILE* pipe = popen(("{ " + CommandLine + "\n} 2>" + errFile).c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) run.Out.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ostringstream err;
  err << std::ifstream(errFile).rdbuf();
  run.Err = err.str();
  return run;
}
