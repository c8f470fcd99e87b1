// Condition capture of the option form: the three condition arrays a run
// consumes, the values of selection panels, and the date fields with their
// masks, checks and normalisation.
#include "BaseGene.h"

#include <functional>

#include "Automation.h"
#include "ComCtrls.h"
#include "DBLabel.h"
#include "DateTime.h"
#include "LibStrs.h"
#include "Mask.h"
#include "SelectPnl.h"
#include "StrUtils.h"
#include "TypInfo.h"
#include "VarArray.h"

namespace {

// Empty and Null both count as a missing value, so a fill that leaves a slot unassigned and one
// that stores Null fail the same way.
bool IsBlankElement(const Variant& Value) { return Value.IsEmpty() || Value.IsNull(); }

// 0 when every element 1..Count is filled, else the first empty index; -1
// when the upper bound is not Count.
int FirstEmptyElement(const Variant& Values, int Count, int& HighBound) {
  // A non-array reports a bound of 0, so it returns -1 for any positive Count. For example, a fill
  // that replaced Values with a scalar while Count is 3 gets the "short array" warning with high
  // 0.
  HighBound = VarIsArray(Values) ? VarArrayHighBound(Values, 1) : 0;
  if (HighBound != Count) return -1;
  // The scan starts at 1 because the condition arrays are created with bounds 1..Count. The first
  // blank index is returned, so a warning names only one gap even when several exist.
  for (int i = 1; i <= Count; ++i)
    if (IsBlankElement(Values[i])) return i;
  return 0;
}

// The entry text of an edit without the mask's literals, or without the
// separator when it has no mask.
std::string PlainEntryText(const std::string& Text, const std::string& Mask, const std::string& Separator) {
  // The separator is removed case-insensitively. An edit with no mask typed as "2024/01/05" with
  // separator "/" gives "20240105".
  return Mask.empty() ? ReplaceAllText(Text, Separator, "", true) : ReformatMaskedText(Text, Mask, "");
}

// This builds the list form of a panel value: ListMarker first, then one array per list item
// holding the mapped caption followed by all its sub-item texts. An empty list still yields the
// one-element [ListMarker].
Variant ListRowsValue(const TListItems& Items, const std::function<std::string(const std::string&)>& Caption) {
  std::vector<Variant> rows{ListMarker};
  for (int i = 0; i < Items.Count(); ++i) {
    const TListItem* item = Items.Item(i);
    std::vector<Variant> row{Caption(item->Caption())};
    for (int k = 0; k < item->SubItems()->Count(); ++k) row.emplace_back(item->SubItems()->Strings(k));
    rows.push_back(VarArrayOf(row));
  }
  return VarArrayOf(rows);
}

// A negative Index replaces the whole Values variant, so callers can build a single panel value
// outside any condition array.
void PutValue(Variant& Values, int Index, const Variant& Value) {
  if (Index < 0) Values = Value;
  else Values[Index] = Value;
}

// The year part of date masks and blank texts by date format type.
int YearDigits(std::uint32_t DateType) { return DateType == 4 ? 2 : DateType == 5 ? 3 : 4; }

// Types 2 and 3 put the year last in masks and blank texts. Every other type, including unknown
// ones, puts it first.
bool DayFirstOrder(std::uint32_t DateType) { return DateType == 2 || DateType == 3; }

// Exactly Count parts of Text cut at Separator, each a number.
bool SplitNumbers(const std::string& Text, const std::string& Separator, int Count, std::vector<int>& Numbers) {
  // An empty separator would make every text a single piece, so it is refused outright rather than
  // matched against Count.
  if (Separator.empty() || PieceCount(Text, Separator) != Count) return false;
  Numbers.clear();
  for (int i = 1; i <= Count; ++i) {
    int n = 0;
    // Each part is trimmed before conversion. "2024/ 1/5" still yields 2024, 1, 5, while a blank
    // part such as the spaces of an unfilled mask makes the whole split fail.
    if (!TryStrToInt(Trim(GetPiece(Text, Separator, i)), n)) return false;
    Numbers.push_back(n);
  }
  return true;
}

}  // namespace

