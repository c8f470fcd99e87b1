/*
 * Builds file-server addresses. The base comes from the client profile ini that a registry key
 * points to, and falls back to the first configured host on the default port. A server file path
 * is then split on separators and appended to the base as percent-encoded segments.
 * ConfiguredFileServerURL reads the registry and the ini on every call; ServerFileURL does so only
 * when no base is given.
 */
#include "FileServer.h"

#include <cctype>

#include "IniFile.h"
#include "Paths.h"
#include "Registry.h"
#include "StrUtils.h"

namespace {

bool StartsWithNoCase(const std::string& Text, const char* Prefix) {
  // substr clamps to Text's length, so a shorter text simply fails to match; Prefix must be given
  // in lower case.
  return LowerCase(Text.substr(0, std::char_traits<char>::length(Prefix))) == Prefix;
}

std::string ClientProfileFile() {
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  if (!registry.OpenKeyReadOnly("Software\\ZNT\\Orvane")) return {};
  const std::string clientPath = registry.ReadString("ClientPath");
  const std::string profileType = registry.ReadString("ProfileType");
  if (clientPath.empty()) return {};
  const std::string folder = IncludeTrailingPathDelimiter(NativePath(clientPath));
  // Only a non-empty ProfileType other than "0" tries the per-user file, and that file is used
  // only when it exists.
  if (!profileType.empty() && profileType != "0") {
    const std::string own = folder + "Profile/" + GetUserName() + "/OrvaneC.ini";
    if (FileExists(own)) return own;
  }
  return folder + "OrvaneC.ini";
}

std::string PercentEncoded(const std::string& Segment) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : Segment) {
    // Letters, digits and "-._~" are kept as they are; every other byte, including each byte of a
    // multi-byte name, becomes %XX, so a space becomes %20.
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string ConfiguredFileServerURL() {
  std::string url, hosts = "127.0.0.1";
  if (const std::string profile = ClientProfileFile(); !profile.empty()) {
    const TIniFile ini(profile);
    url = Trim(ini.ReadString("Server Information", "FileServerURL", ""));
    hosts = Trim(ini.ReadString("Server Information", "ComputerName", hosts));
  }
  if (url.empty()) {
    // ComputerName may list hosts separated by ';'; "a; b" gives "a", and with no ';' find returns
    // npos and the whole text is used.
    std::string host = Trim(hosts.substr(0, hosts.find(';')));
    if (host.empty()) host = "127.0.0.1";
    url = "http://" + host + ":" + std::to_string(DefaultFileServerPort) + "/";
  }
  if (url.back() != '/') url += '/';
  return url;
}

std::string ServerFileURL(const std::string& BaseURL, const std::string& ServerFile) {
  if (StartsWithNoCase(ServerFile, "http://") || StartsWithNoCase(ServerFile, "https://")) return ServerFile;
  std::string url = BaseURL.empty() ? ConfiguredFileServerURL() : BaseURL;
  if (url.back() != '/') url += '/';

  std::string path = ServerFile;
  // Drops a drive prefix such as "C:" so only the folder path remains.
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') path.erase(0, 2);
  std::string segment;
  bool first = true;
  auto flush = [&] {
    if (segment.empty()) return;
    url += (first ? "" : "/") + PercentEncoded(segment);
    first = false;
    segment.clear();
  };
  for (char c : path) {
    if (IsPathDelimiter(c)) flush();
    else segment += c;
  }
  flush();
  return url;
}
