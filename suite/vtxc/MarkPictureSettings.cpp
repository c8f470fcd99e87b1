/*
 * Builds the mark-picture server's settings from the registry. The server address and port come
 * from the client installation's OrvaneC.ini, and the company, data source and cache folder come
 * from the VtxC key. Anything missing keeps its default.
 */
#include "MarkPictureSettings.h"

#include "IniFile.h"
#include "Paths.h"
#include "Registry.h"
#include "StrUtils.h"

namespace {

std::string FirstHost(const std::string& Hosts) { return Trim(Hosts.substr(0, Hosts.find(';'))); }

}  // namespace

TMarkPictureSettings TMarkPictureSettings::Read() {
  TMarkPictureSettings Settings;
  Settings.Server.ProgramCode = "VTXC";
  TRegistry Registry;
  Registry.RootKey = HKEY_LOCAL_MACHINE;
  if (Registry.OpenKeyReadOnly("Software\\ZNT\\Orvane")) {
    const std::string ClientPath = Registry.ReadString("ClientPath");
    const std::string Profile = IncludeTrailingPathDelimiter(NativePath(ClientPath)) + "OrvaneC.ini";
    // Without a client path or profile, the address and port stay at their defaults.
    if (!ClientPath.empty() && FileExists(Profile)) {
      TIniFile Ini(Profile);
      Settings.Server.ServerAddress = FirstHost(Ini.ReadString("Server Information", "ComputerName", ""));
      Settings.Server.ServerPort = Ini.ReadInteger("Server Information", "ServerPort", Settings.Server.ServerPort);
    }
  }
  if (Registry.OpenKeyReadOnly("Software\\ZNT\\VtxC")) {
    Settings.Server.CompanyCode = Trim(Registry.ReadString("Company"));
    Settings.Server.DataSource = Trim(Registry.ReadString("DataSource"));
    Settings.CacheFolder = Trim(Registry.ReadString("CacheFolder"));
  }
  // An empty CacheFolder falls back to the temporary folder's VtxC; the trailing delimiter lets
  // CacheStem append the user folder directly.
  Settings.CacheFolder = IncludeTrailingPathDelimiter(
      Settings.CacheFolder.empty() ? GetTempPath() + "VtxC" : NativePath(Settings.CacheFolder));
  return Settings;
}
