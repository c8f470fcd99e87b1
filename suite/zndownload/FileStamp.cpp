/*
 * Turns a server's modification stamp into a local time_t and compares it with a local file's
 * modification time.
 */
#include "FileStamp.h"

#include <cctype>
#include <sys/stat.h>

std::optional<std::time_t> ParseFileStamp(const std::string& Stamp) {
  std::string digits;
  for (char c : Stamp)
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  // Eight digits are taken as a date and padded to midnight; fewer than fourteen are refused, and
  // digits beyond fourteen are ignored.
  if (digits.size() == 8) digits += "000000";
  if (digits.size() < 14) return std::nullopt;
  auto number = [&](std::size_t from, std::size_t length) { return std::stoi(digits.substr(from, length)); };
  std::tm when{};
  when.tm_year = number(0, 4) - 1900;
  when.tm_mon = number(4, 2) - 1;
  when.tm_mday = number(6, 2);
  when.tm_hour = number(8, 2);
  when.tm_min = number(10, 2);
  when.tm_sec = number(12, 2);
  when.tm_isdst = -1;
  // mktime would normalise out-of-range fields into other dates, so these are refused first; a
  // seconds value of 60 is accepted.
  if (when.tm_mon < 0 || when.tm_mon > 11 || when.tm_mday < 1 || when.tm_mday > 31 || when.tm_hour > 23 ||
      when.tm_min > 59 || when.tm_sec > 60)
    return std::nullopt;
  const std::time_t seconds = std::mktime(&when);
  if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
  return seconds;
}

bool LocalFileOutdated(const std::string& Stamp, const std::string& LocalFile) {
  struct stat status{};
  if (::stat(LocalFile.c_str(), &status) != 0) return true;
  const std::optional<std::time_t> serverTime = ParseFileStamp(Stamp);
  // An unreadable stamp answers false, so only a missing file triggers a download.
  return serverTime && status.st_mtime < *serverTime;
}
