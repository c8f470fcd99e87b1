#pragma once
// Modification stamps of server files against local copies.
#include <ctime>
#include <optional>
#include <string>

// The local time a stamp names: its first fourteen digits as
// YYYYMMDDhhnnss, whatever separates them, or exactly eight as a date at
// midnight. Nothing for any other text.
std::optional<std::time_t> ParseFileStamp(const std::string& Stamp);

// True when LocalFile is missing, or older (to the second) than a readable
// Stamp.
bool LocalFileOutdated(const std::string& Stamp, const std::string& LocalFile);
