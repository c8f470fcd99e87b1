// The saved value text of a condition scheme: one CR LF line per named
// control property, selection panels as their style and #3-separated
// fields, date controls as dates computed from the scheme's date rules.
#include "BaseGene.h"

#include "Automation.h"
#include "DateTime.h"
#include "LibStrs.h"
#include "SelectPnl.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "TypInfo.h"
#include "VarArray.h"

namespace {

// Separators inside one saved line: #3 between panel fields, #4 after each list row, #1 between a
// row's columns.
const std::string FieldSeparator = "\x03";
const std::string RowEnd = "\x04";
const std::string ColumnSeparator = "\x01";

KESR_DECLARE_EXCEPTION(ESavedValueError, Exception);

// "Name.Property", both parts trimmed; false for an entry without either.
bool SplitEntry(const std::string& Entry, std::string& Name, std::string& Property) {
  // Splits at the first dot, so "sp03.edBegin.Text" gives the name "sp03" and the property
  // "edBegin.Text".
  const std::size_t dot = Entry.find('.');
  if (dot == std::string::npos) return false;
  Name = Trim(Entry.substr(0, dot));
  Property = Trim(Entry.substr(dot + 1));
  return !Name.empty() && !Property.empty();
}

// A value holding line breaks (a memo's text) keeps them as bare LFs, so
// it stays on its own line of the value text.
std::string OnOneLine(const std::string& Text) { return StringReplace(Text, "\r\n", "\n", rfReplaceAll); }

// Undoes OnOneLine. A LF with no CR before it gets one, so a\nb comes back as a\r\nb, while an
// existing CR LF is kept as is.
std::string WithLineBreaks(const std::string& Line) {
  std::string text;
  for (std::size_t i = 0; i < Line.size(); ++i) {
    if (Line[i] == '\n' && (i == 0 || Line[i - 1] != '\r')) text += '\r';
    text += Line[i];
  }
  return text;
}

// Each item is its caption, then #1 before each subitem, then #4. Two items, "A" with subitem "x"
// and "B" with none, give A#1x#4B#4.
std::string ListText(const TListItems& Items) {
  std::string text;
  for (int i = 0; i < Items.Count(); ++i) {
    const TListItem* item = Items.Item(i);
    text += item->Caption();
    for (int k = 0; k < item->SubItems()->Count(); ++k) text += ColumnSeparator + item->SubItems()->Strings(k);
    text += RowEnd;
  }
  return text;
}

// Rows ended by #4, columns separated by #1; empty rows are skipped. A
// truncated text or a row without its first column does not parse.
std::vector<std::vector<std::string>> ParseListText(const std::string& Text) {
  // A non-empty text must end with #4. The loop then stops before the piece after the last #4,
  // which is always empty.
  if (!Text.empty() && !Text.ends_with(RowEnd)) throw ESavedValueError("parse spSaveValue error");
  std::vector<std::vector<std::string>> rows;
  for (int r = 1; r < PieceCount(Text, RowEnd); ++r) {
    const std::string row = GetPiece(Text, RowEnd, r);
    if (row.empty()) continue;
    std::vector<std::string> columns;
    for (int c = 1; c <= PieceCount(row, ColumnSeparator); ++c) columns.push_back(GetPiece(row, ColumnSeparator, c));
    if (columns[0].empty()) throw ESavedValueError("parse spSaveValue error");
    rows.push_back(std::move(columns));
  }
  return rows;
}

void FillList(TSelectPanel& Panel, const std::vector<std::vector<std::string>>& Rows) {
  // The rows replace whatever the list held. A row that AddRow rejects throws, and the rows added
  // before it stay in the list.
  Panel.ListBox->ClearAllRows();
  for (const auto& row : Rows)
    if (!Panel.ListBox->AddRow(row)) throw ESavedValueError("parse spSaveValue error");
}

}  // namespace

// List is ";"-separated "Name.Property" entries. Each entry yields one CR LF line, an empty one
// when the entry is malformed or the component is missing, so line i of the text belongs to entry
// i when the scheme is restored. Any exception, including a non-empty server answer, is recorded
// and returned as false.
bool TfrmBaseGene::SaveConditionValues(const std::string& List, const std::string& SchemeName, bool Replace) {
  try {
    TStringList entries;
    SplitToList(List, ";", entries);
    std::string text;
    for (int i = 0; i < entries.Count(); ++i) {
      std::string name, property;
      TComponent* component = SplitEntry(entries[i], name, property) ? FindComponent(name) : nullptr;
      text += (component ? SavedLine(component, property) : std::string()) + "\r\n";
    }
    const Variant answer = OleCall(
        AppServer, "InsertConTable",
        {VarArrayOf({ZnConverter->ScreenToDB(Variant(SchemeName)), UserCode, FormatDateTime("yyyymmdd", Date()),
                     ProgramCode, List, ZnConverter->ScreenToDB(Variant(text)), Replace})});
    // A non-empty answer from InsertConTable is its error text.
    if (!VarToStr(answer).empty()) throw ESavedValueError(VarToStr(answer));
    return true;
  } catch (const std::exception& E) {
    RecordError(E.what());
    return false;
  }
}

