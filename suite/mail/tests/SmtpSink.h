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
  // Options of smtp_sink.py: "--login" user password, "--starttls" or
  // "--tls" certificate key.
  explicit TSmtpSink(const std::vector<std::string>& Options = {}) {
    int Pipe[2];
    if (pipe(Pipe) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> Words = {"python3", KESR_SOURCE_DIR "/suite/mail/tests/smtp_sink.py", FFolder.Path()};
    Words.insert(Words.end(), Options.begin(), Options.end());
    std::vector<char*> Argv;
    for (std::string& Word : Words) Argv.push_back(Word.data());
    Argv.push_back(nullptr);
    FPid = fork();
    if (FPid == 0) {
      dup2(Pipe[1], 1);
      close(Pipe[0]);
      close(Pipe[1]);
      execv("/usr/bin/python3", Argv.data());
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