// BaseConditionCount is added here, so a concrete form passes only its own count. For example, 4
// of its own plus 1 base condition gives 5.
void TfrmBaseGene::SetConditionCount(int Count) { ConditionCount = Count + BaseConditionCount; }

bool TfrmBaseGene::CollectConditions() {
  const int envCount = static_cast<int>(EnvCount);
  const int count = ConditionCount;
  // A host run may go ahead with no conditions at all. A missing environment count always stops
  // the run.
  if (envCount <= 0 || (count <= 0 && !HostRun)) {
    ShowMessageBox("I", "000003", {std::string()}, 0, {});
    return false;
  }
  // All three arrays are 1-based and sized before the virtual fills run, so overrides write by
  // index and never resize.
  Variant fields = VarArrayCreate({1, count}, varVariant);
  Variant values = VarArrayCreate({1, count}, varVariant);
  Variant env = VarArrayCreate({1, envCount}, varVariant);

  // Each array is checked after its fill: a false fill fails silently, a
  // short or partly empty array with a warning naming it.
  const auto checked = [this](bool Filled, const Variant& Values, int Count, const char* Ident,
                              const char* Default) {
    if (!Filled) return false;
    int high = 0;
    const int empty = FirstEmptyElement(Values, Count, high);
    if (empty == 0) return true;
    std::string caption;
    LangText("TfrmBaseGene", Ident, caption, true, Default);
    if (empty < 0) ShowMessageBox("W", "000002", {caption, Count, high}, 2, {});
    else ShowMessageBox("W", "000003", {caption, Count, empty}, 2, {});
    return false;
  };
  // The Offset handed to the fills is the concrete form's own count. The base's entries sit after
  // it, at Offset + BaseConditionCount, which is the last slot.
  if (!checked(FillConditionFields(fields, count - BaseConditionCount), fields, count, "sOption", "选择条件文字"))
    return false;
  if (!checked(FillConditionValues(values, count - BaseConditionCount), values, count, "sOptionInf",
               "选择条件信息"))
    return false;
  if (!checked(FillEnvironment(env, envCount), env, envCount, "sEnvSetting", "环境设置")) return false;
  // Only the field texts and values pass through the screen-to-database conversion. The
  // environment array is stored as built.
  Conditions = VarArrayOf({env, ZnConverter->ScreenToDB(fields), ZnConverter->ScreenToDB(values)});
  return true;
}

// The slot layout is fixed at 9. The Count argument is ignored, so an EnvCount below 9 would make
// these assignments throw and be recorded.
bool TfrmBaseGene::FillEnvironment(Variant& Values, int) {
  try {
    Values[1] = UpperCase(ProgramCode);
    Values[2] = static_cast<int>(EnvCount);
    Values[3] = ConditionCount;
    Values[4] = CompanyCode;
    Values[5] = UserCode;
    Values[6] = DataSource;
    Values[7] = Variant::FromDate(Now());
    Values[8] = ServerProgID;
    Values[9] = UpperCase(ReportKind);
    return true;
  } catch (const std::exception& E) {
    RecordError(E.what());
    return false;
  }
}

bool TfrmBaseGene::FillConditionFields(Variant& Fields, int Offset) {
  bool done = true;
  try {
    // Each condition field is a pair [caption text, control name]. With ConditionCount 5 and
    // BaseConditionCount 1, Offset is 4 and the print date fills slot 5.
    Fields[Offset + BaseConditionCount] = VarArrayOf({lblToday->Caption(), "edPrintDate"});
  } catch (const std::exception&) {
    ShowMessageCodes("E;000030;" + GetMessageText("I", "000011"));
    done = false;
  }
  return done;
}

bool TfrmBaseGene::FillConditionValues(Variant& Values, int Offset) {
  bool done = true;
  try {
    const std::string text = Trim(edPrintDate->Text());
    const std::string separator = GetDateSeparator();
    // A text that begins or ends with the separator is treated as unfinished. For example,
    // "2024/01/" is stored as an empty string instead of being normalised.
    const bool blank = text.empty() || text.starts_with(separator) || text.ends_with(separator);
    Values[Offset + BaseConditionCount] = blank ? std::string() : NormalizeDate(text);
  } catch (const std::exception&) {
    ShowMessageCodes("E;000030");
    done = false;
  }
  return done;
}

