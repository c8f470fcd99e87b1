/*
 * Starts external programs without waiting for them, and reports facts about files.
 * TDesktopShell::OpenDocument hands a file to xdg-open through StartFound, and
 * TShell::StartProgram runs a given executable. Both end in StartDetached, which forks twice and
 * uses a close-on-exec pipe to learn whether exec succeeded. Shell() returns the replacement set
 * through SetShell, which it does not own, or else a static TDesktopShell on the standard streams.
 */
#include "Shell.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DateTime.h"
#include "Format.h"
#include "Paths.h"

namespace {

bool HasDesktop() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

}  // namespace

std::string FindProgram(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The <= bound lets a trailing ":" yield a final empty entry, and an empty entry means the
  // current folder. So "/usr/bin:" tries "/usr/bin/prog" and then "./prog".
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

namespace {

// Starts the program file detached (through an intermediate child that
// exits at once, so that no zombie is left behind), in folder when it is not
// empty, and reports whether it could be started at all. Everything is
// prepared before fork: the children only make async-signal-safe calls.
bool StartDetached(const std::string& file, char* const argv[], const std::string& folder) {
  int pipeFds[2];
  // O_CLOEXEC makes a successful exec close the write end, so the parent's read then reaches end
  // of file instead of a byte.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  pid_t child = fork();
  if (child < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return false;
  }
  if (child == 0) {
    // The intermediate child starts a new session and exits right after forking. The grandchild is
    // then reparented, and the parent's waitpid returns without waiting for the started program.
    setsid();
    pid_t grandchild = fork();
    if (grandchild == 0) {
      if (folder.empty() || chdir(folder.c_str()) == 0) execv(file.c_str(), argv);
      char failed = 1;
      (void)!write(pipeFds[1], &failed, 1);
      _exit(127);
    }
    // Exit status 1 tells the parent that the second fork failed.
    _exit(grandchild < 0 ? 1 : 0);
  }
  // The parent drops its own write end; otherwise the read below could never see end of file.
  close(pipeFds[1]);
  int status = 0;
  waitpid(child, &status, 0);
  char failed = 0;
  // The write end closes on a successful exec, so read returns 0 then.
  bool execFailed = read(pipeFds[0], &failed, 1) == 1;
  close(pipeFds[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && !execFailed;
}

bool StartFound(const std::string& program, const std::string& argument) {
  std::string file = FindProgram(program);
  if (file.empty()) return false;
  // argv[0] is the bare program name, not the path that was found.
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
  return StartDetached(file, argv, {});
}

TShell* Replacement = nullptr;

}  // namespace

std::string FileProperties(const std::string& fileName) {
  struct stat info;
  std::string path = NativePath(fileName);
  if (stat(path.c_str(), &info) != 0) return {};
  struct tm local{};
  localtime_r(&info.st_mtime, &local);
  TDateTime modified = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
                       EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), 0);
  return "Name: " + path + "\n" +
         "Size: " + Format("%d", {static_cast<long long>(info.st_size)}) + " bytes\n" +
         "Modified: " + FormatDateTime("yyyy/mm/dd hh:nn:ss", modified) + "\n";
}

TDesktopShell::TDesktopShell(std::ostream& out, std::ostream& err) : FOut(out), FErr(err) {}
TDesktopShell::TDesktopShell() : TDesktopShell(std::cout, std::cerr) {}

bool TDesktopShell::OpenDocument(const std::string& fileName) {
  std::string path = NativePath(fileName);
  if (HasDesktop()) return StartFound("xdg-open", path);
  // Without a desktop the call still succeeds: the path is recorded for RecordedFiles and reported
  // on the error stream.
  FRecorded.push_back(path);
  FErr << "No desktop: not opening " << path << "\n";
  return true;
}

bool TDesktopShell::ShowProperties(const std::string& fileName) {
  std::string facts = FileProperties(fileName);
  if (facts.empty()) {
    FErr << "File not found: " << NativePath(fileName) << "\n";
    return false;
  }
  FOut << facts;
  return true;
}

bool TShell::StartProgram(const std::string& fileName, const std::string& folder) {
  std::string file = NativePath(fileName);
  // A ".exe" suffix, in any case, is dropped only when the name as given is not executable, so
  // "tools/App.exe" falls back to "tools/App".
  if (access(file.c_str(), X_OK) != 0 && file.size() > 4 && strcasecmp(file.c_str() + file.size() - 4, ".exe") == 0)
    file.resize(file.size() - 4);
  if (access(file.c_str(), X_OK) != 0) return false;
  char* argv[] = {const_cast<char*>(file.c_str()), nullptr};
  // An empty folder skips chdir in the grandchild, so the program inherits the current working
  // folder.
  return StartDetached(file, argv, folder.empty() ? std::string() : NativePath(folder));
}

TShell& Shell() {
  static TDesktopShell standard;
  // The replacement wins while it is set. The default is constructed on the first call.
  return Replacement ? *Replacement : standard;
}

TShell* SetShell(TShell* shell) {
  TShell* previous = Replacement;
  Replacement = shell;
  return previous;
}
