#pragma once
// A program's command line, walked argument by argument, and the files it
// names, checked before the program starts its work: errors name what is wrong.
#include <string>
#include <vector>

#include "Exceptions.h"

// A wrong command line or a missing file; the text names the argument or path.
KESR_DECLARE_EXCEPTION(EUsageError, Exception);

// EUsageError "<What> <Path> does not exist" (or "is not a file").
void CheckNamedFile(const std::string& Path, const std::string& What);

class TCommandLine {
public:
  explicit TCommandLine(std::vector<std::string> Arguments) : FArguments(std::move(Arguments)) {}

  // Steps to the next argument; false after the last.
  bool Next() { return ++FIndex < FArguments.size(); }
  const std::string& Current() const { return FArguments[FIndex]; }
  // -h or --help.
  bool IsHelp() const { return Current() == "-h" || Current() == "--help"; }
  // The value that follows the current option ("--port needs a port number").
  const std::string& Value(const std::string& What);
  // "unknown option --x" for what starts with "-", else "<Otherwise> x".
  [[noreturn]] void Unknown(const std::string& Otherwise) const;

private:
  std::vector<std::string> FArguments;
  std::size_t FIndex = static_cast<std::size_t>(-1);
};