void TfrmBaseGene::PutPanelValue(TSelectPanel* Panel, Variant& Values, int Index) {
  // The range side stores the raw texts of both edits, unnormalised and unordered. Compare
  // PutDateRange and PutPanelCondition.
  if (Panel->IsRangeActive())
    PutValue(Values, Index, VarArrayOf({RangeMarker, Panel->edBegin->Text(), Panel->edFinal->Text()}));
  else
    PutValue(Values, Index, ListRowsValue(*Panel->Items(), [](const std::string& Caption) { return Caption; }));
}

void TfrmBaseGene::PutDateRange(const std::string& BeginText, const std::string& EndText, int Index,
                                Variant& Values) {
  std::string first = NormalizeDate(BeginText), last = NormalizeDate(EndText);
  // The comparison is only made when both ends normalised to something, so an open-ended range
  // keeps its empty side in place. For example, begin "20240301" and end "20240115" are swapped.
  if (!first.empty() && !last.empty() && CompareText(first, last) > 0) std::swap(first, last);
  PutValue(Values, Index, VarArrayOf({RangeMarker, first, last}));
}

void TfrmBaseGene::PutPanelCondition(TSelectPanel* Panel, Variant& Values, const std::string& Separator,
                                     int Index) {
  const auto maskOf = [Panel](const TPimMaskEdit* Edit) {
    // A mask set on the panel overrides the edit's own mask. Only an unmasked edit falls back to
    // stripping the separator.
    return !Panel->EditMask().empty() ? Panel->EditMask() : Edit->IsMasked() ? Edit->EditMask() : std::string();
  };
  if (Panel->IsRangeActive()) {
    PutValue(Values, Index,
             VarArrayOf({RangeMarker, PlainEntryText(Panel->edBegin->Text(), maskOf(Panel->edBegin), Separator),
                         PlainEntryText(Panel->edFinal->Text(), maskOf(Panel->edFinal), Separator)}));
    return;
  }
  // List captions were typed with the literals, so the mask keeps them.
  const std::string mask = ReplaceAllText(maskOf(Panel->edBegin), ";0;", ";1;", false);
  PutValue(Values, Index, ListRowsValue(*Panel->Items(), [&](const std::string& Caption) {
             return PlainEntryText(Caption, mask, Separator);
           }));
}

void TfrmBaseGene::FillPanelFromAnswer(TControl* Control, const Variant& Answer, const std::string& Separator) {
  if (!Control || !VarIsArray(Answer)) return;
  const auto rowText = [&Separator](const Variant& Row) {
    const int low = VarArrayLowBound(Row, 1);
    // A row with a single element gets an empty number part.
    const std::string second = VarArrayHighBound(Row, 1) > low ? VarToStr(Row[low + 1]) : std::string();
    // The type is padded to 4 characters and the number to 11. For example, ["A", "123"] with
    // separator "-" becomes "A   -123        ".
    return PadRightText(VarToStr(Row[low]), 4) + Separator + PadRightText(second, 11);
  };
  const int low = VarArrayLowBound(Answer, 1), high = VarArrayHighBound(Answer, 1);
  // The control's owner, not the control itself, is tested, because look-ups arrive on the panel's
  // inner edits.
  auto* panel = dynamic_cast<TSelectPanel*>(Control->Owner());
  // A discrete panel keeps UserChoice true, so its side decides, not the flag.
  if (!panel || panel->IsRangeActive()) {
    // Only the first row of the answer is used on the range side. Any further rows are dropped.
    if (high >= low && VarIsArray(Answer[low])) Control->SetText(rowText(Answer[low]));
    return;
  }
  // Non-array rows are skipped silently. Rows are appended, so earlier list contents stay.
  for (int i = low; i <= high; ++i)
    if (VarIsArray(Answer[i])) panel->ListBox->AddRow({rowText(Answer[i])});
}

// Date fields -----------------------------------------------------------------

namespace {

bool NameInList(const std::string& List, const std::string& Name) {
  // Matching is case-insensitive, and each list entry is trimmed, so "edA, EDB" contains "edb".
  if (Name.empty()) return false;
  for (int i = 1; i <= PieceCount(List, ","); ++i)
    if (SameText(Trim(GetPiece(List, ",", i)), Name)) return true;
  return false;
}

std::string LinkText(const std::string& Name, const std::string& Event) { return Name + "." + Event; }

}  // namespace

