/*
 * Tests TStringList name=value lookups, splitting and joining text on line breaks, delimited text
 * with quotes, sorted lists and duplicate handling, index checks, edits that carry attached
 * objects, and change events. Each test builds its own lists. The table-driven tests reuse one
 * list across cases to show that each SetText or SetCommaText call replaces the earlier content.
 * Results are compared as V vectors through Items.
 */
#include "StringList.h"

#include <gtest/gtest.h>

#include "Exceptions.h"
#include "StringItems.h"

namespace {

using V = std::vector<std::string>;

TEST(StringListValues, NameValuePairsIgnoreCaseByDefault) {
  TStringList list;
  // The items mix pairs, one item without '=', an empty value and a repeated name, so each lookup
  // rule has a case.
  list.Add("Sys001=1");
  list.Add("plain");
  list.Add("Sys002=/");
  list.Add("Empty=");
  list.Add("Sys001=second");
  EXPECT_EQ(list.Values("SYS001"), "1") << "the first match wins";
  // Index 2 counts the plain item too, because positions are list positions, not positions among
  // pairs.
  EXPECT_EQ(list.IndexOfName("sys002"), 2);
  EXPECT_EQ(list.IndexOfName("plain"), -1) << "an item without '=' has no name";
  EXPECT_EQ(list.Values("missing"), "");
  EXPECT_EQ(list.Names(1), "");
  EXPECT_EQ(list.ValueFromIndex(1), "") << "no separator, no value";
  EXPECT_EQ(list.ValueFromIndex(2), "/");
  EXPECT_EQ(list.IndexOfName("Empty"), 3);

  // With case sensitivity on, "SYS001" no longer matches the stored "Sys001".
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOfName("SYS001"), -1);
}

TEST(StringListValues, SettingAddsReplacesAndRemoves) {
  TStringList list;
  list.SetValues("a", "1");
  list.SetValues("b", "x=y");
  // Setting "A" matches "a" ignoring case and replaces the whole item in place, so the item
  // becomes "A=2" and keeps its position ahead of "b".
  list.SetValues("A", "2");
  EXPECT_EQ(Items(list), (V{"A=2", "b=x=y"}));
  EXPECT_EQ(list.Values("b"), "x=y") << "only the first '=' separates";
  list.SetValues("a", "");
  EXPECT_EQ(Items(list), (V{"b=x=y"}));
  list.SetValues("absent", "");
  EXPECT_EQ(list.Count(), 1);
  // After the separator changes, items are split on ':' instead of '='.
  list.SetNameValueSeparator(':');
  list.Add("k:v");
  EXPECT_EQ(list.Values("K"), "v");
}

struct TTextCase {
  const char* Text;
  V Expected;
};

TEST(StringListText, SplitsOnEveryLineBreakKind) {
  // "\r\n" is one break, while a lone "\r" or "\n" also breaks; "\n\r" is two breaks, giving an
  // empty item. A trailing break adds no empty last item, so "\r\n" yields exactly one empty item.
  const TTextCase cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\n\rb", {"a", "", "b"}},
      {"中文\r\n第二行", {"中文", "第二行"}},
  };
  TStringList list;
  for (const TTextCase& c : cases) {
    list.SetText(c.Text);
    EXPECT_EQ(Items(list), c.Expected) << "text '" << c.Text << "'";
  }
}

TEST(StringListText, JoinsWithCrLfAfterEveryItem) {
  TStringList list;
  EXPECT_EQ(list.Text(), "");
  list.Add("a");
  list.Add("");
  list.Add("b");
  // CRLF follows every item, including the last, so the empty middle item becomes a blank line.
  EXPECT_EQ(list.Text(), "a\r\n\r\nb\r\n");
  TStringList copy;
  // The round trip works because the final CRLF adds no extra item when read back.
  copy.SetText(list.Text());
  EXPECT_TRUE(copy.Equals(list));
}

struct TDelimitedCase {
  const char* Text;
  V Items;
};

