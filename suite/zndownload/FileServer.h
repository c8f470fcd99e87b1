#pragma once
// Where server files are fetched from: the suite's file server, an HTTP
// server that publishes the server installation's folders.
#include <string>

// The port a file server listens on when the client profile names none.
inline constexpr int DefaultFileServerPort = 8212;

// From the client profile (the registry's ClientPath, or the user's profile
// folder below it when per-user profiles are on, + "OrvaneC.ini"), section
// "Server Information": FileServerURL when set, else "http://" + the first
// host of ComputerName + ":8212/". Always ends in "/".
std::string ConfiguredFileServerURL();

// ServerFile as it stands when it is a full http(s) address; else BaseURL
// (configured when empty) + the file's path with "/" separators, without a
// drive or leading separators, each segment percent-encoded.
std::string ServerFileURL(const std::string& BaseURL, const std::string& ServerFile);