bool TfrmBaseGene::IsDateField(const TComponent* Component) const {
  return Component && NameInList(DateFields, Component->Name());
}

bool TfrmBaseGene::IsYearMonthField(const TComponent* Component) const {
  return Component && NameInList(YearMonthFields, Component->Name());
}

void TfrmBaseGene::LinkEvent(TStringList& Links, TComponent* Component, const std::string& Event,
                             const TMethod& Handler) {
  // The handler currently on the property is captured before it is replaced, so the hook can chain
  // to it later through LinkedHandler.
  const TMethod previous = GetMethodProp(Component, Event);
  // Hooking twice must not make the hook its own predecessor.
  if (previous == Handler) return;
  const std::string text = LinkText(Component->Name(), Event);
  // When the link already exists, the first recorded predecessor is kept. Re-linking only
  // reassigns the property, so an unlink still restores the original handler.
  if (Links.IndexOf(text) < 0) {
    // std::deque keeps references to existing elements valid across push_back, which lets the list
    // hold raw pointers into it.
    FLinkedHandlers.push_back(previous);
    Links.AddObject(text, &FLinkedHandlers.back());
  }
  SetMethodProp(Component, Event, Handler);
}

void TfrmBaseGene::UnlinkEvent(TStringList& Links, TComponent* Component, const std::string& Event) {
  const int index = Links.IndexOf(LinkText(Component->Name(), Event));
  if (index < 0) return;
  // The stored predecessor goes back on the property before the entry is deleted.
  SetMethodProp(Component, Event, *static_cast<const TMethod*>(Links.Objects(index)));
  Links.Delete(index);
}

TMethod TfrmBaseGene::LinkedHandler(const TStringList& Links, const std::string& Name,
                                    const std::string& Event) const {
  const int index = Links.IndexOf(LinkText(Name, Event));
  return index < 0 ? TMethod{} : *static_cast<const TMethod*>(Links.Objects(index));
}

void TfrmBaseGene::SetDateFields(const std::string& Names) {
  std::string names = Trim(Names);
  // An unchanged list is a no-op, so repeated calls do not re-hook controls.
  if (names == DateFields) return;
  if (!EventLinks) EventLinks = std::make_unique<TStringList>();
  // Every control of the old list is unhooked first, so each one's saved predecessor is restored
  // before the list changes.
  for (int i = 1; i <= PieceCount(DateFields, ","); ++i)
    if (TComponent* old = FindComponent(Trim(GetPiece(DateFields, ",", i)))) {
      UnlinkEvent(*EventLinks, old, "OnEnter");
      UnlinkEvent(*EventLinks, old, "OnExit");
    }
  // When the new list lacks edPrintDate, the previous list is appended. For example, a current
  // "edPrintDate" with new names "edA" becomes "edA,edPrintDate".
  if (!NameInList(names, "edPrintDate") && !DateFields.empty()) names += "," + DateFields;
  DateFields = names;

  const std::uint32_t dateType = GetDateFormatType();
  for (int i = 1; i <= PieceCount(DateFields, ","); ++i) {
    TComponent* component = FindComponent(Trim(GetPiece(DateFields, ",", i)));
    if (!component) continue;
    // Only published event properties are hooked. A name that matches no component is skipped
    // without a message.
    if (IsPublishedProp(component, "OnEnter")) LinkEvent(*EventLinks, component, "OnEnter", OnDateFieldEnter.Method());
    if (IsPublishedProp(component, "OnExit")) LinkEvent(*EventLinks, component, "OnExit", OnDateFieldExit.Method());
    if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
      panel->SetValueType(vt_Date);
      panel->SetDateSign(GetDateSeparator());
      // Types outside 1..5 leave the panel with dt_NoneCare.
      panel->SetDateType(dateType >= 1 && dateType <= 5 ? static_cast<TDateType>(dateType) : dt_NoneCare);
    }
  }
}

void TfrmBaseGene::DateFieldEnter(TObject* Sender) { DateFieldCheck(Sender, true); }

