/*
 * Checks named files and walks the argument list, throwing EUsageError with text that names the
 * faulty argument or path.
 */
#include "CommandLine.h"

#include <filesystem>

void CheckNamedFile(const std::string& Path, const std::string& What) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(Path, error))
    throw EUsageError(What + " " + Path +
                      (std::filesystem::exists(Path, error) ? " is not a file" : " does not exist"));
}

const std::string& TCommandLine::Value(const std::string& What) {
  if (FIndex + 1 >= FArguments.size()) throw EUsageError(Current() + " needs " + What);
  // Consumes the following argument, so the next Next call skips over the value.
  return FArguments[++FIndex];
}

void TCommandLine::Unknown(const std::string& Otherwise) const {
  const std::string& arg = Current();
  // A lone "-" is not taken as an option and gets the Otherwise prefix.
  throw EUsageError((arg.size() > 1 && arg[0] == '-' ? "unknown option " : Otherwise + " ") + arg);
}
