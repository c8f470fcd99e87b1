/*
 * Runs the appserver program as a child process for tests. It writes an OrvaneS.ini into a fresh
 * /tmp folder with listen settings added, then forks and execs the program with --config. It
 * learns the port from the first line the child prints through a pipe. Stop sends SIGTERM, waits
 * and collects the remaining output, and Kill sends SIGKILL. The destructor stops the child and
 * removes the folder.
 */
#include "Daemon.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

TDaemon::TDaemon(const std::vector<std::string>& ini, const std::vector<std::string>& arguments, int fileLimit) {
  char pattern[] = "/tmp/kesr-appserver-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot create a temporary folder");
  FDir = pattern;
  {
    // The listen settings join the profile's own [DBPasswordCtrl] section, if
    // it has one; the address is the profile's when it names one.
    const bool ownAddress =
        std::any_of(ini.begin(), ini.end(), [](const std::string& line) { return line.rfind("ComputerName=", 0) == 0; });
    // ServerPort=0 lets the daemon pick any free port unless --port is given.
    const std::string listen = std::string(ownAddress ? "" : "ComputerName=127.0.0.1\r\n") + "ServerPort=0\r\n";
    std::ofstream out(FDir + "/OrvaneS.ini");
    bool placed = false;
    for (const auto& line : ini) {
      out << line << "\r\n";
      if (line == "[DBPasswordCtrl]") out << listen, placed = true;
    }
    // A profile without the section gets one appended holding only the listen settings.
    if (!placed) out << "[DBPasswordCtrl]\r\n" << listen;
  }
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  FPid = fork();
  if (FPid == 0) {
    // The limit is set in the child before exec, so only the program inherits it.
    if (fileLimit > 0) {
      const rlimit limit{static_cast<rlim_t>(fileLimit), static_cast<rlim_t>(fileLimit)};
      setrlimit(RLIMIT_NOFILE, &limit);
    }
    // The child's standard output goes into the pipe.
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    const std::string program = KESR_OUTPUT_DIR "/appserver", config = FDir + "/OrvaneS.ini";
    std::vector<const char*> argv{program.c_str(), "--config", config.c_str()};
    for (const auto& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    execv(program.c_str(), const_cast<char* const*>(argv.data()));
    // If exec fails, the parent reads end-of-file, the line lacks "listening", and the constructor
    // throws.
    _exit(127);
  }
  close(pipeFds[1]);
  FOut = pipeFds[0];
  // The first line names the port: "appserver listening on 127.0.0.1:PORT (...)".
  std::string line;
  char ch;
  while (read(FOut, &ch, 1) == 1 && ch != '\n') line += ch;
  FOutput = line + "\n";
  const auto colon = line.rfind(':');
  if (line.find("listening") == std::string::npos || colon == std::string::npos)
    throw std::runtime_error("appserver did not start: " + line);
  FPort = std::stoi(line.substr(colon + 1));
}

// WNOHANG returns 0 while the child is still alive.
bool TDaemon::Running() const { return FPid > 0 && waitpid(FPid, nullptr, WNOHANG) == 0; }

int TDaemon::Stop() {
  if (FPid <= 0) return -1;
  kill(FPid, SIGTERM);
  int status = 0;
  waitpid(FPid, &status, 0);
  FPid = -1;
  char buf[256];
  for (ssize_t n; (n = read(FOut, buf, sizeof buf)) > 0;) FOutput.append(buf, static_cast<size_t>(n));
  // A child killed by a signal is reported as 128 plus the signal number.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void TDaemon::Kill() {
  if (FPid <= 0) return;
  kill(FPid, SIGKILL);
  waitpid(FPid, nullptr, 0);
  FPid = -1;
}

TDaemon::~TDaemon() {
  // After Stop or Kill, FPid is -1, so this Stop returns at once.
  Stop();
  if (FOut >= 0) close(FOut);
  std::error_code ec;
  std::filesystem::remove_all(FDir, ec);
}