void TfrmBaseGene::DateFieldExit(TObject* Sender) {
  // Leaving for the Cancel button skips the check, so an invalid date never blocks cancelling.
  if (btnCancel && ActiveControl() == static_cast<TWinControl*>(btnCancel)) return;
  DateFieldCheck(Sender, false);
}

void TfrmBaseGene::DateFieldCheck(TObject* Sender, bool Entering) {
  // ExitFailed is reset on every enter and exit, so it reflects only the latest check that
  // btnInsertClick callers look at.
  ExitFailed = false;
  auto* control = dynamic_cast<TControl*>(Sender);
  if (!control) return;
  if (IsDateField(control)) ExitFailed = !CheckDateControl(control, Entering);
  else if (IsYearMonthField(control)) ExitFailed = !CheckYearMonthControl(control, Entering);
  // A failed check does not chain to the control's previous handler.
  if (ExitFailed || !EventLinks) return;
  // The handler recorded for this control and event is looked up by name and called with the
  // original sender.
  TNotifyEvent::FromMethod(LinkedHandler(*EventLinks, control->Name(), Entering ? "OnEnter" : "OnExit"))(Sender);
}

bool TfrmBaseGene::CheckDateControl(TControl* Control, bool Entering) {
  return CheckDateEdits(Control, Entering, false);
}

bool TfrmBaseGene::CheckYearMonthControl(TControl* Control, bool Entering) {
  return CheckDateEdits(Control, Entering, true);
}

bool TfrmBaseGene::CheckDateEdits(TControl* Control, bool Entering, bool YearMonth) {
  std::vector<TCustomEdit*> edits;
  auto* panel = dynamic_cast<TSelectPanel*>(Control);
  if (panel) {
    // On entry a panel only gets its mask. Its edits are checked on exit, both begin and end.
    if (Entering) {
      panel->SetEditMask(YearMonth ? YearMonthMask() : DateMask());
      return true;
    }
    edits = {panel->edBegin, panel->edFinal};
  } else if (auto* edit = dynamic_cast<TCustomEdit*>(Control); edit && !dynamic_cast<TCustomMemo*>(edit)) {
    edits = {edit};
  } else {
    std::string text;
    LangText("TfrmBaseGene", YearMonth ? "sYMPramError" : "sDatePramError", text, true,
             YearMonth ? "判断年月的函数第一个参数错误, 只能传下列三种物件:" : "判断日期的函数第一个参数错误, 只能传下列三种物件:");
    ShowDialog(text + "\rTSelectPanel, TMaskedit, TEdit", mtCustom, {mbOK});
    return false;
  }

  if (Entering) {
    if (auto* masked = dynamic_cast<TCustomMaskEdit*>(edits[0]))
      masked->SetEditMask(YearMonth ? YearMonthMask() : DateMask());
    else if (Trim(edits[0]->Text()).empty())  // a typed date stays
      edits[0]->SetText(YearMonth ? EmptyYearMonth() : EmptyDate());
    return true;
  }
  for (TCustomEdit* edit : edits) {
    const std::string value =
        YearMonth ? NormalizeYearMonth(edit->Text()) : NormalizeDate(edit->Text());
    // A blank value passes. A year-month gets day "01" appended before validation, so "202402" is
    // checked as "20240201".
    if (value.empty() || IsValidYmdDate(YearMonth ? value + "01" : value)) continue;
    ShowMessageCodes("E;000005");
    // The focus moves only when the edit can take it. The failure is returned either way.
    if (edit->CanFocus()) edit->SetFocus();
    return false;
  }
  return true;
}

