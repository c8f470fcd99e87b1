/*
 * Pins down the string conversions and text routines. These cover integer parsing in decimal and
 * in "$", "0x" or "x" hex, float formatting and parsing, and trimming. They also cover ASCII
 * versus all-script case mapping, 1-based position helpers, replacement flags, quote doubling and
 * UTF-8 helpers. Parsing comes in three forms checked together: Try returns false, Def returns the
 * default, and the plain form throws EConvertError naming the text.
 */
#include "StrUtils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Exceptions.h"

namespace {

struct TIntCase {
  const char* Text;
  bool Valid;
  int Value;
};

TEST(StrToInt, AcceptsTheOriginalForms) {
  // A leading space is accepted, but a trailing one or a tab is not. Hex wider than 32 bits is
  // rejected, while "$FFFFFFFF" keeps its bit pattern and reads as -1. Decimal text is
  // range-checked at both ends of int.
  const TIntCase cases[] = {
      {"12", true, 12},        {" 12", true, 12},       {"12 ", false, 0},
      {"+5", true, 5},         {"-17", true, -17},      {"007", true, 7},
      {"$FF", true, 255},      {"$ff", true, 255},      {"0x1F", true, 31},
      {"x10", true, 16},       {"-$10", true, -16},     {"$FFFFFFFF", true, -1},
      {"$100000000", false, 0}, {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},                 {"2147483648", false, 0},
      {"-2147483649", false, 0}, {"", false, 0},        {" ", false, 0},
      {"-", false, 0},         {"$", false, 0},         {"1.5", false, 0},
      {"1e3", false, 0},       {"12abc", false, 0},     {"\t12", false, 0},
      {"１２", false, 0},
  };
  for (const TIntCase& c : cases) {
    // value starts at -999 so that a successful parse visibly overwrites it.
    int value = -999;
    EXPECT_EQ(TryStrToInt(c.Text, value), c.Valid) << "'" << c.Text << "'";
    if (c.Valid) {
      EXPECT_EQ(value, c.Value) << "'" << c.Text << "'";
    }
    EXPECT_EQ(StrToIntDef(c.Text, -999), c.Valid ? c.Value : -999) << "'" << c.Text << "'";
  }
}

TEST(StrToInt, ErrorNamesTheText) {
  try {
    StrToInt("12 x");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'12 x' is not a valid integer value");
  }
  // Decimal one past INT64_MAX throws, while 64-bit hex keeps its bit pattern: sixteen F digits
  // read as -1.
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(StrToInt64("9000000000"), 9000000000LL);
  EXPECT_EQ(StrToInt64Def("$FFFFFFFFFFFFFFFF", 0), -1);
}

TEST(IntToStr, WritesDecimalAndHex) {
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_EQ(IntToStr(int64_t{9000000000}), "9000000000");
  // The digit count is a minimum width: 255 pads to four digits, while -1 needs all eight digits
  // of its 32-bit form, and sixteen for int64_t.
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex(int64_t{-1}, 2), "FFFFFFFFFFFFFFFF");
}

