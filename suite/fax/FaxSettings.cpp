/*
 * Reads the fax settings from the client profile and looks up a server by address. The client
 * folder comes from the registry's ClientPath, falling back to the temporary folder. The servers,
 * gateway, compression, spool folder and client program are read from that folder's OrvaneC.ini.
 * An unusable value leaves its default in place and is described in Problem.
 */
#include "FaxSettings.h"

#include "IniFile.h"
#include "Paths.h"
#include "Registry.h"
#include "StrUtils.h"
#include "StringList.h"

namespace {

// A relative folder lies below the client folder; absolute ones stay.
std::string FolderBelow(const std::string& Folder, const std::string& ClientFolder) {
  const std::string Native = NativePath(Folder);
  // With client folder "/opt/c/", "FaxSpool" becomes "/opt/c/FaxSpool/", while "/var/fax" stays
  // "/var/fax/".
  return IncludeTrailingPathDelimiter(!Native.empty() && Native[0] == PathDelim ? Native : ClientFolder + Native);
}

}  // namespace

TFaxSettings TFaxSettings::Read() {
  TFaxSettings Settings;
  std::string ClientFolder = GetTempPath();
  TRegistry Registry;
  Registry.RootKey = HKEY_LOCAL_MACHINE;
  if (Registry.OpenKeyReadOnly("Software\\ZNT\\Orvane")) {
    const std::string ClientPath = Trim(Registry.ReadString("ClientPath"));
    if (!ClientPath.empty()) ClientFolder = IncludeTrailingPathDelimiter(NativePath(ClientPath));
  }
  const TIniFile Ini(ClientFolder + "OrvaneC.ini");

  TStringList Servers;
  Ini.ReadSectionValues("Fax Servers", Servers);
  // Lines with a blank name are skipped, and names and addresses are trimmed.
  for (int i = 0; i < Servers.Count(); ++i)
    if (!Trim(Servers.Names(i)).empty())
      Settings.Servers.push_back({Trim(Servers.Names(i)), Trim(Servers.ValueFromIndex(i))});

  const std::string Gateway = Trim(Ini.ReadString("Fax Gateway", "Gateway", "Spool"));
  if (SameText(Gateway, "HylaFAX")) Settings.Gateway = TFaxGatewayKind::HylaFax;
  else if (!SameText(Gateway, "Spool"))
    Settings.Problem = "[Fax Gateway] Gateway=" + Gateway + " is neither Spool nor HylaFAX";

  const std::string Compression = Trim(Ini.ReadString("Fax Gateway", "Compression", "G4"));
  if (SameText(Compression, "G3")) Settings.Compression = TFaxCompression::G3;
  else if (!SameText(Compression, "G4") && Settings.Problem.empty())
    Settings.Problem = "[Fax Gateway] Compression=" + Compression + " is neither G3 nor G4";

  const std::string Spool = Trim(Ini.ReadString("Fax Gateway", "SpoolFolder", ""));
  Settings.SpoolFolder = FolderBelow(Spool.empty() ? "FaxSpool" : Spool, ClientFolder);
  const std::string Program = Trim(Ini.ReadString("Fax Gateway", "SendFax", ""));
  if (!Program.empty()) Settings.SendFaxProgram = NativePath(Program);
  return Settings;
}

const TFaxServerInfo* TFaxSettings::FindServer(const std::string& Address) const {
  const std::string Wanted = Trim(Address);
  // Addresses are compared without regard to case. The pointer refers to this object's own
  // storage, so it is valid only as long as these settings live unchanged.
  if (Wanted.empty()) return Servers.empty() ? &FLocalServer : &Servers.front();
  for (const TFaxServerInfo& Server : Servers)
    if (SameText(Server.Address, Wanted)) return &Server;
  return nullptr;
}