std::string TfrmBaseGene::NormalizeDate(const std::string& Text) {
  const std::string text = Trim(Text);
  // The blank template compares after trimming, so an untouched masked edit counts as empty.
  if (text.empty() || text == Trim(EmptyDate())) return {};
  std::vector<int> n;
  // A text that does not split into three numbers is returned as given, untrimmed, rather than as
  // empty.
  if (!SplitNumbers(text, GetDateSeparator(), 3, n)) return Text;
  switch (GetDateFormatType()) {
    // Type 1 is read as year-month-day: "2024/1/5" gives "20240105".
    case 1: return Format("%d%.2d%.2d", {n[0], n[1], n[2]});
    // Type 2 reads month-day-year and type 3 reads day-month-year.
    case 2: return Format("%d%.2d%.2d", {n[2], n[0], n[1]});
    case 3: return Format("%d%.2d%.2d", {n[2], n[1], n[0]});
    case 4:
    // For types 4 and 5 the first part plus 1911 becomes the year: "112/03/05" gives "20230305".
    case 5: return Format("%d%.2d%.2d", {n[0] + 1911, n[1], n[2]});
    // An unknown format type yields an empty result, as if the date were blank.
    default: return {};
  }
}

std::string TfrmBaseGene::NormalizeYearMonth(const std::string& Text) {
  const std::string text = Trim(Text);
  if (text.empty() || text == Trim(EmptyYearMonth())) return {};
  const std::string separator = GetDateSeparator();
  // The text must be exactly two pieces. Otherwise it is returned as given.
  if (PieceCount(text, separator) != 2) return Text;
  const int a = StrToIntDef(Trim(GetPiece(text, separator, 1)), -1);
  const int b = StrToIntDef(Trim(GetPiece(text, separator, 2)), -1);
  if (a == 0 || b == 0) return Text;
  switch (GetDateFormatType()) {
    case 1: return Format("%d%.2d", {a, b});
    case 2:
    // Types 2 and 3 both read month first, then year.
    case 3: return Format("%d%.2d", {b, a});
    case 4:
    case 5: return Format("%d%.2d", {a + 1911, b});
    default: return {};
  }
}

std::string TfrmBaseGene::DateMask() {
  const std::uint32_t type = GetDateFormatType();
  const std::string year(static_cast<std::size_t>(YearDigits(type)), '9'), s = GetDateSeparator();
  // The mask keeps its literals (";1;") and uses a space as the blank character. Type 1 with "/"
  // gives "9999/99/99;1; ", and type 4 gives "99/99/99;1; ".
  return (DayFirstOrder(type) ? "99" + s + "99" + s + year : year + s + "99" + s + "99") + ";1; ";
}

std::string TfrmBaseGene::YearMonthMask() {
  const std::uint32_t type = GetDateFormatType();
  const std::string year(static_cast<std::size_t>(YearDigits(type)), '9'), s = GetDateSeparator();
  return (DayFirstOrder(type) ? "99" + s + year : year + s + "99") + ";1; ";
}

std::string TfrmBaseGene::EmptyDate() {
  const std::uint32_t type = GetDateFormatType();
  const std::string year(static_cast<std::size_t>(YearDigits(type)), ' '), s = GetDateSeparator();
  // The blank text mirrors the mask with spaces. Type 1 with "/" gives "    /  /  ".
  return DayFirstOrder(type) ? "  " + s + "  " + s + year : year + s + "  " + s + "  ";
}

std::string TfrmBaseGene::EmptyYearMonth() {
  const std::uint32_t type = GetDateFormatType();
  const std::string year(static_cast<std::size_t>(YearDigits(type)), ' '), s = GetDateSeparator();
  return DayFirstOrder(type) ? "  " + s + year : year + s + "  ";
}

std::string TfrmBaseGene::PickDate(const std::string& Text) {
  // With no look-up object there is no picker, and the text comes back unchanged.
  if (VarIsEmpty(FLookupObject)) return Text;
  const std::uint32_t type = GetDateFormatType();
  // Only an 8-character text is passed as the starting day. Anything else starts the picker at
  // today, formatted as yyyymmdd.
  const std::string start = Text.size() == 8 ? Text : FormatDateTime("yyyymmdd", Date());
  std::string answer;
  try {
    // The first argument is true for format types above 3, that is 4 and 5.
    answer = VarToStr(OleCall(FLookupObject, "ShowInputDay", {VarArrayOf({type > 3, start, DataSource})}));
  } catch (const std::exception& E) {
    RecordError(E.what());
  }
  // An empty answer, whether from the user picking nothing or from a failed call, keeps the
  // original text.
  if (answer.empty()) return Text;
  return FormatDateBySign(static_cast<int>(type), GetDateSeparator(), ParseYmdDate(answer));
}

