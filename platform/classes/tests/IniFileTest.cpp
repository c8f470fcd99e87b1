/*
 * Tests TIniFile by writing INI text into a per-test temporary directory and reading it back. The
 * checks cover lookups of sections and keys that ignore case, reads that fall back to defaults,
 * section listings in file order, missing files, backslash paths and legacy code pages. Most tests
 * read the shared ClientIni text, and each test checks a different part of it.
 */
#include "IniFile.h"

#include <gtest/gtest.h>

#include "CodePage.h"
#include "EnvGuard.h"
#include "StringItems.h"
#include "StringList.h"
#include "TempDir.h"

namespace {

using V = std::vector<std::string>;

// Packs the cases into one file: comment lines, a trailing blank, a quoted value holding ';', a
// hex number, a non-numeric Timeout, a line without '=', a second ServerPort spelled in upper
// case, a repeated section and a section with no keys.
const char* const ClientIni =
    "; client configuration\r\n"
    "[Client Components]\r\n"
    "LangType = CHT \r\n"
    "SQLBuilderEnabled=0\r\n"
    "  ;LangType=ignored comment\r\n"
    "[server information]\r\n"
    "ComputerName=\" host1;host2; \"\r\n"
    "ServerPort=0x10\r\n"
    "Timeout=abc\r\n"
    "Ratio=1.5\r\n"
    "Note=a ; not a comment\r\n"
    "Quoted='single'\r\n"
    "Half=\"open\r\n"
    "lonely line without equals\r\n"
    "SERVERPORT=999\r\n"
    "[WorkDLLPath]\r\n"
    "1=C_PKG\\\r\n"
    "2=\\Shared\\\r\n"
    "Empty=\r\n"
    "[Client Components]\r\n"
    "Version=repeated sections are not read\r\n"
    "[Empty Section]\r\n";

// Each test gets its own TTempDir, so files written by one test are not seen by another.
class IniFileTest : public testing::Test {
protected:
  TTempDir FDir;
};

TEST_F(IniFileTest, SectionsAndKeysIgnoreCaseAndTheFirstMatchWins) {
  TIniFile ini(FDir.Write("OrvaneC.ini", ClientIni));
  // "LangType = CHT " reads as "CHT", so blanks around names and values are trimmed, and the
  // indented ";LangType" line is a comment that overrides nothing.
  EXPECT_EQ(ini.ReadString("client components", "LANGTYPE", "ENG"), "CHT");
  EXPECT_EQ(ini.ReadString("Server Information", "ComputerName", ""), " host1;host2; ")
      << "quotes are removed, the blanks inside kept";
  // "0x10" is read as hex, giving 16, and the later SERVERPORT=999 in the same section is ignored
  // because the first match wins.
  EXPECT_EQ(ini.ReadInteger("Server Information", "ServerPort", 211), 16);
  // Only a line that starts with ';' (after blanks) is a comment, so a ';' inside a value is kept.
  EXPECT_EQ(ini.ReadString("Server Information", "Note", ""), "a ; not a comment");
  EXPECT_EQ(ini.ReadString("Server Information", "Quoted", ""), "single");
  // An opening quote with no closing quote is not stripped.
  EXPECT_EQ(ini.ReadString("Server Information", "Half", ""), "\"open");
  // Version appears only in the second [Client Components] block, which is never read, so the
  // default comes back.
  EXPECT_EQ(ini.ReadString("Client Components", "Version", "none"), "none");
  EXPECT_EQ(ini.ReadString("Missing", "Key", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("WorkDLLPath", "Empty", "dflt"), "") << "present but empty is not missing";
}

TEST_F(IniFileTest, TypedReadsFallBackToTheDefault) {
  TIniFile ini(FDir.Write("a.ini", ClientIni));
  // Timeout=abc is not an integer, so the default 30 is returned.
  EXPECT_EQ(ini.ReadInteger("Server Information", "Timeout", 30), 30);
  EXPECT_EQ(ini.ReadInteger("Server Information", "Missing", 211), 211);
  EXPECT_FALSE(ini.ReadBool("Client Components", "SQLBuilderEnabled", true));
  EXPECT_TRUE(ini.ReadBool("Client Components", "Missing", true));
  // ServerPort reads as 16, and that nonzero number counts as true.
  EXPECT_TRUE(ini.ReadBool("Server Information", "ServerPort", false));
  EXPECT_TRUE(ini.ReadBool("Server Information", "Timeout", true)) << "not a number: the default";
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Server Information", "Ratio", 0), 1.5);
  // The float read also falls back to its default on non-numeric text.
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Server Information", "Timeout", 2.5), 2.5);
}

TEST_F(IniFileTest, SectionListingsKeepFileOrder) {
  TIniFile ini(FDir.Write("a.ini", ClientIni));
  TStringList list;
  // The list starts with "stale" to show that ReadSection clears it before filling it;
  // "workdllpath" matches the section without regard to case.
  list.Add("stale");
  ini.ReadSection("workdllpath", list);
  EXPECT_EQ(Items(list), (V{"1", "2", "Empty"}));
  ini.ReadSectionValues("WorkDLLPath", list);
  // ReadSectionValues returns whole name=value lines with the backslashes kept.
  EXPECT_EQ(Items(list), (V{"1=C_PKG\\", "2=\\Shared\\", "Empty="}));
  ini.ReadSections(list);
  // Each section is listed once, with the spelling from the file, so the repeated [Client
  // Components] is not listed twice and the keyless section still appears.
  EXPECT_EQ(Items(list), (V{"Client Components", "server information", "WorkDLLPath", "Empty Section"}));
  ini.ReadSection("Missing", list);
  EXPECT_EQ(list.Count(), 0);

  EXPECT_TRUE(ini.SectionExists("CLIENT COMPONENTS"));
  EXPECT_FALSE(ini.SectionExists("Empty Section")) << "a section without keys reads as absent";
  EXPECT_FALSE(ini.SectionExists("Missing"));
  EXPECT_TRUE(ini.ValueExists("workdllpath", "EMPTY"));
  // A line without '=' does not count as a key.
  EXPECT_FALSE(ini.ValueExists("Server Information", "lonely line without equals"));
}

TEST_F(IniFileTest, MissingFileReadsAsDefaults) {
  // The file is never written, yet construction does not throw and every read gives its default.
  TIniFile ini(FDir.Path() + "absent.ini");
  EXPECT_EQ(ini.ReadString("CodePage", "DBCodePage", "936"), "936");
  EXPECT_EQ(ini.ReadInteger("Server Information", "ServerPort", 211), 211);
  TStringList list;
  ini.ReadSections(list);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(IniFileTest, StoredPathsWithBackslashesAreFound) {
  FDir.Write("UserDef.ini", "[VoucherFormatDef]\nKESR52_A$EQUAL$1=Big Label\n");
  std::string stored = FDir.Path() + "UserDef.ini";
  // Turns every '/' into '\\' so the file is opened through a backslash path; the key is also
  // looked up in lower case.
  for (char& c : stored)
    if (c == '/') c = '\\';
  TIniFile ini(stored);
  EXPECT_EQ(ini.ReadString("VoucherFormatDef", "kesr52_a$equal$1", "<New>"), "Big Label");
}

TEST_F(IniFileTest, LegacyEncodedFilesAreDecoded) {
  const std::string text = "[用户]\r\n名称 = 销售订单\r\n";
  // Utf8ToLegacy encodes the text in the named code page before it is written, and the second
  // constructor argument names the code page used to decode it.
  TIniFile gbk(FDir.Write("gbk.ini", Utf8ToLegacy(text, "936")), "936");
  EXPECT_EQ(gbk.ReadString("用户", "名称", ""), "销售订单");

  TIniFile big5(FDir.Write("big5.ini", Utf8ToLegacy("[資料]\n名稱=訂單\n", "950")), "950");
  EXPECT_EQ(big5.ReadString("資料", "名稱", ""), "訂單");

  {
    // The variable is set only inside this block, so the constructor without a code page decodes
    // the file as 936.
    TEnvGuard codePage("KESR_CODEPAGE", "936");
    TIniFile bySystem(FDir.Path() + "gbk.ini");
    EXPECT_EQ(bySystem.ReadString("用户", "名称", ""), "销售订单") << "the system code page by default";
  }

  // The file starts with the UTF-8 byte-order mark, so it is read as UTF-8 even though 936 is
  // named; "ä" finding "[Ä]" shows that case folding covers non-ASCII letters.
  TIniFile utf8(FDir.Write("bom.ini", "\xEF\xBB\xBF[Ä]\nKey=Ünï\n"), "936");
  EXPECT_EQ(utf8.ReadString("ä", "KEY", ""), "Ünï") << "UTF-8 wins over the named code page";
}

}  // namespace
