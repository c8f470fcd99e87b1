// The print-time formatters of the format form: what a data text prints for
// its text type, and the amount in Chinese capital numerals. A formatter
// that fails leaves the value as it was, so printing goes on.
#include <algorithm>

#include "Exceptions.h"
#include "LibStrs.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "VRBaseFmtF.h"
#include "ZNQRDBText.h"
#include "ZnQRDBBarcode.h"

namespace {

constexpr int ZeroWord = 0;
constexpr int TenthWord = 13;     // 角
constexpr int HundredthWord = 14; // 分
constexpr int YuanWord = 18;      // 元
constexpr int ExactWord = 19;     // 整
constexpr int NegativeLine = 20;  // 负

// Any character outside '0' to '9' throws. So a stray letter, a sign in the wrong place or a
// second dot makes AmountToChinese throw, and OnChinesePrint then keeps the text unchanged.
int DigitOf(char c) {
  if (c < '0' || c > '9') throw EConvertError(std::string("'") + c + "' is not a digit");
  return c - '0';
}

// Returns true for an empty string. It throws only when it reaches a non-digit before any non-zero
// digit.
bool AllZero(const std::string& Digits) {
  for (const char c : Digits)
    if (DigitOf(c) != 0) return false;
  return true;
}

}  // namespace

void TfrmVRBaseFmt::BindOnPrint(TObject* Sender) {
  if (!Sender) return;
  // This is a reference cast, so a Sender that is not a TZNQRDBText throws std::bad_cast instead
  // of giving null.
  auto& Text = dynamic_cast<TZNQRDBText&>(*Sender);
  // Type 0 removes any handler the text has; a type outside 0 to 5 keeps whatever handler is
  // already set.
  switch (Text.TextType()) {
    case 0: Text.OnPrint = nullptr; break;
    case 1: Text.OnPrint = TQRLabelOnPrintEvent(this, &TfrmVRBaseFmt::OnDatePrint); break;
    case 2: Text.OnPrint = TQRLabelOnPrintEvent(this, &TfrmVRBaseFmt::OnPercentPrint); break;
    case 3: Text.OnPrint = TQRLabelOnPrintEvent(this, &TfrmVRBaseFmt::OnChinesePrint); break;
    // A member pointer to the virtual handler calls a concrete form's override.
    case 4: Text.OnPrint = TQRLabelOnPrintEvent(this, &TfrmVRBaseFmt::OnAsteriskPrint); break;
    case 5: Text.OnPrint = TQRLabelOnPrintEvent(this, &TfrmVRBaseFmt::OnDictionaryPrint); break;
    default: break;
  }
}

// The base form prints the value unchanged; only an override gives asterisk texts an effect.
void TfrmVRBaseFmt::OnAsteriskPrint(TObject*, std::string&) {}

void TfrmVRBaseFmt::OnDatePrint(TObject*, std::string& Value) {
  try {
    // The text is read as a year-month-day date and rewritten with the DateType and DateSeparator
    // that the option form handed over.
    Value = FormatDateBySign(DateType, DateSeparator, ParseYmdDate(Value));
  } catch (const std::exception&) {
  }
}

void TfrmVRBaseFmt::OnPercentPrint(TObject*, std::string& Value) {
  try {
    // A non-numeric text counts as 0 and prints as "0%". For example, "0.25" prints as "25%".
    Value = FloatToStr(StrToFloatDefault(Value, 0) * 100) + "%";
  } catch (const std::exception&) {
  }
}

void TfrmVRBaseFmt::OnDictionaryPrint(TObject* Sender, std::string& Value) {
  try {
    const auto* Text = dynamic_cast<const TZNQRDBText*>(Sender);
    if (!Text || Text->DictText().empty()) return;
    const std::string& Dict = Text->DictText();
    // The entry's text runs from just after the key to the next "||" or to the end of the
    // dictionary. For DictText "A\x03Yes||B\x03No" and Value " B ", the key "B\x03" is found and
    // "No" is printed; a key that is not found leaves the value as it was.
    const std::string Key = Trim(Value) + '\x03';
    const std::size_t Found = Dict.find(Key);
    if (Found == std::string::npos) return;
    const std::size_t Start = Found + Key.size();
    const std::size_t End = Dict.find("||", Start);
    Value = Dict.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
  } catch (const std::exception&) {
  }
}

void TfrmVRBaseFmt::OnChinesePrint(TObject*, std::string& Value) {
  try {
    Value = AmountToChinese(Value);
  } catch (const std::exception&) {
  }
}

void TfrmVRBaseFmt::OnConvertPrint(TObject*, std::string& Value) {
  try {
    // Uses DBConvertMode, not the UIConvertMode that the preview texts use.
    Value = VarToStr(ZnConverter->ConvertByMode(DBConvertMode, Value));
  } catch (const std::exception&) {
  }
}

