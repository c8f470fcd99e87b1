/*
 * Checks Format, which fills placeholders from a list of tagged arguments, using tables of format
 * strings, arguments and the exact text expected. Other tables check the EConvertError messages
 * for placeholders that do not fit their arguments. Number output reads its separators from the
 * shared FormatSettings. A user type takes part through a TFormatValue whose methods convert it,
 * and a TSample given in the list prints through its TSampleValue.
 */
#include "Format.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Exceptions.h"
#include "FormatSettings.h"

namespace {

// One table row: the format, its arguments and the exact text expected.
struct TFormatCase {
  const char* Fmt;
  TVarRecs Args;
  const char* Expected;
};

class FormatTable : public testing::TestWithParam<TFormatCase> {};

TEST_P(FormatTable, MatchesTheOriginalRunTime) {
  const TFormatCase& c = GetParam();
  EXPECT_EQ(Format(c.Fmt, c.Args), c.Expected) << "format " << c.Fmt;
}

// Precision on an integer pads with zeros after the sign, so %.4d of -5 gives -0005, and a star
// takes the width or precision from the next argument. %u and %x give the 32-bit unsigned form of
// -1, but a 64-bit argument gives sixteen F's.
INSTANTIATE_TEST_SUITE_P(
    Integers, FormatTable,
    testing::Values(TFormatCase{"%d", {123}, "123"}, TFormatCase{"%d", {-123}, "-123"},
                    TFormatCase{"%5d|", {123}, "  123|"}, TFormatCase{"%-5d|", {123}, "123  |"},
                    TFormatCase{"%.2d", {7}, "07"}, TFormatCase{"%.4d", {-5}, "-0005"},
                    TFormatCase{"%.2d", {123}, "123"}, TFormatCase{"%.*d", {4, 42}, "0042"},
                    TFormatCase{"%*d", {4, 42}, "  42"},
                    TFormatCase{"%d%.2d%.2d", {2005, 3, 15}, "20050315"},
                    TFormatCase{"%.3d%s%.2d%s%.2d", {94, "/", 3, "/", 15}, "094/03/15"},
                    TFormatCase{"%d", {int64_t{9000000000}}, "9000000000"},
                    TFormatCase{"%d", {INT32_MIN}, "-2147483648"},
                    TFormatCase{"%u", {-1}, "4294967295"}, TFormatCase{"%x", {255}, "FF"},
                    TFormatCase{"%X", {255}, "FF"}, TFormatCase{"%.4x", {255}, "00FF"},
                    TFormatCase{"%x", {-1}, "FFFFFFFF"},
                    TFormatCase{"%x", {int64_t{-1}}, "FFFFFFFFFFFFFFFF"}));

INSTANTIATE_TEST_SUITE_P(
    Floats, FormatTable,
    testing::Values(TFormatCase{"%f", {1.5}, "1.50"}, TFormatCase{"%.0f", {0.5}, "1"},
                    TFormatCase{"%.0f", {2.5}, "3"}, TFormatCase{"%.2f", {0.125}, "0.13"},
                    TFormatCase{"%.2f", {2.675}, "2.67"}, TFormatCase{"%.1f", {-0.05}, "-0.1"},
                    TFormatCase{"%.1f", {-0.04}, "0.0"}, TFormatCase{"%.3f", {-1.0}, "-1.000"},
                    TFormatCase{"%8.2f|", {3.14159}, "    3.14|"},
                    TFormatCase{"%e", {1.5}, "1.50000000000000E+000"},
                    TFormatCase{"%.3e", {1234.5}, "1.23E+003"},
                    TFormatCase{"%.2e", {-0.000123}, "-1.2E-004"},
                    TFormatCase{"%e", {0.0}, "0.00000000000000E+000"},
                    TFormatCase{"%g", {1.5}, "1.5"}, TFormatCase{"%g", {1e20}, "1E20"},
                    TFormatCase{"%g", {0.0001}, "0.0001"}, TFormatCase{"%g", {0.00001}, "1E-5"},
                    TFormatCase{"%.3g", {1234.5}, "1.23E3"},
                    TFormatCase{"%n", {1234567.891}, "1,234,567.89"},
                    TFormatCase{"%.0n", {-999.5}, "-1,000"},
                    TFormatCase{"%m", {1234.5}, "$1,234.50"}, TFormatCase{"%m", {-3.0}, "($3.00)"}));

// An index such as %1: picks an argument, and a later plain placeholder takes the one after it. A
// minus after the index still left-justifies, %% gives one percent sign, and arguments left over
// are ignored.
INSTANTIATE_TEST_SUITE_P(
    TextsAndIndexes, FormatTable,
    testing::Values(TFormatCase{"%s", {"abc"}, "abc"}, TFormatCase{"%5s|", {"abc"}, "  abc|"},
                    TFormatCase{"%-5s|", {"abc"}, "abc  |"}, TFormatCase{"%.2s", {"abc"}, "ab"},
                    TFormatCase{"%s", {'c'}, "c"}, TFormatCase{"%s", {std::string("str")}, "str"},
                    // Width and precision count characters, not bytes.
                    TFormatCase{"%4s|", {"中文"}, "  中文|"}, TFormatCase{"%.1s", {"中文"}, "中"},
                    TFormatCase{"%1:s %0:s", {"a", "b"}, "b a"},
                    TFormatCase{"%0:s %s %0:s", {"a", "b"}, "a b a"},
                    TFormatCase{"%1:-3s|", {"a", "b"}, "b  |"},
                    TFormatCase{"100%%", {}, "100%"}, TFormatCase{"no placeholders", {1, 2}, "no placeholders"},
                    TFormatCase{"Can not Get Message\rType= %s, ID= %s ", {"E", "000015"},
                                "Can not Get Message\rType= E, ID= 000015 "},
                    TFormatCase{"%s-%d", {"only", 1, "extra", 2}, "only-1"}));

struct TErrorCase {
  const char* Fmt;
  TVarRecs Args;
  const char* Message;
};

class FormatErrors : public testing::TestWithParam<TErrorCase> {};

// Both the message text and the class name the exception reports are checked.
TEST_P(FormatErrors, RaiseConvertErrorWithTheOriginalText) {
  const TErrorCase& c = GetParam();
  try {
    Format(c.Fmt, c.Args);
    FAIL() << "no error for " << c.Fmt;
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), c.Message);
    EXPECT_STREQ(e.ClassName(), "EConvertError");
  }
}

