/*
 * Reads the suite's configuration from the registry key and a profile file. LocateProfile resets
 * the shared fields, reads the installation folder and ProfileType from the key under
 * HKEY_LOCAL_MACHINE, and chooses the per-user or the shared profile file. Each ReadConfig then
 * opens that file and fills its own fields. It recomputes the conversion modes once the file's
 * code pages are known, and resolves the WorkDLLPath entries against the installation folder.
 * LocateProfile must come first in every ReadConfig, because IniFileName and the folder come only
 * from it.
 */
#include "OrvaneINI.h"

#include <cctype>

#include "BrevmarkU.h"
#include "IniFile.h"
#include "Paths.h"
#include "Registry.h"
#include "StrUtils.h"

namespace {

// The longest user name the profile look-up accepts; a longer one is not read.
constexpr int MaxUserNameLength = 31;

// Compared case-insensitively: "yes", "True" and "1" count as true, while "2", "on" or an empty
// text count as false.
bool IsTrueText(const std::string& text) {
  const std::string upper = UpperCase(text);
  return upper == "1" || upper == "Y" || upper == "YES" || upper == "TRUE";
}

// A search from position 0 can only match at index 0, so this is a prefix test.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::string ResolveConfigPath(const std::string& Path, const std::string& BaseFolder) {
  const bool network = StartsWith(Path, "\\\\") || StartsWith(Path, "//");
  const bool drive = Path.size() >= 2 && std::isalpha(static_cast<unsigned char>(Path[0])) &&
                     Path[1] == ':';
  // "\\\\host\\share", "//host/x", "C:\\x" and "/etc/x" keep their own root and only get the
  // native separators.
  if (network || drive || StartsWith(Path, "/")) return NativePath(Path);
  // A single leading backslash still means under BaseFolder. It is dropped so it doesn't double
  // the separator BaseFolder ends in: "\\bin\\" gives BaseFolder followed by the native form of
  // "bin\\".
  if (StartsWith(Path, "\\")) return BaseFolder + NativePath(Path.substr(1));
  return BaseFolder + NativePath(Path);
}

bool TOrvaneIniBase::LocateProfile(const char* FolderValue, const char* FileName,
                                   std::string& Folder) {
  // Every shared field is reset before the first early return, so a second ReadConfig never keeps
  // values from the first, even when this answers false.
  ErrorCode.clear();
  Folder.clear();
  ProfilePath.clear();
  ProfileType = "0";
  ProfileName = "Default";
  UICodePage = "936";
  DBCodePage = "936";
  IniFileName.clear();
  Version.clear();
  WorkDLLPaths.Clear();

  SysCodePage = SystemCodePage();
  // Only 936, 950 and 437 remain, so the comparisons in ComputeConvertModes see one of these
  // three.
  if (SysCodePage != "936" && SysCodePage != "950") SysCodePage = "437";
  UICodePage = SysCodePage;
  SupportCallBack = false;
  // Computed here as well, so the false returns below still leave modes that match the reset code
  // pages.
  ComputeConvertModes();

  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  // A missing key is the only failure here that sets an error code; an empty folder value answers
  // false with ErrorCode empty.
  if (!registry.OpenKeyReadOnly(OrvaneRegistryKey)) {
    ErrorCode = "E;000015";
    return false;
  }
  Folder = registry.ReadString(FolderValue);
  ProfileType = registry.ReadString("ProfileType");
  registry.CloseKey();
  if (Folder.empty()) return false;
  Folder = IncludeTrailingPathDelimiter(NativePath(Folder));

  // Any ProfileType other than empty or "0" selects the per-user folder, Folder + "Profile/" +
  // user + "/".
  if (!ProfileType.empty() && ProfileType != "0") {
    std::string user = GetUserName();
    // A name longer than 31 UTF-8 characters is dropped, which leaves an empty user part in the
    // path.
    if (Utf8Length(user) > MaxUserNameLength) user.clear();
    ProfilePath = Folder + "Profile/" + user + "/";
    ProfileName = user;
  } else {
    ProfilePath = Folder;
  }
  IniFileName = ProfilePath + FileName;
  // Without a profile copy, the shared file in the installation folder is used; ProfileName keeps
  // the user name even then.
  if (!FileExists(IniFileName)) {
    ProfilePath = Folder;
    IniFileName = Folder + FileName;
  }
  // The file's existence isn't required for true; only the folder must be known.
  return true;
}

// UICodePage falls back to the system code page from LocateProfile and DBCodePage to 936.
// ComputeConvertModes has to run afterwards for the modes to follow these values.
void TOrvaneIniBase::ReadCodePages(const TIniFile& Ini) {
  Version = Ini.ReadString("ProductVersion", "Version", "");
  UICodePage = Ini.ReadString("CodePage", "UICodePage", SysCodePage);
  DBCodePage = Ini.ReadString("CodePage", "DBCodePage", "936");
}

