/*
 * Checks the report-condition options of a command line and turns them into the array of condition
 * values a report run receives. ParseOption is called once per argument and fills the fields,
 * checking each choice by name with HostChoice. Check runs after the last option. Conditions then
 * builds the array. Order numbers are padded to the stored width, reversed dates are swapped, and
 * the approval and work-kind names become SQL fragments. Work orders get one more value, the kind,
 * right after the format.
 */
#include "HostConditions.h"

#include "StrUtils.h"
#include "VarArray.h"

namespace {

// Each number or date array starts with one of these markers, telling a range of two bounds from a
// list of values.
const std::string RangeMarker = "\x04", ListMarker = "\x05";

// Splits at every comma and trims each part; empty parts stay, so "a,,b" gives "a", "" and "b",
// and empty text gives one empty part.
std::vector<std::string> SplitAtCommas(const std::string& Text) {
  std::vector<std::string> Parts;
  for (std::size_t Start = 0;;) {
    const std::size_t Comma = Text.find(',', Start);
    Parts.push_back(Trim(Text.substr(Start, Comma - Start)));
    if (Comma == std::string::npos) return Parts;
    Start = Comma + 1;
  }
}

// Checks only the shape: exactly 8 characters that parse as a positive integer, so "00000000" and
// "2024011" are refused.
bool IsDate(const std::string& Text) {
  int Value = 0;
  return Text.size() == 8 && TryStrToInt(Text, Value) && Value > 0;
}

// "A1-123" as the panel's mask stores it: 4 and 11 characters, no "-".
std::string StoredNumber(const std::string& Number) {
  // Text without a dash is returned unchanged. Longer parts are kept whole, since resize only
  // pads. "A1-123" becomes "A1  " plus "123" padded to 11 characters.
  const std::size_t Dash = Number.find('-');
  if (Dash == std::string::npos) return Number;
  std::string First = Number.substr(0, Dash), Second = Number.substr(Dash + 1);
  First.resize(std::max<std::size_t>(First.size(), 4), ' ');
  Second.resize(std::max<std::size_t>(Second.size(), 11), ' ');
  return First + Second;
}

}  // namespace

// Exact, case-sensitive match; the first entry with the name wins. A miss throws, for example
// "--kind tif is not one of bmp, jpg, gif, pdf".
std::string HostChoice(const std::string& Value, const std::vector<std::pair<std::string, std::string>>& Choices,
                       const std::string& Option) {
  for (const auto& [Name, Fragment] : Choices)
    if (Value == Name) return Fragment;
  std::string Names;
  for (const auto& [Name, Fragment] : Choices) Names += (Names.empty() ? "" : ", ") + Name;
  throw EUsageError(Option + " " + Value + " is not one of " + Names);
}

bool THostConditions::ParseOption(TCommandLine& Line) {
  const std::string& Arg = Line.Current();
  if (Arg == "--document") {
    const std::string Kind = Line.Value("order or work");
    // HostChoice both checks the word and maps it, so any word but "order" or "work" throws here.
    Document = HostChoice(Kind, {{"order", "0"}, {"work", "1"}}, "--document") == "0" ? dkOrders : dkWorkOrders;
  } else if (Arg == "--numbers") {
    const std::string Range = Line.Value("a range FIRST..LAST");
    // Splits at the first "..", so "100..200" gives 100 and 200, and "..200" leaves the start
    // empty.
    const std::size_t Dots = Range.find("..");
    if (Dots == std::string::npos) throw EUsageError("--numbers " + Range + " is not a range FIRST..LAST");
    NumberBegin = Range.substr(0, Dots);
    NumberEnd = Range.substr(Dots + 2);
  } else if (Arg == "--numbers-list") {
    for (const std::string& Number : SplitAtCommas(Line.Value("a list A,B,...")))
      if (!Number.empty()) NumberList.push_back(Number);
  } else if (Arg == "--from" || Arg == "--to") {
    const std::string Date = Line.Value("a date YYYYMMDD");
    if (!IsDate(Date)) throw EUsageError(Arg + " " + Date + " is not a date YYYYMMDD");
    (Arg == "--from" ? DateBegin : DateEnd) = Date;
  } else if (Arg == "--approval") {
    Approval = Line.Value("approved, unapproved, void or all");
    // The fragments are thrown away here; the call only refuses a wrong word early. Conditions
    // maps the name to its real fragment.
    HostChoice(Approval, {{"approved", ""}, {"unapproved", ""}, {"void", ""}, {"all", ""}}, "--approval");
  } else if (Arg == "--work-kind") {
    WorkKind = Line.Value("inhouse, outsourced or all");
    HostChoice(WorkKind, {{"inhouse", ""}, {"outsourced", ""}, {"all", ""}}, "--work-kind");
  } else if (Arg == "--format") {
    Format = Line.Value("a format name");
  } else {
    return false;
  }
  // Set for every recognised option, whatever its value.
  Given = true;
  return true;
}

void THostConditions::Check() const {
  if (!NumberList.empty() && !NumberBegin.empty()) throw EUsageError("--numbers and --numbers-list exclude each other");
}

// The array depends on the document kind: orders give [format, numbers, dates, approval], work
// orders give [format, kind, numbers, dates, approval].
Variant THostConditions::Conditions() const {
  Variant Numbers;
  if (!NumberList.empty()) {
    std::vector<Variant> Rows{Variant(ListMarker)};
    for (const std::string& Number : NumberList) Rows.emplace_back(StoredNumber(Number));
    Numbers = VarArrayOf(Rows);
  } else {
    Numbers = VarArrayOf({RangeMarker, StoredNumber(NumberBegin), StoredNumber(NumberEnd)});
  }
  // Fixed-width YYYYMMDD strings compare like dates, so "20240301".."20240115" is swapped into
  // ascending order. An open end is never swapped.
  const bool Swap = !DateBegin.empty() && !DateEnd.empty() && DateBegin > DateEnd;
  const Variant Dates = VarArrayOf({RangeMarker, Swap ? DateEnd : DateBegin, Swap ? DateBegin : DateEnd});
  const std::string ApprovalValue =
      HostChoice(Approval, {{"approved", "='Y' "}, {"unapproved", "='N' "}, {"void", "='V' "}, {"all", ""}},
                 "--approval");
  if (Document == dkOrders) return VarArrayOf({Format, Numbers, Dates, ApprovalValue});
  const std::string KindValue =
      HostChoice(WorkKind, {{"inhouse", "='1' "}, {"outsourced", "='2' "}, {"all", " IN ('1','2') "}}, "--work-kind");
  return VarArrayOf({Format, KindValue, Numbers, Dates, ApprovalValue});
}