// Wrong argument types, including a boolean for %d, as well as unknown letters and a trailing %
// give the invalid-format message. Running out of arguments, or an index past the list, gives the
// no-argument message. In the last row the 29 digits fill bytes 1 to 29, and the three-byte
// character would end at byte 32, so it is left out.
INSTANTIATE_TEST_SUITE_P(
    Mismatches, FormatErrors,
    testing::Values(
        TErrorCase{"%d", {"x"}, "Format '%d' invalid or incompatible with argument"},
        TErrorCase{"%s", {1}, "Format '%s' invalid or incompatible with argument"},
        TErrorCase{"%f", {1}, "Format '%f' invalid or incompatible with argument"},
        TErrorCase{"%d", {1.5}, "Format '%d' invalid or incompatible with argument"},
        TErrorCase{"%d", {true}, "Format '%d' invalid or incompatible with argument"},
        TErrorCase{"%.*d", {"4", 1}, "Format '%.*d' invalid or incompatible with argument"},
        TErrorCase{"%k", {1}, "Format '%k' invalid or incompatible with argument"},
        TErrorCase{"abc %", {1}, "Format 'abc %' invalid or incompatible with argument"},
        TErrorCase{"%d %d", {1}, "No argument for format '%d %d'"},
        TErrorCase{"%2:s", {"a", "b"}, "No argument for format '%2:s'"},
        // The format is shown up to its 31st byte, never cutting a character.
        TErrorCase{"01234567890123456789012345678中%d", {"x"},
                   "Format '01234567890123456789012345678' invalid or incompatible with argument"}));

TEST(Format, PointerIsWrittenAsFixedWidthHex) {
  // Upper-case hex padded to two digits per pointer byte, so on a 64-bit build 0xABC gets thirteen
  // leading zeros.
  const void* p = reinterpret_cast<const void*>(uintptr_t{0xABC});
  EXPECT_EQ(Format("%p", {p}), std::string(2 * sizeof(void*) - 3, '0') + "ABC");
}

TEST(Format, SeparatorsComeFromTheSettings) {
  // Restored by hand at the end, which still runs because failed EXPECT checks do not stop the
  // test.
  TFormatSettings saved = FormatSettings;
  FormatSettings.DecimalSeparator = ',';
  FormatSettings.ThousandSeparator = '.';
  // Dot groups the thousands and comma marks the decimals, and %g uses the same decimal separator.
  EXPECT_EQ(Format("%n", {1234.5}), "1.234,50");
  EXPECT_EQ(Format("%g", {0.25}), "0,25");
  FormatSettings = saved;
}

TEST(FloatToStrF, SpecialValues) {
  // NaN and the infinities ignore the format kind, the precision and the digits.
  EXPECT_EQ(FloatToStrF(NAN, ffGeneral, 15, 0), "NAN");
  EXPECT_EQ(FloatToStrF(INFINITY, ffFixed, 15, 2), "INF");
  EXPECT_EQ(FloatToStrF(-INFINITY, ffExponent, 15, 3), "-INF");
}

// A value that converts itself, as variants join Format.
struct TSample {
  int64_t Number;
};

// Each As method serves one kind of placeholder: integers for %d and %x, floats for %f, and text
// for %s.
class TSampleValue : public TFormatValue {
public:
  explicit TSampleValue(TSample s) : FSample(s) {}
  int64_t AsInt64() const override { return FSample.Number; }
  // The extra half makes the float path visible in the output, distinct from the integer path.
  double AsFloat() const override { return FSample.Number + 0.5; }
  std::string AsString() const override { return "#" + std::to_string(FSample.Number); }

private:
  TSample FSample;
};

// Wraps a copy of the sample in a shared TSampleValue so that Format can convert it when a
// placeholder needs it.
TVarRec MakeVarRec(const TSample& s) { return TVarRec(std::make_shared<TSampleValue>(s)); }

TEST(Format, SelfConvertingArgumentsFollowThePlaceholder) {
  TSample s{7};
  // One argument prints four ways, and the 7.5 from %.1f shows that AsFloat, not AsInt64, served
  // that placeholder.
  EXPECT_EQ(Format("%s %d %.1f %.3x", {s, s, s, s}), "#7 7 7.5 007");
  TVarRecs list{TSample{-1}};
  // Although AsInt64 returns a 64-bit -1, %x prints eight F's, the 32-bit form.
  EXPECT_EQ(Format("%x", list), "FFFFFFFF");
}

}  // namespace