TEST(StringListDelimited, ReadsQuotesBlanksAndEmptyItems) {
  // Unquoted blanks split items and blanks around items are trimmed, while ",," still gives an
  // empty item. Inside quotes a doubled quote stands for one quote, and an unclosed quote takes
  // the rest of the text.
  const TDelimitedCase cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {"\"x y\",z", {"x y", "z"}},
      {"\"say \"\"hi\"\"\",2", {"say \"hi\"", "2"}},
      {"a b,c", {"a", "b", "c"}},  // an unquoted blank separates too
      {"  a ,  b  ", {"a", "b"}},
      {"\"\"", {""}},
      {"\"open", {"open"}},
      {"", {}},
  };
  TStringList list;
  for (const TDelimitedCase& c : cases) {
    list.SetCommaText(c.Text);
    EXPECT_EQ(Items(list), c.Items) << "text '" << c.Text << "'";
  }
}

TEST(StringListDelimited, WritesQuotesOnlyWhereNeeded) {
  TStringList list;
  for (const char* s : {"plain", "two words", "with,comma", "q\"uote", "", "中文"}) list.Add(s);
  // Quotes are added only around items holding a blank, a comma or a quote, and inner quotes are
  // doubled; an empty item is written as nothing between commas, and non-ASCII text needs no
  // quotes.
  EXPECT_EQ(list.CommaText(), "plain,\"two words\",\"with,comma\",\"q\"\"uote\",,中文");
  TStringList back;
  back.SetCommaText(list.CommaText());
  EXPECT_TRUE(back.Equals(list));

  TStringList single;
  single.Add("");
  // A lone empty item is written as "\"\"" because an empty string would read back as no items at
  // all.
  EXPECT_EQ(single.CommaText(), "\"\"");
}

TEST(StringListDelimited, OwnDelimiterQuoteAndStrictMode) {
  TStringList list;
  list.SetDelimiter(';');
  list.SetQuoteChar('\'');
  // With ';' as the delimiter, an unquoted blank still splits "a b", while the quoted 'c;d' stays
  // one item.
  list.SetDelimitedText("a b;'c;d';e");
  EXPECT_EQ(Items(list), (V{"a", "b", "c;d", "e"}));
  // Strict mode splits only on the delimiter, so blanks are kept, including the leading blank of "
  // c", while quotes are still removed.
  list.SetStrictDelimiter(true);
  list.SetDelimitedText("a b; c;'d'");
  EXPECT_EQ(Items(list), (V{"a b", " c", "d"}));
  // DelimitedText under strict mode writes no quotes around items with blanks, whereas CommaText
  // still quotes them.
  EXPECT_EQ(list.DelimitedText(), "a b; c;d");
  EXPECT_EQ(list.CommaText(), "\"a b\",\" c\",d") << "CommaText keeps its own rules";
}

TEST(StringListSorted, DuplicatesFollowTheSetting) {
  TStringList list;
  list.SetSorted(true);
  // Add returns the sorted position: "b" goes to 0, then "a" takes 0 and pushes "b" to 1, and "c"
  // lands at 2. "B" equals "b" ignoring case, so it is dropped and 1 is returned.
  EXPECT_EQ(list.Add("b"), 0);
  EXPECT_EQ(list.Add("a"), 0);
  EXPECT_EQ(list.Add("c"), 2);
  EXPECT_EQ(list.Add("B"), 1) << "ignored duplicates answer the existing index";
  EXPECT_EQ(Items(list), (V{"a", "b", "c"}));

  list.SetDuplicates(dupAccept);
  list.Add("B");
  EXPECT_EQ(list.Count(), 4);
  int index = -1;
  // Find reports the first match of "b" at 1. For the missing "bb" it returns false and sets index
  // to 3, the place after a, b, B and before c where "bb" would go.
  EXPECT_TRUE(list.Find("b", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.Find("bb", index));
  EXPECT_EQ(index, 3);

  list.SetDuplicates(dupError);
  try {
    // With dupError, adding "A" (equal to "a") throws and the count stays at 4.
    list.Add("A");
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "String list does not allow duplicates");
  }
  EXPECT_EQ(list.Count(), 4);
}

TEST(StringListSorted, OrderChangingOperationsAreRefusedWithoutLoss) {
  TStringList list;
  list.SetSorted(true);
  list.Add("a");
  list.Add("b");
  // Each of these would break the sort order, so on a sorted list they throw and the items are
  // left as they were.
  EXPECT_THROW(list.Insert(0, "z"), EListError);
  EXPECT_THROW(list.SetStrings(0, "z"), EListError);
  EXPECT_THROW(list.Move(0, 1), EListError);
  EXPECT_EQ(Items(list), (V{"a", "b"}));
}

