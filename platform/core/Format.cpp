/*
 * Implements Format and FloatToStrF. Format hands the pattern to a TFormatter, which copies plain
 * text and, for each placeholder, reads the flags, index, width and precision, takes the next
 * TVarRec and converts it by its type letter before padding it to the width. Float letters go
 * through FloatToStrF. FloatToStrF first rounds the value into a TFloatRec of decimal digits and
 * an exponent, then lays those digits out in general, exponent, fixed, number or currency form.
 * Separators, the currency symbol and its layouts are read from the global FormatSettings on every
 * call, so a change to them affects the next call.
 */
#include "Format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Exceptions.h"
#include "FormatSettings.h"
#include "StrUtils.h"

namespace {

// A decimal reading of a value: value = 0.Digits x 10^Exponent, Digits
// without trailing zeros (empty for zero).
struct TFloatRec {
  // Taken from the sign bit, so -0.0 reads as negative with empty Digits; the layouts print a
  // minus only when Digits is non-empty.
  bool Negative = false;
  int Exponent = 0;
  std::string Digits;
};

// Rounds half away from zero to `precision` significant digits, and for
// the fixed formats to `decimals` places after the point, as the original
// run-time library did (not the round-half-even of printf).
TFloatRec FloatToDecimal(double value, int precision, int decimals) {
  TFloatRec rec;
  rec.Negative = std::signbit(value);
  if (value == 0) return rec;
  char buffer[64];
  // %.40e prints 41 significant digits of the stored binary value, more than the 18 a caller may
  // keep, so digits[wanted] below always exists; a double stored just under a half, like 2.675
  // (2.67499...), rounds down to 2.67.
  std::snprintf(buffer, sizeof buffer, "%.40e", std::fabs(value));
  std::string digits;
  const char* p = buffer;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  // The printed exponent is for d.ddd form, and +1 turns it into 0.ddd form: 123.4 prints as
  // 1.234e+02, giving Exponent 3.
  int exponent = std::atoi(p + 1) + 1;
  // Digits to keep are the precision cap or, when fewer, the integer digits plus decimals; the
  // general and exponent forms pass 9999, so only precision counts for them.
  long wanted = std::min<long>(precision, static_cast<long>(exponent) + decimals);
  // A value that cannot reach the last kept place, such as 0.0004 with 2 decimals (Exponent -3,
  // wanted -1), reads as zero and loses its sign.
  if (wanted < 0) return TFloatRec{};
  // When wanted is 0 the first digit alone decides: 0.6 with 0 decimals keeps nothing, rounds up,
  // and the carry below makes it 1.
  bool roundUp = digits[wanted] >= '5';
  digits.resize(wanted);
  if (roundUp) {
    int i = static_cast<int>(wanted) - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      // All kept digits were nines. For example, 0.96 to 1 decimal leaves "0", which becomes "10"
      // with Exponent 1. Stripping the trailing zero then gives Digits "1", the value 1.
      digits.insert(digits.begin(), '1');
      ++exponent;
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // Reached when wanted is 0 and the first digit is below 5, as with 0.004 to 2 decimals; the
  // result is an unsigned zero.
  if (digits.empty()) return TFloatRec{};
  rec.Exponent = exponent;
  rec.Digits = std::move(digits);
  return rec;
}

// Positions outside Digits, negative ones included, read as '0'. This supplies the zeros right
// after the point and the padding zeros at the end.
char DigitAt(const TFloatRec& rec, int i) {
  return i >= 0 && i < static_cast<int>(rec.Digits.size()) ? rec.Digits[i] : '0';
}

// The sign, then the magnitude padded with zeros to minDigits: (5, 3, true) gives "+005", (-12, 0,
// false) gives "-12".
std::string ExponentText(int exponent, int minDigits, bool plusSign) {
  std::string out = exponent < 0 ? "-" : (plusSign ? "+" : "");
  std::string digits = std::to_string(std::abs(exponent));
  if (static_cast<int>(digits.size()) < minDigits) out.append(minDigits - digits.size(), '0');
  return out + digits;
}

// Integer part and `decimals` places of a rounded reading, with or without
// thousand separators; no sign.
std::string FixedText(const TFloatRec& rec, int decimals, bool thousands) {
  std::string integer;
  if (rec.Exponent <= 0) {
    integer = "0";
  } else {
    for (int i = 0; i < rec.Exponent; ++i) {
      // A separator goes before each digit that starts a group of three: with Exponent 7, for
      // example 1234567, it lands before i = 1 and i = 4, giving "1,234,567".
      if (thousands && i > 0 && (rec.Exponent - i) % 3 == 0) integer += FormatSettings.ThousandSeparator;
      integer += DigitAt(rec, i);
    }
  }
  if (decimals <= 0) return integer;
  integer += FormatSettings.DecimalSeparator;
  // Decimal place i is digit index Exponent + i: 0.05 (Digits "5", Exponent -1) with 2 decimals
  // reads indexes -1 and 0, giving "0.05".
  for (int i = 0; i < decimals; ++i) integer += DigitAt(rec, rec.Exponent + i);
  return integer;
}

// number carries no sign. The layout code from FormatSettings places the minus or the parentheses
// and the symbol around it, and an unlisted code falls to the layout of code 0.
std::string CurrencyText(const std::string& number, bool negative) {
  const std::string& c = FormatSettings.CurrencyString;
  if (!negative) {
    switch (FormatSettings.CurrencyFormat) {
      case 1: return number + c;
      case 2: return c + " " + number;
      case 3: return number + " " + c;
      default: return c + number;
    }
  }
  switch (FormatSettings.NegCurrFormat) {
    case 1: return "-" + c + number;
    case 2: return c + "-" + number;
    case 3: return c + number + "-";
    case 4: return "(" + number + c + ")";
    case 5: return "-" + number + c;
    case 6: return number + "-" + c;
    case 7: return number + c + "-";
    case 8: return "-" + number + " " + c;
    case 9: return "-" + c + " " + number;
    case 10: return number + " " + c + "-";
    case 11: return c + " " + number + "-";
    case 12: return c + " -" + number;
    case 13: return number + "- " + c;
    case 14: return "(" + c + " " + number + ")";
    case 15: return "(" + number + " " + c + ")";
    default: return "(" + c + number + ")";
  }
}

[[noreturn]] void FormatError(std::string_view fmt, bool missing) {
  // The message quotes the pattern as cut by Utf8TruncateBytes to 31; missing chooses the
  // no-argument text, otherwise the invalid-format text is used.
  std::string shown = Utf8TruncateBytes(fmt, 31);
  if (missing) throw EConvertError("No argument for format '" + shown + "'");
  throw EConvertError("Format '" + shown + "' invalid or incompatible with argument");
}

class TFormatter {
public:
  TFormatter(std::string_view fmt, std::span<const TVarRec> args) : FFmt(fmt), FArgs(args) {}

  // Bytes other than '%' are copied one at a time, so UTF-8 text passes unchanged; a '%' at the
  // very end reaches Placeholder with nothing left and raises the invalid-format error.
  std::string Run() {
    std::string out;
    size_t i = 0;
    while (i < FFmt.size()) {
      char c = FFmt[i++];
      if (c != '%') {
        out += c;
        continue;
      }
      if (i < FFmt.size() && FFmt[i] == '%') {
        out += '%';
        ++i;
        continue;
      }
      out += Placeholder(i);
    }
    return out;
  }

private:
  const TVarRec& NextArg() {
    // FNext may have been moved by an index; any read past the last argument raises the
    // missing-argument error.
    if (FNext >= FArgs.size()) FormatError(FFmt, true);
    return FArgs[FNext++];
  }

  // A number or "*" (taken from the arguments); -1 when absent.
  int Number(size_t& i) {
    if (i < FFmt.size() && FFmt[i] == '*') {
      ++i;
      const TVarRec& arg = NextArg();
      if (arg.Kind() != TVarRec::vtInteger && arg.Kind() != TVarRec::vtInt64) FormatError(FFmt, false);
      // A '*' uses up an argument, which must be integral. Its value is clamped to 0..1048576, so
      // a negative width means no padding, not left alignment.
      return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(arg.Int(), 1 << 20)));
    }
    if (i >= FFmt.size() || !std::isdigit(static_cast<unsigned char>(FFmt[i]))) return -1;
    int value = 0;
    while (i < FFmt.size() && std::isdigit(static_cast<unsigned char>(FFmt[i]))) {
      // Written digits saturate at 1 << 20, so a long run like 99999999999 cannot overflow int.
      value = std::min(value * 10 + (FFmt[i] - '0'), 1 << 20);
      ++i;
    }
    return value;
  }