TEST(FloatToStr, ShortestGeneralFormWith15Digits) {
  // Values are rounded to 15 significant digits, so 0.1 + 0.2 prints as 0.3 and one third stops
  // after 15 threes. Exponent form is used from 1E15 upward and below 0.0001, and negative zero
  // prints as 0.
  const std::pair<double, const char*> cases[] = {
      {1.5, "1.5"},         {0.1, "0.1"},        {100, "100"},      {-2.5, "-2.5"},
      {0, "0"},             {-0.0, "0"},         {1e20, "1E20"},    {1e15, "1E15"},
      {1e14, "100000000000000"},                 {0.0001, "0.0001"}, {0.00001, "1E-5"},
      {1.0 / 3, "0.333333333333333"},            {2.675, "2.675"},  {0.125 * 100, "12.5"},
      {123456789012345678.0, "1.23456789012346E17"}, {-1.5e-10, "-1.5E-10"},
      {0.1 + 0.2, "0.3"},   {NAN, "NAN"},         {INFINITY, "INF"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FloatToStr(value), text) << text;
}

TEST(StrToFloat, ReadsPlainAndExponentForms) {
  const std::pair<const char*, double> valid[] = {
      {"1.5", 1.5}, {" 2.5 ", 2.5}, {"-3", -3}, {"+4", 4},   {"1e3", 1000},
      {"1E-2", 0.01}, {".5", 0.5},  {"5.", 5},  {"0012.50", 12.5},
  };
  for (const auto& [text, value] : valid) {
    double out = 0;
    EXPECT_TRUE(TryStrToFloat(text, out)) << text;
    EXPECT_DOUBLE_EQ(out, value) << text;
  }
  // Only '.' is a decimal separator. "inf", "nan" and an exponent that overflows a double are
  // rejected, and a failed parse leaves out at its prior value 7.
  for (const char* text : {"", " ", "abc", "1,5", "1e", "e5", ".", "1.5x", "inf", "nan", "1e999", "--1"}) {
    double out = 7;
    EXPECT_FALSE(TryStrToFloat(text, out)) << text;
    EXPECT_EQ(out, 7) << text;
  }
  EXPECT_EQ(StrToFloatDef("bad", 0.5), 0.5);
  try {
    StrToFloat("1,5");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'1,5' is not a valid floating point value");
  }
}

TEST(Trim, RemovesBlanksAndControlCharacters) {
  // Bytes up to the space character are trimmed; the multibyte characters in the last case lie
  // above that range and stay.
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a \x01"), "  a");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\xE3\x80\x80中\xE3\x80\x80"), "\xE3\x80\x80中\xE3\x80\x80") << "ideographic spaces are text";
}

TEST(CaseMapping, AsciiRoutinesLeaveOtherLettersAlone) {
  // Only ASCII letters change; accented letters stay as they are, so SameText treats é and É as
  // different.
  EXPECT_EQ(UpperCase("café Ab"), "CAFé AB");
  EXPECT_EQ(LowerCase("ÉCOLE Ab"), "École ab");
  EXPECT_TRUE(SameText("Sys001", "SYS001"));
  EXPECT_FALSE(SameText("é", "É"));
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_GT(CompareStr("b", "a"), 0);
}

TEST(CaseMapping, AnsiRoutinesMapAllScripts) {
  const std::pair<const char*, const char*> cases[] = {
      {"café", "CAFÉ"},       {"straße", "STRAßE"}, {"αβγ ς", "ΑΒΓ Σ"},
      {"привет", "ПРИВЕТ"},   {"中文abc", "中文ABC"}, {"ÿ", "Ÿ"},
      {"\xFF" "a", "\xFF" "A"},  // an invalid byte is kept
  };
  for (const auto& [lower, upper] : cases) EXPECT_EQ(AnsiUpperCase(lower), upper) << lower;
  EXPECT_EQ(AnsiLowerCase("ΑΒΓ ПРИВЕТ ÉCOLE 中"), "αβγ привет école 中");
  EXPECT_TRUE(AnsiSameText("ÉCOLE", "école"));
  EXPECT_TRUE(AnsiSameText("<New>", "<NEW>"));
  EXPECT_FALSE(AnsiSameText("école", "ecole"));
  EXPECT_LT(AnsiCompareText("alpha", "BETA"), 0);
  EXPECT_EQ(AnsiCompareText("Ωmega", "ωMEGA"), 0);
}