TEST(StringListSorted, SortingIsStableAndCarriesObjects) {
  int one = 1, two = 2, three = 3;
  TStringList list;
  list.AddObject("b", &one);
  list.AddObject("A", &two);
  list.AddObject("a", &three);
  // Sort is stable: "A" and "a" compare equal without case and keep their insertion order, and
  // each object moves with its string.
  list.Sort();
  EXPECT_EQ(Items(list), (V{"A", "a", "b"}));
  EXPECT_EQ(list.Objects(0), &two);
  EXPECT_EQ(list.Objects(1), &three);
  EXPECT_EQ(list.Objects(2), &one);

  list.SetCaseSensitive(true);
  list.SetSorted(true);
  // Lookups on the sorted list now compare with case, so "a" is found at 1 and "B" is not found.
  EXPECT_EQ(list.IndexOf("a"), 1);
  EXPECT_EQ(list.IndexOf("B"), -1);

  TStringList numbers;
  for (const char* s : {"10", "9", "100"}) numbers.Add(s);
  // The compare function returns a negative, zero or positive value; comparing numerically gives
  // 9, 10, 100 instead of the string order "10", "100", "9".
  numbers.CustomSort([](TStringList& l, int i, int j) {
    return std::stoi(l[i]) - std::stoi(l[j]);
  });
  EXPECT_EQ(Items(numbers), (V{"9", "10", "100"}));
}

TEST(StringListIndexes, BadIndexesRaiseWithTheIndex) {
  TStringList list;
  list.Add("a");
  try {
    list.Get(3);
    FAIL();
  } catch (const EListError& e) {
    // The message carries the bad index.
    EXPECT_STREQ(e.what(), "List index out of bounds (3)");
  }
  EXPECT_THROW(list.Delete(-1), EListError);
  EXPECT_THROW(list.Insert(2, "x"), EListError);
  EXPECT_THROW(list.Exchange(0, 1), EListError);
  EXPECT_THROW(list.Move(0, 1), EListError);
  EXPECT_EQ(Items(list), (V{"a"}));
  list.Insert(1, "b");
  EXPECT_EQ(Items(list), (V{"a", "b"}));
}

TEST(StringListEdits, ExchangeMoveAndCopiesKeepObjects) {
  int x = 0, y = 0;
  TStringList list;
  list.AddObject("x", &x);
  list.AddObject("y", &y);
  list.Add("z");
  // Exchange swaps the attached objects along with the strings.
  list.Exchange(0, 1);
  EXPECT_EQ(Items(list), (V{"y", "x", "z"}));
  EXPECT_EQ(list.Objects(0), &y);
  // Move(0, 2) takes "y" out of position 0 and puts it at 2, object included.
  list.Move(0, 2);
  EXPECT_EQ(Items(list), (V{"x", "z", "y"}));
  EXPECT_EQ(list.Objects(2), &y);
  EXPECT_EQ(list.IndexOfObject(&x), 0);

  TStringList copy;
  copy.Add("old");
  // Assign replaces "old" with the source's strings and objects, while AddStrings appends,
  // bringing the count to 6.
  copy.Assign(list);
  EXPECT_EQ(Items(copy), (V{"x", "z", "y"}));
  EXPECT_EQ(copy.Objects(0), &x);
  copy.AddStrings(list);
  EXPECT_EQ(copy.Count(), 6);
  EXPECT_EQ(list.IndexOf("Z"), 1);
}

TEST(StringListEvents, ChangesAreReportedOncePerUpdateBlock) {
  TStringList list;
  int changing = 0, changed = 0;
  // Outside an update block every change fires both events. BeginUpdate calls nest, and only the
  // outermost EndUpdate reports the whole block, once.
  list.OnChanging = [&](TStringList&) { ++changing; };
  list.OnChange = [&](TStringList& sender) {
    ++changed;
    EXPECT_EQ(&sender, &list);
  };
  list.Add("a");
  EXPECT_EQ(changed, 1);
  list.BeginUpdate();
  list.Add("b");
  list.Add("c");
  list.BeginUpdate();
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(changed, 1);
  list.EndUpdate();
  EXPECT_EQ(changing, 2);
  EXPECT_EQ(changed, 2);
  list.SetText("x\r\ny");
  EXPECT_EQ(changed, 3) << "setting the text is one change";
}

}  // namespace