// A selection panel ignores Property and saves its style name and values:
// "sp_Range#3begin#3final", "sp_Discrete#3rows", "sp_UserChoice#3True#3begin#3final" or
// "sp_UserChoice#3False#3rows". This is the layout RestorePanel reads back.
std::string TfrmBaseGene::SavedLine(TComponent* Component, const std::string& Property) {
  if (auto* panel = dynamic_cast<TSelectPanel*>(Component)) {
    const std::string style = GetEnumName(SelectStyleTypeInfo(), panel->Style()) + FieldSeparator;
    const std::string range = panel->edBegin->Text() + FieldSeparator + panel->edFinal->Text();
    switch (panel->Style()) {
      case sp_Range: return style + (IsDateField(panel) ? SavedDateValue(panel) : range);
      case sp_Discrete: return style + ListText(*panel->Items());
      case sp_UserChoice:
        return style + (panel->UserChoice() ? "True" + FieldSeparator + range
                                            : "False" + FieldSeparator + ListText(*panel->Items()));
    }
    return {};
  }
  const TPropInfo* info = GetPropInfo(Component, Property);
  // Without such a property a combo box still saves its item index, and any other control saves an
  // empty line.
  if (!info) {
    auto* combo = dynamic_cast<TCustomComboBox*>(Component);
    return combo ? IntToStr(combo->ItemIndex()) : std::string();
  }
  switch (info->Kind()) {
    case tkInteger:
    case tkChar:
    // Ordinal kinds are saved as their integer value, enumerations by name.
    case tkSet: return IntToStr(GetOrdProp(Component, Property));
    case tkEnumeration: return GetEnumProp(Component, Property);
    case tkFloat: return FloatToStr(GetFloatProp(Component, Property));
    case tkString:
      if (IsDateField(Component)) return SavedDateValue(Component);
      if (IsYearMonthField(Component)) return NormalizeYearMonth(GetStrProp(Component, Property));
      return OnOneLine(GetStrProp(Component, Property));
    default: return {};
  }
}

// The date of a date control as the scheme keeps it: computed from the
// control's date rule when it has one.
std::string TfrmBaseGene::SavedDateValue(TComponent* Component) {
  auto* panel = dynamic_cast<TSelectPanel*>(Component);
  const std::string first = NormalizeDate(panel ? panel->edBegin->Text() : GetStrProp(Component, "Text"));
  const std::string last = panel ? NormalizeDate(panel->edFinal->Text()) : std::string();

  std::string rule;
  // When date rules exist, a control with no rule saves an empty value; rules are matched by their
  // second field against the control's name. With no rules the dates pass through unchanged.
  if (DateRules && DateRules->Count() > 0) {
    for (int i = 0; i < DateRules->Count() && rule.empty(); ++i)
      if (SameText(GetPiece((*DateRules)[i], FieldSeparator, 2), Component->Name())) rule = (*DateRules)[i];
    if (rule.empty()) return {};
  }
  // Fields From..From+4: applies ("Y"), Count, unit flag, Mode, Days.
  const auto ruled = [&rule](const std::string& Date, int From) {
    // The begin date reads rule fields 3 to 7, and a panel's end date reads fields 8 to 12.
    const auto field = [&](int k) { return GetPiece(rule, FieldSeparator, From + k); };
    if (Date.empty() || field(0) != "Y") return Date;
    // An empty date, or a rule whose count, mode and days are all "0", leaves the date as entered.
    if (field(1) == "0" && field(3) == "0" && field(4) == "0") return Date;
    // EvalRelativeDate takes the days field before the mode field.
    return EvalRelativeDate(Date, field(1), field(2), field(4), field(3));
  };
  return panel ? ruled(first, 3) + FieldSeparator + ruled(last, 8) : ruled(first, 3);
}