void TfrmVRBaseFmt::OnBarCodeInvalidChar(TObject* Sender, std::string& Replacement) {
  const auto* Barcode = dynamic_cast<const TZnQRDBBarcode*>(Sender);
  const int Type = Barcode ? Barcode->BarcodeType() : -1;
  // Types 7 and 22 get "00" and type 12 gets "0". Any other type, and a sender that is not a
  // barcode, gets a blank.
  Replacement = Type == 7 || Type == 22 ? "00" : Type == 12 ? "0" : " ";
}

// Spells up to four digits, putting a unit word after every non-zero digit except the last. For
// "1005": '1' gives W1 W10, the second '0' is followed by '5' and so adds W0, and '5' gives W5,
// giving W1 W10 W0 W5.
std::string TfrmVRBaseFmt::GroupToChinese(const std::string& FourDigits) {
  const auto& W = ChineseWords;
  std::string Words;
  for (std::size_t i = 0; i < 4 && i < FourDigits.size(); ++i) {
    const int Digit = DigitOf(FourDigits[i]);
    if (Digit != 0) {
      Words += W[Digit];
      if (i < 3) Words += W[10 + i];  // 仟 佰 拾
    } else if (i + 1 < FourDigits.size() && i < 3 && DigitOf(FourDigits[i + 1]) != 0 && !Words.empty()) {
      // A zero word is written only after a word already written and before a non-zero digit.
      // Leading zeros ("0105") and a run of zeros give at most one.
      Words += W[ZeroWord];
    }
  }
  return Words;
}

// Example "1,234.5": the comma goes, Integer is "1234" and Fraction is "50". The one group spells
// W1 W10 W2 W11 W3 W12 W4, followed by its unit W[15], then 元, W5 and 角. There is no 整 because the
// fraction is not all zero.
std::string TfrmVRBaseFmt::AmountToChinese(const std::string& Amount) {
  const auto& W = ChineseWords;
  std::string Text = Amount;
  Text.erase(std::remove(Text.begin(), Text.end(), ','), Text.end());

  std::string Integer = Text, Fraction;
  if (const std::size_t Dot = Text.find('.'); Dot != std::string::npos) {
    Integer = Text.substr(0, Dot);
    Fraction = Text.substr(Dot + 1);
    // A single decimal is padded, so ".5" becomes "50". Digits after the second are read only by
    // AllZero.
    if (Fraction.size() < 2) Fraction += '0';
  }
  // Only the integer part loses its sign; Text keeps it for the zero test and the negative prefix.
  if (Integer.find('-') != std::string::npos) Integer.erase(0, 1);

  double Value = 0;
  // Empty, non-numeric or zero amounts, "-0" among them, all give 零元整 at once.
  if (!TryStrToFloat(Text.empty() ? "0" : Text, Value) || Value == 0) return W[ZeroWord] + W[YuanWord] + W[ExactWord];

  // Padding to whole groups of four: "12345" gets three zeros, giving "00012345" and 2 groups.
  Integer.insert(0, (4 - Integer.size() % 4) % 4, '0');
  const int Groups = static_cast<int>(Integer.size() / 4);
  std::string Words;
  for (int g = Groups; g >= 1; --g) {
    // Groups are read from the left while g counts down, so the most significant group takes the
    // highest unit index.
    const std::string Group = Integer.substr(static_cast<std::size_t>(Groups - g) * 4, 4);
    const std::string Spelled = GroupToChinese(Group);
    // Beyond 亿 (13 and more integer digits) the groups have no unit word.
    const std::string Unit = 14 + g < static_cast<int>(W.size()) ? W[14 + g] : std::string();
    // The leading group is written when it spells anything. A later group starting with a non-zero
    // digit is written plainly; one starting with zero but not all zero gets a zero word first. An
    // all-zero group is dropped together with its unit.
    if (g == Groups && !Spelled.empty()) Words += Spelled + Unit;
    else if (Group[0] != '0') Words += Spelled + Unit;
    else if (!AllZero(Group)) Words += W[ZeroWord] + Spelled + Unit;
  }

  if (Fraction.empty() || AllZero(Fraction)) {
    Words += W[YuanWord] + W[ExactWord];
  } else {
    const char Tenths = Fraction[0], Hundredths = Fraction[1];
    // Only an integer part of one to four zeros pads to "0000"; for "0.5" no 元 is written, just W5
    // and 角.
    const bool NoYuan = Integer == "0000";
    if (Tenths == '0') {
      // For "3.05" this adds 元 and a zero word before the hundredths, ending in W5 分.
      if (Hundredths != '0' && !NoYuan) Words += W[YuanWord] + W[ZeroWord];
      // Both places are zero only when a later digit is not, as in "5.001"; the words then just
      // close with 元.
      if (Hundredths == '0') Words += W[YuanWord];
    } else {
      if (!NoYuan) Words += W[YuanWord];
      Words += W[DigitOf(Tenths)] + W[TenthWord];
    }
    if (Hundredths != '0') Words += W[DigitOf(Hundredths)] + W[HundredthWord];
  }

  // The prefix comes from the memo line at NegativeLine, not from ChineseWords, and a '-' anywhere
  // in the text triggers it.
  if (Text.find('-') != std::string::npos) Words.insert(0, memoChCapital->Lines()->Strings(NegativeLine));
  return Words;
}
