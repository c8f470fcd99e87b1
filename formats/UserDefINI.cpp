/*
 * Reads the VoucherFormatDef section of a UserDef.ini, from the client folder or from a given
 * file, into name/format pairs in file order, and answers lookups from them.
 */
#include "UserDefINI.h"

#include "IniFile.h"
#include "OrvaneINI.h"
#include "Paths.h"
#include "StrUtils.h"
#include "StringList.h"

namespace {

const char* const Section = "VoucherFormatDef";

}  // namespace

TUserDefIni::TUserDefIni() {
  TOrvaneIniC Config;
  Config.ReadConfig();  // the client folder is known even when the server list is not
  // No client folder means no entries, so every lookup answers "<New>".
  if (Config.ClientPath.empty()) return;
  Read(IncludeTrailingPathDelimiter(Config.ClientPath) + "UserDef.ini");
}

TUserDefIni::TUserDefIni(const std::string& FileName) { Read(FileName); }

void TUserDefIni::Read(const std::string& FileName) {
  const TIniFile Ini(FileName);
  TStringList Keys;
  Ini.ReadSection(Section, Keys);
  for (int i = 0; i < Keys.Count(); ++i)
    FEntries.emplace_back(Keys.Strings(i), Ini.ReadString(Section, Keys.Strings(i), ""));
}

std::string TUserDefIni::LookupUserDefFormat(const std::string& ProgramCode, const std::string& HostKey) const {
  // An "=" would end an INI key, so it is stored as $EQUAL$. For example, program AP01 with host
  // key a=b looks up AP01_a$EQUAL$b, compared ignoring case, and the first match wins.
  const std::string Entry = ProgramCode + "_" + StringReplace(HostKey, "=", "$EQUAL$", rfReplaceAll);
  for (const auto& [Name, Format] : FEntries)
    if (AnsiSameText(Name, Entry)) return Format;
  return "<New>";
}
