/*
 * Tests the reading of server time stamps and the decision whether a local file is older than the
 * server's copy. Expected times are built as local time, so the stamps are taken as local time
 * too.
 */
#include "FileStamp.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"

namespace {

// tm_isdst of -1 lets mktime decide daylight saving itself, so the expected values agree with the
// local stamps in any season.
std::time_t LocalTime(int Year, int Month, int Day, int Hour, int Minute, int Second) {
  std::tm when{};
  when.tm_year = Year - 1900;
  when.tm_mon = Month - 1;
  when.tm_mday = Day;
  when.tm_hour = Hour;
  when.tm_min = Minute;
  when.tm_sec = Second;
  when.tm_isdst = -1;
  return std::mktime(&when);
}

// The table shows that the separators between digit groups do not matter and that a trailing
// millisecond group is ignored. A date alone means midnight. Month 13 is refused, and so is a time
// without seconds.
TEST(FileStamp, ReadsTheDigitsOfTheCommonNotations) {
  const std::time_t afternoon = LocalTime(2024, 1, 31, 14, 5, 9);
  const struct {
    const char* Stamp;
    std::optional<std::time_t> Expected;
  } cases[] = {
      {"2024/01/31 14:05:09", afternoon},
      {"2024-01-31T14:05:09", afternoon},
      {"20240131140509", afternoon},
      {"2024/01/31 14:05:09:007", afternoon},
      {"2024/01/31", LocalTime(2024, 1, 31, 0, 0, 0)},
      {"", std::nullopt},
      {"yesterday", std::nullopt},
      {"2024/13/31 14:05:09", std::nullopt},
      {"2024/01/31 14:05", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseFileStamp(c.Stamp), c.Expected) << c.Stamp;
}

TEST(FileStamp, MissingOrOlderLocalFilesAreOutdated) {
  TTempDir dir;
  const std::string file = dir.Write("MOD.so", "module");
  // The local file is aged 48 hours. A server stamp one hour old is newer than it, so the file is
  // outdated; a stamp 72 hours old is older, so it is not.
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
  const auto stampOf = [](std::time_t Seconds) {
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", std::localtime(&Seconds));
    return std::string(text);
  };
  const std::time_t now = std::time(nullptr);
  EXPECT_TRUE(LocalFileOutdated(stampOf(now - 3600), file));
  EXPECT_FALSE(LocalFileOutdated(stampOf(now - 72 * 3600), file));
  EXPECT_FALSE(LocalFileOutdated("", file));  // the server's age unknown: keep the copy
  // A missing local file is outdated even when the server's stamp is unknown.
  EXPECT_TRUE(LocalFileOutdated("", dir.Path() + "missing.so"));
}

}  // namespace