// A UI page of 950 gives UI mode 2, and UI 936 on a 950 system gives 4. UI 950 with DB 936 gives
// DB mode 2, and UI 936 with DB 950 gives 1. Every other pairing, equal pages included, gives 0.
void TOrvaneIniBase::ComputeConvertModes() {
  if (UICodePage == "950") UIConvertMode = 2;
  else if (UICodePage == "936" && SysCodePage == "950") UIConvertMode = 4;
  else UIConvertMode = 0;

  if (UICodePage == "950" && DBCodePage == "936") DBConvertMode = 2;
  else if (UICodePage == "936" && DBCodePage == "950") DBConvertMode = 1;
  else DBConvertMode = 0;
}

// Each [WorkDLLPath] value is replaced by its resolved path while its key stays the same.
void TOrvaneIniBase::ResolveWorkFolders(const TIniFile& Ini, const std::string& Folder,
                                        const char* DefaultFolder) {
  Ini.ReadSectionValues("WorkDLLPath", WorkDLLPaths);
  for (int i = 0; i < WorkDLLPaths.Count(); ++i) {
    // The stored separator, so that an empty value becomes "\", the
    // installation folder itself, and not the absolute "/".
    std::string value = WorkDLLPaths.ValueFromIndex(i);
    // A value that already ends in a delimiter is left alone: "bin/" stays, while "bin" becomes
    // "bin\\".
    if (value.empty() || !IsPathDelimiter(value.back())) value += '\\';
    WorkDLLPaths.Put(i, ResolveConfigPath(value, Folder));
  }
  // With no entries, Folder + DefaultFolder becomes the single work folder.
  if (WorkDLLPaths.Count() == 0) WorkDLLPaths.Add(Folder + DefaultFolder);
}

// The constructor's result shows only in ErrorCode and the fields, because the return value is
// dropped.
TOrvaneIniC::TOrvaneIniC() { ReadConfig(); }

bool TOrvaneIniC::ReadConfig() {
  // These are cleared before LocateProfile, so a false return leaves no list from an earlier read.
  ServerList = Unassigned();
  LangType.clear();
  CreateGifBeforeSendEF.clear();
  AutoCheckNewMsg.clear();
  CheckInterval.clear();
  PopupMsg.clear();
  LoginCheck.clear();
  TLSMode = "off";
  TLSCAFile.clear();
  if (!LocateProfile("ClientPath", "OrvaneC.ini", ClientPath)) return false;

  std::string hosts;
  int port = 0;
  {
    // The inner block bounds the TIniFile's lifetime to the reads; every early return leaves
    // through it.
    const TIniFile ini(IniFileName);
    LangType = ini.ReadString("Client Components", "LangType", "ENG");
    ReadCodePages(ini);
    CreateGifBeforeSendEF = ini.ReadString("UserDefine", "CreateGifBeforeSendEF", "Y");
    SupportCallBack = IsTrueText(ini.ReadString("Server Information", "SupportCallBack", "0"));
    hosts = Trim(ini.ReadString("Server Information", "ComputerName", "127.0.0.1"));
    port = ini.ReadInteger("Server Information", "ServerPort", 211);
    TLSMode = Trim(ini.ReadString("Server Information", "TLSMode", ""));
    // A blank TLSMode counts as "off".
    if (TLSMode.empty()) TLSMode = "off";
    const std::string caFile = Trim(ini.ReadString("Server Information", "TLSCAFile", ""));
    // A relative CA file is resolved under ClientPath, and an absolute one is kept as it is.
    if (!caFile.empty()) TLSCAFile = ResolveConfigPath(caFile, ClientPath);
    AutoCheckNewMsg = ini.ReadString("TaskMessageCenter Setting", "AutoCheckNewMsg", "1");
    CheckInterval = ini.ReadString("TaskMessageCenter Setting", "CheckInterval", "1");
    PopupMsg = ini.ReadString("TaskMessageCenter Setting", "PopupMsg", "1");
    LoginCheck = ini.ReadString("TaskMessageCenter Setting", "LoginCheck", "0");
    ComputeConvertModes();

    // One trailing ';' is dropped, so "a;b;" gives no empty last host. A ComputerName of ";" or
    // blank ends with E;000016.
    if (!hosts.empty() && hosts.back() == ';') hosts.pop_back();
    if (hosts.empty()) {
      ErrorCode = "E;000016";
      return false;
    }
    // The array starts as 2 rows by 1 column, and each pass below raises the column bound to i.
    ServerList = VarArrayCreate({0, 1, 0, 0}, varVariant);
    for (int i = 0;; ++i) {
      VarArrayRedim(ServerList, i);
      const size_t cut = hosts.find(';');
      ServerList(0, i) = hosts.substr(0, cut);
      ServerList(1, i) = port;
      // The last piece contains no ';', so find answers npos and substr takes the rest.
      if (cut == std::string::npos) break;
      hosts.erase(0, cut + 1);
    }
    ResolveWorkFolders(ini, ClientPath, "C_PKG/");
  }
  return true;
}

