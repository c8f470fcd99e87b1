#pragma once
// An SMTP server for one test (smtp_sink.py on Debian's aiosmtpd), listening
// on a free port of 127.0.0.1, and what a mail reader finds in the mails it
// received (smtp_mails.py).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"

class TSmtpSink {
public:
  // With a user, the server requires that login.
  explicit TSmtpSink(const std::string& User = "", const std::string& Password = "") {
    int Pipe[2];
    if (pipe(Pipe) != 0) throw std::runtime_error("pipe failed");
    const std::string Script = KESR_SOURCE_DIR "/suite/mail/tests/smtp_sink.py";
    FPid = fork();
    if (FPid == 0) {
      dup2(Pipe[1], 1);
      close(Pipe[0]);
      close(Pipe[1]);
      if (User.empty())
        execl("/usr/bin/python3", "python3", Script.c_str(), FFolder.Path().c_str(), static_cast<char*>(nullptr));
      else
        execl("/usr/bin/python3", "python3", Script.c_str(), FFolder.Path().c_str(), User.c_str(), Password.c_str(),
              static_cast<char*>(nullptr));
      _exit(127);
    }
    close(Pipe[1]);
    std::string Line;
    char c;
    while (read(Pipe[0], &c, 1) == 1 && c != '\n') Line += c;
    close(Pipe[0]);
    if (Line.rfind("port ", 0) != 0) {
      Stop();
      throw std::runtime_error("the SMTP server did not start: " + Line);
    }
    FPort = std::stoi(Line.substr(5));
  }
  ~TSmtpSink() { Stop(); }
  TSmtpSink(const TSmtpSink&) = delete;
  TSmtpSink& operator=(const TSmtpSink&) = delete;

  int Port() const { return FPort; }
  // The lines of smtp_mails.py for every mail received so far.
  std::vector<std::string> Mails() const {
    const TProgramRun Run =
        RunProgram("/usr/bin/python3 " KESR_SOURCE_DIR "/suite/mail/tests/smtp_mails.py '" + FFolder.Path() + "'");
    if (Run.Status != 0) throw std::runtime_error("smtp_mails.py failed: " + Run.Err);
    std::vector<std::string> Lines;
    std::istringstream In(Run.Out);
    for (std::string Line; std::getline(In, Line);) Lines.push_back(Line);
    return Lines;
  }
  void Stop() {
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    waitpid(FPid, nullptr, 0);
    FPid = -1;
  }

private:
  TTempDir FFolder;
  pid_t FPid = -1;
  int FPort = 0;
};