// Names and Values are paired by position, entry i with line i, as SaveConditionValues wrote them.
bool TfrmBaseGene::RestoreConditionValues(const std::string& Names, const std::string& Values) {
  TStringList entries, lines;
  SplitToList(Names, ";", entries);
  SplitToList(Values, "\r\n", lines);
  // A text that does not fit the list is applied as far as it goes.
  bool restored = entries.Count() == lines.Count();
  for (int i = 0; i < entries.Count() && i < lines.Count(); ++i) {
    std::string name, property;
    if (!SplitEntry(entries[i], name, property)) continue;
    TComponent* component = FindComponent(name);
    if (!component) continue;
    try {
      // Only an exception raised while applying a line marks the restore as failed; a malformed
      // entry or missing control is skipped without that.
      RestoreLine(component, property, lines[i]);
    } catch (const std::exception& E) {
      // One bad line costs its own control only.
      RecordError(name + ": " + E.what());
      restored = false;
    }
  }
  return restored;
}

void TfrmBaseGene::RestoreLine(TComponent* Component, const std::string& Property, const std::string& Line) {
  // BeforeRestoreControl runs for every line. AfterRestoreControl follows plain properties and
  // combo boxes, but not selection panels, which return early.
  BeforeRestoreControl(Component, Line);
  if (auto* panel = dynamic_cast<TSelectPanel*>(Component)) {
    RestorePanel(panel, Line);
    return;
  }
  const TPropInfo* info = GetPropInfo(Component, Property);
  if (!info) {
    // StrToInt throws on a line that is not a number, and RestoreConditionValues records the
    // error.
    if (auto* combo = dynamic_cast<TCustomComboBox*>(Component)) combo->SetItemIndex(StrToInt(Line));
    AfterRestoreControl(Component, Line);
    return;
  }
  switch (info->Kind()) {
    case tkInteger:
    case tkChar:
    case tkSet: SetOrdProp(Component, Property, StrToInt64(Line)); break;
    case tkEnumeration: SetEnumProp(Component, Property, Line); break;
    case tkFloat: SetFloatProp(Component, Property, StrToFloat(Line)); break;
    case tkString:
      if (IsDateField(Component)) {
        // The edit mask is set before the text so the formatted date fits it.
        SetStrProp(Component, "EditMask", DateMask());
        SetStrProp(Component, Property,
                   FormatDateBySign(static_cast<int>(GetDateFormatType()), GetDateSeparator(), ParseYmdDate(Line)));
      } else if (IsYearMonthField(Component)) {
        SetStrProp(Component, "EditMask", YearMonthMask());
        // A saved year and month gets day "01" appended so it parses as a full yyyymmdd date
        // before being formatted as a month.
        SetStrProp(Component, Property,
                   FormatMonthBySign(static_cast<int>(GetDateFormatType()), GetDateSeparator(),
                                     ParseYmdDate(Line + "01")));
      } else {
        // Multi-line text gets its CR LF breaks back.
        SetStrProp(Component, Property, WithLineBreaks(Line));
      }
      break;
    default: break;
  }
  AfterRestoreControl(Component, Line);
}

void TfrmBaseGene::RestorePanel(TSelectPanel* Panel, const std::string& Line) {
  // Fields are 1-based #3 pieces: field 1 is the style name, the rest are the values as SavedLine
  // wrote them.
  const auto field = [&Line](int N) { return GetPiece(Line, FieldSeparator, N); };
  const auto hasField = [&Line](int N) { return PieceCount(Line, FieldSeparator) >= N; };
  const std::string style = field(1);
  // A style name other than the three below leaves the panel unchanged.
  if (style == "sp_Range") {
    if (IsDateField(Panel)) {
      const int type = static_cast<int>(GetDateFormatType());
      Panel->SetEditMask(DateMask());
      Panel->edBegin->SetText(FormatDateBySign(type, GetDateSeparator(), ParseYmdDate(field(2))));
      Panel->edFinal->SetText(FormatDateBySign(type, GetDateSeparator(), ParseYmdDate(field(3))));
    } else {
      Panel->edBegin->SetText(field(2));
      Panel->edFinal->SetText(field(3));
    }
  } else if (style == "sp_Discrete") {
    // A discrete line must carry its list field, even an empty one.
    if (!hasField(2)) throw ESavedValueError("parse spSaveValue error");
    FillList(*Panel, ParseListText(field(2)));
  } else if (style == "sp_UserChoice") {
    // A user-choice line needs at least the mode field and the first value or list.
    if (!hasField(3)) throw ESavedValueError("parse spSaveValue error");
    const bool range = SameText(field(2), "True");
    // The list is parsed before anything changes, so a bad one changes nothing.
    const auto rows = range ? std::vector<std::vector<std::string>>() : ParseListText(field(3));
    Panel->SetUserChoice(range);
    if (range) {
      Panel->edBegin->SetText(field(3));
      Panel->edFinal->SetText(field(4));
    } else {
      FillList(*Panel, rows);
    }
  }
}