  std::string Placeholder(size_t& i) {
    bool left = false;
    int width = -1;
    if (i < FFmt.size() && FFmt[i] == '-') {
      left = true;
      ++i;
    }
    int first = Number(i);
    // An index is recognised only when no '-' came before it. "%1:s" sets FNext to 1, so this
    // placeholder and the later ones read from the second argument onward. In "%-1:s" the ':' is
    // read as the type and raises an error.
    if (!left && i < FFmt.size() && FFmt[i] == ':') {
      if (first < 0) FormatError(FFmt, false);
      FNext = static_cast<size_t>(first);
      ++i;
      if (i < FFmt.size() && FFmt[i] == '-') {
        left = true;
        ++i;
      }
      width = Number(i);
    } else {
      width = first;
    }
    int precision = -1;
    if (i < FFmt.size() && FFmt[i] == '.') {
      ++i;
      precision = Number(i);
      // A bare '.' means precision 0.
      if (precision < 0) precision = 0;
    }
    if (i >= FFmt.size()) FormatError(FFmt, false);
    // Type letters are case-insensitive, so %x also prints upper-case hex.
    char type = static_cast<char>(std::toupper(static_cast<unsigned char>(FFmt[i++])));
    // Arguments are taken in pattern order: a '*' width, then a '*' precision, then the value, so
    // Format("%*.*f", {8, 2, 3.14159}) gives "    3.14".
    std::string text = Convert(type, precision, NextArg());
    // Width is compared with Utf8Length of the text, not with its byte size.
    int length = Utf8Length(text);
    if (width > length) {
      std::string pad(width - length, ' ');
      text = left ? text + pad : pad + text;
    }
    return text;
  }

