/*
 * Checks the string helpers: splitting text into numbered pieces by a separator, replacing,
 * padding measured in legacy code-page bytes, zero-padded numbers, float parsing, the loopback
 * check, localized button captions, removing edit-mask literals and joining variant lists. Most
 * tests are tables of cases, and each failure streams its input so the failing case names itself.
 */
#include <gtest/gtest.h>

#include "EnvGuard.h"
#include "LibStrs.h"
#include "StringList.h"

namespace {

// Pieces are numbered from 1, and 0 or a number past the end gives an empty piece. A trailing
// separator leaves an empty last piece, and separators may be longer than one character.
TEST(Pieces, GetPieceAndPieceCount) {
  struct TCase {
    const char* Text;
    const char* Separator;
    int N;
    const char* Piece;
  };
  const TCase cases[] = {
      {"a;b;c", ";", 1, "a"}, {"a;b;c", ";", 2, "b"}, {"a;b;c", ";", 3, "c"},
      {"a;b;c", ";", 4, ""},  {"a;b;c", ";", 0, ""},  {"abc", ";", 1, "abc"},
      {"a;b;", ";", 3, ""},   {"a;;c", ";", 3, "c"},  {"a<>b<>c", "<>", 2, "b"},
      {"甲\x03乙", "\x03", 2, "乙"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(GetPiece(c.Text, c.Separator, c.N), c.Piece) << c.Text << " #" << c.N;

  // Empty text has no pieces, while text without the separator is one piece.
  const std::tuple<const char*, const char*, int> counts[] = {
      {"a;b;c", ";", 3}, {"", ";", 0}, {"abc", ";", 1}, {"a;b;", ";", 3}, {"aaa", "aa", 3}};
  for (const auto& [text, separator, count] : counts)
    EXPECT_EQ(PieceCount(text, separator), count) << text;
}

// CutFirstPiece moves the text before the separator into head and drops that separator from text.
// With no separator present, the whole text goes to head. SplitToList appends to the list rather
// than replacing it. It keeps the empty piece between two separators, adds no item for a trailing
// separator, and adds nothing for empty text: "kept" plus a, "" and b makes 4.
TEST(Pieces, CutFirstPieceAndSplitToList) {
  std::string text = "x", head;
  CutFirstPiece(text, ";", head);
  EXPECT_EQ(head, "x");
  EXPECT_EQ(text, "");
  text = "ab\r\ncd\r\n";
  CutFirstPiece(text, "\r\n", head);
  EXPECT_EQ(head, "ab");
  EXPECT_EQ(text, "cd\r\n");

  TStringList list;
  list.Add("kept");
  SplitToList("a\r\n\r\nb\r\n", "\r\n", list);
  SplitToList("", "\r\n", list);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Text(), "kept\r\na\r\n\r\nb\r\n");
}

// Trim strips both ends of the result. An empty Old leaves the text as it is, and every occurrence
// is replaced exactly once.
TEST(TextHelpers, ReplaceAllText) {
  struct TCase {
    const char* Text;
    const char* Old;
    const char* New;
    bool Trim;
    const char* Result;
  };
  const TCase cases[] = {
      {"abc", "B", "b", false, "abc"},            // equal ignoring case: unchanged
      {"2004/03/05", "/", "", false, "20040305"},
      {"abbbc", "ab", "a", false, "ac"},          // the search restarts from the start
      {" ( A.X ) ", "A.", "B.", true, "( B.X )"},
      {"a.b", "a.", "xa.", false, "xa.b"},        // New holding Old: replaced once, no endless loop
      {"aXa", "a", "aa", false, "aaXaa"},
      {"abc", "", "x", false, "abc"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ReplaceAllText(c.Text, c.Old, c.New, c.Trim), c.Result) << c.Text << " " << c.Old;
}

// The guard sets KESR_CODEPAGE to 936 for this test. Widths count bytes in that code page, so the
// two Chinese characters count as four and get two spaces in width 6. Text longer than the width
// is kept whole, not cut.
TEST(TextHelpers, PaddingCountsLegacyBytes) {
  TEnvGuard codePage{"KESR_CODEPAGE", "936"};
  EXPECT_EQ(PadRightText("A01", 4), "A01 ");
  EXPECT_EQ(PadLeftText("7", 3, '0'), "007");
  EXPECT_EQ(PadRightText("ABCDE", 4), "ABCDE");
  EXPECT_EQ(PadRightText("客户", 6), "客户  ");
  EXPECT_EQ(PadLeftText("客户", 4), "客户");
}

// The width counts digits only, and the sign is put in front. Longer numbers are kept whole,
// including INT64_MIN. Trailing junk or empty input gives the default float. Only the exact
// literal address is accepted, with no name lookup and no trimming.
TEST(TextHelpers, NumbersAndAddresses) {
  EXPECT_EQ(ZeroPadNumber(3, 7), "007");
  EXPECT_EQ(ZeroPadNumber(2, 123), "123");
  EXPECT_EQ(ZeroPadNumber(4, -5), "-0005");
  EXPECT_EQ(ZeroPadNumber(12, 9876543210LL), "009876543210");
  EXPECT_EQ(ZeroPadNumber(0, 0), "0");
  EXPECT_EQ(ZeroPadNumber(3, INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(ZeroPadNumber(50, 1), std::string(49, '0') + "1");
  EXPECT_DOUBLE_EQ(StrToFloatDefault("0.125", 0), 0.125);
  EXPECT_DOUBLE_EQ(StrToFloatDefault("12x", -1), -1);
  EXPECT_DOUBLE_EQ(StrToFloatDefault("", 3), 3);
  EXPECT_TRUE(IsLoopbackAddress("127.0.0.1"));
  EXPECT_FALSE(IsLoopbackAddress("localhost"));
  EXPECT_FALSE(IsLoopbackAddress(" 127.0.0.1"));
}

// Names match case-sensitively, and an unknown name comes back unchanged.
TEST(TextHelpers, LocalButtonCaption) {
  const std::pair<const char*, const char*> cases[] = {
      {"Yes", "是(&Y)"},      {"No", "否(&N)"},      {"OK", "确定"},         {"Cancel", "取消"},
      {"Abort", "中断(&A)"},  {"Retry", "重试(&R)"}, {"Ignore", "忽略(&I)"}, {"All", "全部(&A)"},
      {"NoToAll", "全否(&o)"}, {"YesToAll", "全是(&A)"}, {"Help", "帮助(&H)"},
      {"yes", "yes"},          {"Close", "Close"},
  };
  for (const auto& [name, caption] : cases) EXPECT_EQ(LocalButtonCaption(name), caption) << name;
}

// Literal characters of the mask are removed, and so are trailing blanks: "2004/03/  " gives
// "200403". An empty mask returns the text as it is.
TEST(TextHelpers, ReformatMaskedTextRemovesLiterals) {
  struct TCase {
    const char* Text;
    const char* Mask;
    const char* Result;
  };
  const TCase cases[] = {
      {"2004/03/05", "9999/99/99;1; ", "20040305"},
      {"03/05/2004", "99/99/9999;1; ", "03052004"},
      {"093/03/05", "999/99/99;1; ", "0930305"},
      {"2004/03/  ", "9999/99/99;1; ", "200403"},
      {"", "9999/99/99;1; ", ""},
      {"A01-20040001", "", "A01-20040001"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ReformatMaskedText(c.Text, c.Mask, ""), c.Result) << c.Text << " " << c.Mask;
}

// The first element is the count of items that follow. The name, the count and each item are each
// followed by \x03. A count of 0 ignores the rest, and a count larger than the items present
// throws.
TEST(TextHelpers, JoinVarListText) {
  EXPECT_EQ(JoinVarListText("Limits", VarArrayOf({2, "TC001", "TC004"})),
            "Limits\x03" "2\x03TC001\x03TC004\x03");
  EXPECT_EQ(JoinVarListText("Limits", VarArrayOf({0, "ignored"})), "Limits\x03" "0\x03");
  EXPECT_THROW(JoinVarListText("Limits", VarArrayOf({3, "a"})), EVariantError);
}

}  // namespace