TOrvaneIniS::TOrvaneIniS() { ReadConfig(); }

bool TOrvaneIniS::ReadConfig() {
  DBSettings = Unassigned();
  DBKind = 0;
  SystemControlAddress.clear();
  OtherSystemControlAddress.clear();
  if (!LocateProfile("ServerPath", "OrvaneS.ini", ServerPath)) return false;

  const TIniFile ini(IniFileName);
  ReadCodePages(ini);

  const char* const Dbe = "DBE Setting";
  const char* const Password = "DBPasswordCtrl";
  // The array has 4 rows by 8 columns. Cells not written below keep their initial value: row 2
  // from column 4 on, and row 3 from column 3 on.
  DBSettings = VarArrayCreate({0, 3, 0, 7}, varVariant);
  auto text = [&](int row, int col, const char* section, const char* key, const char* def) {
    DBSettings(row, col) = ini.ReadString(section, key, def);
  };
  auto number = [&](int row, int col, const char* section, const char* key, int def) {
    DBSettings(row, col) = ini.ReadInteger(section, key, def);
  };
  // This is read once because it is both column 5 of row 0 and the fallback for both control
  // addresses.
  const std::string mainServer = ini.ReadString(Dbe, "MainServerName", "");
  text(0, 0, Dbe, "MainAlias", "Tolvek");
  text(0, 1, Dbe, "MainUserName", "sa");
  // The main and temporary passwords are stored scrambled and go through DecodeSQLSa. Row 3's
  // password is stored as read.
  DBSettings(0, 2) = DecodeSQLSa(ini.ReadString(Dbe, "XXXXXX", ""));
  text(0, 3, Dbe, "MainDBType", "MSSQL");
  text(0, 4, Dbe, "MainDBName", "");
  DBSettings(0, 5) = mainServer;
  number(0, 6, Dbe, "MainConnectionTimeOut", 300);
  number(0, 7, Dbe, "MainCommandTimeOut", 3000);
  text(1, 0, Dbe, "TempAlias", "TolvekTemp");
  text(1, 1, Dbe, "TempUserName", "sa");
  DBSettings(1, 2) = DecodeSQLSa(ini.ReadString(Dbe, "TempPassword", ""));
  text(1, 3, Dbe, "TempDBType", "PARADOX");
  text(1, 4, Dbe, "TempDBName", "");
  text(1, 5, Dbe, "TempDriverName", "PostgreSQL");
  number(1, 6, Dbe, "TempConnectionTimeOut", 300);
  number(1, 7, Dbe, "TempCommandTimeOut", 3000);
  // Row 2 mixes sections: the host and ports come from [DBPasswordCtrl], the collation from [DBE
  // Setting].
  DBSettings(2, 0) = Trim(ini.ReadString(Password, "ComputerName", ""));
  number(2, 1, Password, "ServerPort", 211);
  number(2, 2, Password, "ClientSocketPort", 1024);
  text(2, 3, Dbe, "DataBaseCodeOrder", "Chinese_Taiwan_Stroke_BIN");
  text(3, 0, Dbe, "EctAlias", "EDIDATA");
  text(3, 1, Dbe, "EctUserName", "sa");
  text(3, 2, Dbe, "EctPassword", "");

  SystemControlAddress = ini.ReadString(Dbe, "SystemControlAddress", mainServer);
  // A key that is present but blank also falls back to mainServer, not only a missing key.
  if (Trim(SystemControlAddress).empty()) SystemControlAddress = mainServer;
  OtherSystemControlAddress = ini.ReadString(Dbe, "OtherSystemControlAddress", mainServer);
  if (Trim(OtherSystemControlAddress).empty()) OtherSystemControlAddress = mainServer;
  SupportCallBack = IsTrueText(ini.ReadString(Password, "SupportCallBack", "0"));

  // DBKind follows the main database type, compared case-insensitively. The default "MSSQL" and
  // any other type leave it 0.
  const std::string dbType = DBSettings(0, 3).AsString();
  if (SameText(dbType, "ORACLE")) DBKind = 1;
  else if (SameText(dbType, "DB2")) DBKind = 2;
  ComputeConvertModes();
  ResolveWorkFolders(ini, ServerPath, "S_PKG/");
  return true;
}

void TOrvaneIniS::GetWorkDLLPaths(TStrings& List) const { List.Assign(WorkDLLPaths); }