TEST(Positions, OneBasedIndexesAndClipping) {
  // Positions are 1-based with 0 for not found. An empty needle also gives 0, and PosEx starting
  // past the end gives 0.
  EXPECT_EQ(Pos("b", "abcb"), 2);
  EXPECT_EQ(Pos("x", "abc"), 0);
  EXPECT_EQ(Pos("", "abc"), 0);
  EXPECT_EQ(PosEx("b", "abcb", 3), 4);
  EXPECT_EQ(PosEx("b", "abcb", 5), 0);
  EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
  // Copy treats index 0 as 1 and clips a count that runs past the end. It returns empty for a
  // start beyond the end or a negative count.
  EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
  EXPECT_EQ(Copy("abcdef", 5, 100), "ef");
  EXPECT_EQ(Copy("abcdef", 7, 1), "");
  EXPECT_EQ(Copy("abcdef", 2, -1), "");
  std::string s = "abcdef";
  Delete(s, 2, 2);
  EXPECT_EQ(s, "adef");
  // Delete at an index past the end or at 0 changes nothing, and Insert past the end appends.
  Delete(s, 10, 2);
  Delete(s, 0, 2);
  EXPECT_EQ(s, "adef");
  Insert("XY", s, 2);
  EXPECT_EQ(s, "aXYdef");
  Insert("!", s, 100);
  EXPECT_EQ(s, "aXYdef!");
}

TEST(StringReplace, FlagsChooseAllAndCase) {
  EXPECT_EQ(StringReplace("a=b=c", "=", "$EQUAL$", rfReplaceAll), "a$EQUAL$b$EQUAL$c");
  // Without rfReplaceAll only the first match is replaced.
  EXPECT_EQ(StringReplace("a=b=c", "=", "-", 0), "a-b=c");
  EXPECT_EQ(StringReplace("Abc abc", "ABC", "x", rfReplaceAll | rfIgnoreCase), "x x");
  EXPECT_EQ(StringReplace("Abc abc", "ABC", "x", rfReplaceAll), "Abc abc");
  // Inserted text is not searched again, so replacing "a" with "aa" doubles each of the three
  // letters once instead of looping.
  EXPECT_EQ(StringReplace("aaa", "a", "aa", rfReplaceAll), "aaaaaa");
  EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
}

TEST(Quoting, DoublesInnerQuotes) {
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(AnsiQuotedStr("a\"b", '"'), "\"a\"\"b\"");
  size_t pos = 0;
  // Doubled quotes collapse to one, and pos ends just after the closing quote: "'it''s'" is 7
  // bytes, so pos is 7.
  EXPECT_EQ(AnsiExtractQuotedStr("'it''s' rest", pos, '\''), "it's");
  EXPECT_EQ(pos, 7u);
  pos = 0;
  // An unterminated quote takes the rest of the text and leaves pos at its end.
  EXPECT_EQ(AnsiExtractQuotedStr("'open", pos, '\''), "open");
  EXPECT_EQ(pos, 5u);
  EXPECT_EQ(AnsiDequotedStr("'a''b'", '\''), "a'b");
  // Text that is not wholly enclosed in quotes is returned unchanged.
  EXPECT_EQ(AnsiDequotedStr("'ab' c", '\''), "'ab' c");
  EXPECT_EQ(StringOfChar('0', 3), "000");
  EXPECT_EQ(StringOfChar('0', -1), "");
}

TEST(Utf8, CountsAndCutsWholeCharacters) {
  EXPECT_EQ(Utf8Length("中文ab"), 4);
  // Each byte of an incomplete sequence counts as one character.
  EXPECT_EQ(Utf8Length("\xE4\xB8"), 2) << "a truncated sequence counts per byte";
  EXPECT_EQ(Utf8Copy("中文字", 2, 1), "文");
  EXPECT_EQ(Utf8Copy("中文字", 2, 9), "文字");
  EXPECT_EQ(Utf8Copy("中文字", 4, 1), "");
  // Truncation never splits a character: "中" takes 3 bytes, so a 4-byte limit keeps it and a
  // 2-byte limit keeps nothing.
  EXPECT_EQ(Utf8TruncateBytes("中文", 4), "中");
  EXPECT_EQ(Utf8TruncateBytes("中文", 2), "");
  size_t pos = 0;
  EXPECT_EQ(Utf8Decode("\xC0\x80", pos), U'\uFFFD') << "overlong forms are invalid";
  // An invalid sequence yields U+FFFD and consumes one byte, so decoding resumes at the next byte.
  EXPECT_EQ(pos, 1u);
  std::string out;
  Utf8Append(out, U'\U0001F600');
  EXPECT_EQ(out, "\xF0\x9F\x98\x80");
}

}  // namespace
