// What the selection panel does when the focus leaves it: a reversed range
// is put in order, compared as the value type says.
#include <charconv>

#include "CodePage.h"
#include "DateTime.h"
#include "Paths.h"
#include "SelectPnl.h"
#include "StrUtils.h"

namespace {

// The text in the legacy encoding, so that a byte comparison orders
// Chinese texts as the system's code page does.
std::string LegacyBytes(const std::string& Text) {
  // If the conversion throws, the UTF-8 bytes are compared instead.
  try {
    return Utf8ToLegacy(Text, SystemCodePage());
  } catch (const std::exception&) {
    return Text;
  }
}

// Compares byte by byte as unsigned values, so a text that is a prefix of the other sorts first.
bool GreaterByBytes(const std::string& Begin, const std::string& End) { return LegacyBytes(Begin) > LegacyBytes(End); }

// The number a float text stands for, blanks removed; false when the text
// is not a number as a whole.
bool FloatValue(const std::string& Text, double& Value) {
  // Blanks are removed first, so "1 234.5" reads as 1234.5. The check that parsing stopped at the
  // end rejects texts with trailing characters, such as "12abc".
  const std::string compact = StringReplace(Text, " ", "", rfReplaceAll);
  if (compact.empty()) return false;
  const char* end = compact.data() + compact.size();
  const auto [stop, error] = std::from_chars(compact.data(), end, Value);
  return error == std::errc() && stop == end;
}

// Counts matches that do not overlap. Sign must not be empty; RangeTextToDate makes sure of this.
int CountOf(const std::string& Text, const std::string& Sign) {
  int count = 0;
  for (std::size_t at = Text.find(Sign); at != std::string::npos; at = Text.find(Sign, at + Sign.size())) ++count;
  return count;
}

}  // namespace

// The range is put in order before the base DoExit, so OnExit handlers see the ordered texts.
void TSelectPanel::DoExit() {
  ApplyExitRules();
  TCustomGroupBox::DoExit();
}

void TSelectPanel::ApplyExitRules() {
  std::string begin = edBegin->Text();
  std::string end = edFinal->Text();
  // Only edBegin's mask is checked; SetEditMask gives both edits the same mask. Trimming is
  // skipped when the mask begins with "!".
  if (edBegin->EditMask().rfind("!", 0) != 0) {
    begin = Trim(begin);
    end = Trim(end);
    edBegin->SetText(begin);
    edFinal->SetText(end);
  }
  // A range with either side empty is left as it is. For vt_String, "B" to "A" becomes "A" to "B".
  if (begin.empty() || end.empty() || InOrder(begin, end)) return;
  edBegin->SetText(end);
  edFinal->SetText(begin);
}

bool TSelectPanel::TakesPartInOrdering(const std::string& Text) const {
  const std::string trimmed = Trim(Text);
  // A text equal to the blank mask text does not take part. With UseDiscard, the trimmed text is
  // also compared against Discard as stored, without trimming.
  if (trimmed == Trim(FBlankMaskText)) return false;
  return !FUseDiscard || trimmed != FDiscard;
}

bool TSelectPanel::InOrder(const std::string& Begin, const std::string& End) const {
  switch (FValueType) {
    case vt_Number:
      // A non-number counts as 0: "7" to "abc" compares 0 >= 7, fails, and is swapped.
      return StrToIntDef(Trim(End), 0) >= StrToIntDef(Trim(Begin), 0);
    case vt_Date:
      // With AutoChangeDateSite off, a date range is never reordered.
      if (!FAutoChangeDateSite || !TakesPartInOrdering(Begin) || !TakesPartInOrdering(End)) return true;
      if (FDateType == dt_NoneCare) return !GreaterByBytes(Begin, End);
      // A text that does not convert gives 0, so it sorts before any valid date.
      return RangeTextToDate(Begin) <= RangeTextToDate(End);
    case vt_String:
    case vt_Time:
      if (!TakesPartInOrdering(Begin) || !TakesPartInOrdering(End)) return true;
      return !GreaterByBytes(Begin, End);
    case vt_Float: {
      double begin = 0, end = 0;
      // The range is swapped only when both sides are whole numbers and the end is smaller.
      return !FloatValue(Begin, begin) || !FloatValue(End, end) || end >= begin;
    }
    case vt_OtherMask:
      return true;
  }
  return true;
}

double TSelectPanel::RangeTextToDate(const std::string& Text) const {
  std::string text = Trim(Text);
  // Returns 0 for an empty text, the blank mask text, or an empty DateSign.
  if (text.empty() || text == Trim(FBlankMaskText) || FDateSign.empty()) return 0;
  const std::string& sign = FDateSign;
  switch (CountOf(text, sign)) {
    case 1:
      // The day is missing: day 1 of that month.
      if (FDateType == dt_MMDDYYYY) text = text.substr(0, 2) + sign + "01" + text.substr(std::min<std::size_t>(2, text.size()));
      else if (FDateType == dt_DDMMYYYY) text = "01" + sign + text;
      else text += sign + "01";
      break;
    case 2:
      break;
    default:
      return 0;
  }
  // The first two parts end at a separator; the third part takes the rest of the text.
  int parts[3];
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t stop = i < 2 ? text.find(sign, start) : std::string::npos;
    if (!TryStrToInt(Trim(text.substr(start, stop == std::string::npos ? std::string::npos : stop - start)), parts[i]))
      return 0;
    start = stop == std::string::npos ? text.size() : stop + sign.size();
  }
  int year = 0, month = 0, day = 0;
  switch (FDateType) {
    case dt_YYYYMMDD: year = parts[0], month = parts[1], day = parts[2]; break;
    case dt_MMDDYYYY: year = parts[2], month = parts[0], day = parts[1]; break;
    case dt_DDMMYYYY: year = parts[2], month = parts[1], day = parts[0]; break;
    case dt_YYMMDD:
    // dt_YYMMDD and dt_YYYMMDD both add 1911 to the first part.
    case dt_YYYMMDD: year = parts[0] + 1911, month = parts[1], day = parts[2]; break;
    case dt_NoneCare: return 0;
  }
  TDateTime date = 0;
  // An impossible month or day also gives 0.
  return TryEncodeDate(year, month, day, date) ? static_cast<double>(date) : 0;
}