  // No letter accepts a boolean argument, so passing one always raises.
  std::string Convert(char type, int precision, const TVarRec& arg) {
    switch (type) {
      case 'D': case 'U': case 'X': return IntegerText(type, precision, arg);
      case 'E': case 'F': case 'G': case 'N': case 'M': return FloatText(type, precision, arg);
      case 'S': {
        std::string s;
        if (arg.Kind() == TVarRec::vtString || arg.Kind() == TVarRec::vtChar) s = arg.Text();
        else if (arg.Kind() == TVarRec::vtCustom) s = arg.Custom()->AsString();
        else FormatError(FFmt, false);
        return precision >= 0 ? Utf8Copy(s, 1, precision) : s;
      }
      case 'P': {
        if (arg.Kind() != TVarRec::vtPointer) FormatError(FFmt, false);
        char buffer[32];
        // Upper-case hex zero-padded to two digits per pointer byte, which is 16 digits on a
        // 64-bit build.
        std::snprintf(buffer, sizeof buffer, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(arg.Pointer())));
        return buffer;
      }
      default: FormatError(FFmt, false);
    }
  }

  std::string IntegerText(char type, int precision, const TVarRec& arg) {
    int64_t value;
    bool wide;
    if (arg.Kind() == TVarRec::vtInteger || arg.Kind() == TVarRec::vtInt64) {
      value = arg.Int();
      wide = arg.Kind() == TVarRec::vtInt64;
    } else if (arg.Kind() == TVarRec::vtCustom) {
      value = arg.Custom()->AsInt64();
      // A custom value counts as 64-bit only when it does not fit int32, so %x of a custom -1
      // gives FFFFFFFF.
      wide = value < INT32_MIN || value > INT32_MAX;
    } else {
      FormatError(FFmt, false);
    }
    bool negative = false;
    std::string digits;
    char buffer[32];
    if (type == 'D') {
      negative = value < 0;
      // The magnitude is taken in unsigned arithmetic, so INT64_MIN negates without overflow.
      std::snprintf(buffer, sizeof buffer, "%llu",
                    negative ? 0ULL - static_cast<unsigned long long>(value)
                             : static_cast<unsigned long long>(value));
    } else {
      // U and X read a narrow value as 32 bits: an int -1 gives 4294967295 or FFFFFFFF, while an
      // int64 -1 gives 18446744073709551615.
      unsigned long long bits = wide ? static_cast<unsigned long long>(value)
                                     : static_cast<uint32_t>(value);
      std::snprintf(buffer, sizeof buffer, type == 'X' ? "%llX" : "%llu", bits);
    }
    digits = buffer;
    // Precision is a minimum digit count that does not include the sign: %.4d of -5 gives "-0005".
    if (precision > static_cast<int>(digits.size()))
      digits.insert(0, precision - digits.size(), '0');
    return negative ? "-" + digits : digits;
  }

  std::string FloatText(char type, int precision, const TVarRec& arg) {
    double value;
    // Only float and custom arguments are accepted, so %f of the int 3 raises an error.
    if (arg.Kind() == TVarRec::vtExtended) value = arg.Float();
    else if (arg.Kind() == TVarRec::vtCustom) value = arg.Custom()->AsFloat();
    else FormatError(FFmt, false);
    // Without a precision, E and G use 15 significant digits, F and N use 2 decimals and M uses
    // CurrencyDecimals; E always writes at least 3 exponent digits.
    switch (type) {
      case 'E': return FloatToStrF(value, ffExponent, precision < 0 ? 15 : precision, 3);
      case 'G': return FloatToStrF(value, ffGeneral, precision < 0 ? 15 : precision, 0);
      case 'F': return FloatToStrF(value, ffFixed, 18, precision < 0 ? 2 : precision);
      case 'N': return FloatToStrF(value, ffNumber, 18, precision < 0 ? 2 : precision);
      default:
        return FloatToStrF(value, ffCurrency, 18,
                           precision < 0 ? FormatSettings.CurrencyDecimals : precision);
    }
  }

  std::string_view FFmt;
  std::span<const TVarRec> FArgs;
  size_t FNext = 0;
};

}  // namespace

std::string Format(std::string_view fmt, std::span<const TVarRec> args) {
  return TFormatter(fmt, args).Run();
}

std::string Format(std::string_view fmt, std::initializer_list<TVarRec> args) {
  return Format(fmt, std::span<const TVarRec>(args.begin(), args.size()));
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // The clamp also keeps FloatToDecimal's digits[wanted] inside the 41 printed digits.
  precision = std::clamp(precision, 1, 18);
  switch (format) {
    case ffGeneral: {
      TFloatRec rec = FloatToDecimal(value, precision, 9999);
      if (rec.Digits.empty()) return "0";
      std::string out = rec.Negative ? "-" : "";
      const int n = static_cast<int>(rec.Digits.size());
      // Exponent form is used when the integer part would need more than precision digits, or when
      // the value is below 0.0001. With precision 3, 1234567 gives "1.23E6", 0.0001 gives "0.0001"
      // and 0.00001 gives "1E-5".
      if (rec.Exponent > precision || rec.Exponent < -3) {
        out += rec.Digits[0];
        if (n > 1) out += FormatSettings.DecimalSeparator + rec.Digits.substr(1);
        return out + "E" + ExponentText(rec.Exponent - 1, std::clamp(digits, 0, 4), false);
      }
      // Exactly enough decimals for the kept digits, so no trailing zeros: 2.5 gives "2.5" and 100
      // gives "100".
      int decimals = std::max(0, n - rec.Exponent);
      return out + FixedText(rec, decimals, false);
    }
    case ffExponent: {
      TFloatRec rec = FloatToDecimal(value, precision, 9999);
      std::string out = rec.Negative && !rec.Digits.empty() ? "-" : "";
      // Always precision significant digits, zero-padded: 1234.5 at precision 4 rounds to "1235"
      // and prints "1.235E+003"; zero prints zero digits with exponent 0.
      out += DigitAt(rec, 0);
      if (precision > 1) {
        out += FormatSettings.DecimalSeparator;
        for (int i = 1; i < precision; ++i) out += DigitAt(rec, i);
      }
      int exponent = rec.Digits.empty() ? 0 : rec.Exponent - 1;
      return out + "E" + ExponentText(exponent, std::clamp(digits, 0, 4), true);
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      digits = std::clamp(digits, 0, 18);
      // The value is cut at digits decimals but never past 18 significant digits; places beyond
      // those print as '0' through DigitAt.
      TFloatRec rec = FloatToDecimal(value, precision, digits);
      // A minus is printed only when the rounded value is non-zero, so -0.001 with 2 decimals
      // gives "0.00".
      bool negative = rec.Negative && !rec.Digits.empty();
      std::string number = FixedText(rec, digits, format != ffFixed);
      if (format == ffCurrency) return CurrencyText(number, negative);
      return negative ? "-" + number : number;
    }
  }
  // Reached only for a format value outside the enumeration, which gives an empty string.
  return {};
}
