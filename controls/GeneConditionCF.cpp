/*
 * Builds a dialog that attaches a relative date rule to each date field of the owning option form.
 * SetDateEnv walks the field list. Each name that the owner form holds as a selection panel gets a
 * list entry and a range rule, and each name held as an edit gets an entry and a single-date rule.
 * Both go into the owner's date-rule list, so combo entry i and rule i always match. Choosing an
 * entry runs LoadSelectedRule, which splits the rule into the range or single-date controls.
 * Check-box clicks, and spin or combo changes made while FEditing is set, rebuild the rule through
 * WriteRuleBack. btnOkClick checks the scheme name, and ShowGeneCondition returns the name, the
 * field list and the replace flag.
 */
#include "GeneConditionCF.h"

#include <memory>

#include "BtChkBox.h"
#include "DBLabel.h"
#include "ExtCtrls.h"
#include "FormLayouts.h"
#include "GeneConditionCFLayout.h"
#include "LibStrs.h"
#include "SelectPnl.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "StringList.h"
#include "TypInfo.h"
#include "VarArray.h"
#include "ZnSpin.h"

namespace {

// Every piece of a rule, the last one included, is ended by this character, so GetPiece numbering
// starts at 1 with the kind piece and then the name piece.
const std::string Separator = "\x03";
constexpr const char* LangSection = "TfrmGeneCondition";

// LoadRow reads this piece back by comparing it with "Y", so any other text counts as unchecked.
std::string YesNo(const TBitCheckBox& Box) { return Box.Checked() ? "Y" : "N"; }

// Count, unit, mode and days of one row, each followed by the separator.
std::string RowPieces(const TZnSpinEdit& Count, const TComboBox& Unit, const TComboBox& Mode, const TZnSpinEdit& Days) {
  // Spin texts go in as they stand and the combos as indexes, so a combo with no selection writes
  // "-1".
  return Count.Text() + Separator + IntToStr(Unit.ItemIndex()) + Separator + IntToStr(Mode.ItemIndex()) + Separator +
         Days.Text() + Separator;
}

// A row loaded from pieces From..From+4 of a rule; a piece that is not an
// integer raises and stops the loading where it is.
void LoadRow(const std::string& Rule, int From, TBitCheckBox& Box, TZnSpinEdit& Count, TComboBox& Unit,
             TComboBox& Mode, TZnSpinEdit& Days) {
  // Pieces are counted from 1. With From 3 a range rule gives check 3, count 4, unit 5, mode 6 and
  // days 7. From 8 gives the end row 8 to 12, which leaves piece 13 as the last piece.
  const auto piece = [&](int k) { return GetPiece(Rule, Separator, From + k); };
  // The check box is set before any number is parsed, so a bad count still leaves the box changed.
  Box.SetChecked(piece(0) == "Y");
  // The text goes through StrToInt and back, so for example "007" is shown as "7".
  Count.SetText(IntToStr(StrToInt(piece(1))));
  Unit.SetItemIndex(StrToInt(piece(2)));
  Mode.SetItemIndex(StrToInt(piece(3)));
  Days.SetText(IntToStr(StrToInt(piece(4))));
}

// The day-count spin is enabled here with the others; the EnableXDays helpers may turn it off
// again by mode, so LoadSelectedRule runs them after the row helpers.
void EnableRow(bool Enabled, TZnSpinEdit& Count, TComboBox& Unit, TComboBox& Mode, TZnSpinEdit& Days) {
  Count.SetEnabled(Enabled);
  Unit.SetEnabled(Enabled);
  Mode.SetEnabled(Enabled);
  Days.SetEnabled(Enabled);
}

// The field names of the list: its pieces at ",", without the last
// NonFieldPieces of them.
std::vector<std::string> FieldNames(const std::string& FieldList, int NonFieldPieces) {
  std::vector<std::string> names;
  // For example "edA,edB," has three pieces; with NonFieldPieces 1 the loop gives "edA" and "edB",
  // trimmed.
  for (int i = 1; i <= PieceCount(FieldList, ",") - NonFieldPieces; ++i)
    names.push_back(Trim(GetPiece(FieldList, ",", i)));
  return names;
}

}  // namespace

// The layout binds handlers and controls by these strings, so each must match the member name the
// layout uses.
const TClass& TfrmGeneCondition::StaticClass() {
  static const TClass Class =
      TClassBuilder<TfrmGeneCondition>("TfrmGeneCondition")
          .Method("FormCreate", &TfrmGeneCondition::FormCreate)
          .Method("FormKeyPress", &TfrmGeneCondition::FormKeyPress)
          .Method("btnOkClick", &TfrmGeneCondition::btnOkClick)
          .Method("cbodateconditionChange", &TfrmGeneCondition::cbodateconditionChange)
          .Method("spDate_BClick", &TfrmGeneCondition::spDate_BClick)
          .Method("spDate_EClick", &TfrmGeneCondition::spDate_EClick)
          .Method("edSetDateClick", &TfrmGeneCondition::edSetDateClick)
          .Method("seSetDay_B1Enter", &TfrmGeneCondition::seSetDay_B1Enter)
          .Method("seSetDay_B1Change", &TfrmGeneCondition::seSetDay_B1Change)
          .Method("seSetDay_B1Exit", &TfrmGeneCondition::seSetDay_B1Exit)
          .Method("cboSetDay_B2Change", &TfrmGeneCondition::cboSetDay_B2Change)
          .Method("cboSetDay_E2Change", &TfrmGeneCondition::cboSetDay_E2Change)
          .Method("seSetDay1Enter", &TfrmGeneCondition::seSetDay1Enter)
          .Method("seSetDay1Change", &TfrmGeneCondition::seSetDay1Change)
          .Method("seSetDay1Exit", &TfrmGeneCondition::seSetDay1Exit)
          .Method("cboSetDay1Change", &TfrmGeneCondition::cboSetDay1Change)
          .Method("cboSetDay2Change", &TfrmGeneCondition::cboSetDay2Change)
          .Field("lblCondition", &TfrmGeneCondition::lblCondition)
          .Field("edConName", &TfrmGeneCondition::edConName)
          .Field("gbDateFields", &TfrmGeneCondition::gbDateFields)
          .Field("lblPeriod13", &TfrmGeneCondition::lblPeriod13)
          .Field("cbodatecondition", &TfrmGeneCondition::cbodatecondition)
          .Field("pnSp", &TfrmGeneCondition::pnSp)
          .Field("spDate_B", &TfrmGeneCondition::spDate_B)
          .Field("lblPeriodB", &TfrmGeneCondition::lblPeriodB)
          .Field("seSetDay_B1", &TfrmGeneCondition::seSetDay_B1)
          .Field("cboSetDay_B1", &TfrmGeneCondition::cboSetDay_B1)
          .Field("cboSetDay_B2", &TfrmGeneCondition::cboSetDay_B2)
          .Field("seSetDay_B2", &TfrmGeneCondition::seSetDay_B2)
          .Field("lblPeriodB1", &TfrmGeneCondition::lblPeriodB1)
          .Field("spDate_E", &TfrmGeneCondition::spDate_E)
          .Field("lblPeriodE", &TfrmGeneCondition::lblPeriodE)
          .Field("seSetDay_E1", &TfrmGeneCondition::seSetDay_E1)
          .Field("cboSetDay_E1", &TfrmGeneCondition::cboSetDay_E1)
          .Field("cboSetDay_E2", &TfrmGeneCondition::cboSetDay_E2)
          .Field("seSetDay_E2", &TfrmGeneCondition::seSetDay_E2)
          .Field("lblPeriodE1", &TfrmGeneCondition::lblPeriodE1)
          .Field("pnEdit", &TfrmGeneCondition::pnEdit)
          .Field("edSetDate", &TfrmGeneCondition::edSetDate)
          .Field("lblPeriod15", &TfrmGeneCondition::lblPeriod15)
          .Field("seSetDay1", &TfrmGeneCondition::seSetDay1)
          .Field("cboSetDay1", &TfrmGeneCondition::cboSetDay1)
          .Field("cboSetDay2", &TfrmGeneCondition::cboSetDay2)
          .Field("seSetDay2", &TfrmGeneCondition::seSetDay2)
          .Field("lblPeriod16", &TfrmGeneCondition::lblPeriod16)
          .Field("btnOk", &TfrmGeneCondition::btnOk)
          .Field("btnCancel", &TfrmGeneCondition::btnCancel)
          .Build();
  return Class;
}

// The layout creates these by class name.
static const bool ClassesRegistered =
    (RegisterClasses({&TDBLabel::StaticClass(), &TZnSpinEdit::StaticClass(), &TBitCheckBox::StaticClass()}), true);

// The layout is registered during static initialisation, before any constructor runs
// ApplyFormLayout.
static const bool LayoutRegistered =
    RegisterFormLayout(TfrmGeneCondition::StaticClass(), GeneConditionCFLayout);

TfrmGeneCondition::TfrmGeneCondition(TComponent* AOwner, const std::string& FieldList, int NonFieldPieces)
    : TZNForm(AOwner), FFieldList(FieldList), FNonFieldPieces(NonFieldPieces) {
  // The layout creates and binds the controls here; change handlers can fire while it reads, which
  // is why some of them test for null controls.
  ApplyFormLayout(this, StaticClass());
}

ISchemeDialogOwner& TfrmGeneCondition::Owner() const {
  // Every rule access goes through this, so an owner that is not an ISchemeDialogOwner makes the
  // first such call throw.
  auto* owner = dynamic_cast<ISchemeDialogOwner*>(TComponent::Owner());
  if (!owner) throw EInvalidOperation("the scheme dialog needs an option form as its owner");
  return *owner;
}

void TfrmGeneCondition::FormCreate(TObject* Sender) {
  TZNForm::FormCreate(Sender);
  ConvertFormOnce();
  // The caption is copied only when the owner is a form; otherwise the dialog keeps its layout
  // caption.
  if (auto* form = dynamic_cast<TCustomForm*>(TComponent::Owner())) SetCaption(form->Caption());
  SetDateEnv();
  FReplace = false;
}

void TfrmGeneCondition::SetDateEnv() {
  FEditing = false;
  // Six combos are reset to 0 before any rule is built, because RuleFromControls reads the live
  // controls and every default rule takes its unit and mode from them.
  for (TComboBox* list : {cboSetDay_B1, cboSetDay_B2, cboSetDay_E1, cboSetDay_E2, cboSetDay1, cboSetDay2})
    list->SetItemIndex(0);
  TStringList& rules = Owner().SchemeDateRules();
  // The owner's whole rule list is replaced. A rule is added only together with a list entry,
  // which keeps the two indexes aligned.
  rules.Clear();
  cbodatecondition->Items()->Clear();
  int concrete = 0;
  // The call fills concrete with the number of leading entries that belong to the concrete form.
  const Variant entries = Owner().SchemeConditionFields(concrete);
  auto* form = TComponent::Owner();
  for (const std::string& name : FieldNames(FFieldList, FNonFieldPieces)) {
    // Names that are empty or not found give null, which matches neither cast, so that field is
    // skipped.
    TComponent* field = name.empty() ? nullptr : form->FindComponent(name);
    if (dynamic_cast<TSelectPanel*>(field)) {
      cbodatecondition->Items()->Add(static_cast<TSelectPanel*>(field)->Caption());
      rules.Add(RuleFromControls(true, field->Name(), "D"));
    } else if (dynamic_cast<TCustomEdit*>(field)) {
      cbodatecondition->Items()->Add(FieldCaption(*field, entries, concrete));
      rules.Add(RuleFromControls(false, field->Name(), "D"));
    }
  }
  // With no date field at all the group is disabled and no rule is loaded.
  if (cbodatecondition->Items()->Count() == 0) {
    gbDateFields->SetEnabled(false);
    return;
  }
  cbodatecondition->SetItemIndex(0);
  // Loading ends by writing the first rule back, so the rule is normalised from the controls at
  // once.
  LoadSelectedRule();
  gbDateFields->SetEnabled(true);
}

// An edit's caption: its [caption, name] entry among the concrete form's
// condition fields, else its own Caption, else the caption of the label
// bound to it, else its name.
std::string TfrmGeneCondition::FieldCaption(TComponent& Field, const Variant& Entries, int ConcreteCount) const {
  // Looks only at indexes from 1 up to ConcreteCount and the array's high bound. An entry counts
  // only if it has exactly two elements and its second equals the field name. For example an entry
  // of "Order date" and "edDate" gives edDate the caption "Order date".
  for (int i = 1; i <= ConcreteCount && VarIsArray(Entries) && i <= VarArrayHighBound(Entries, 1); ++i) {
    const Variant& entry = Entries[i];
    if (VarIsArray(entry) && VarArrayHighBound(entry, 1) - VarArrayLowBound(entry, 1) == 1 &&
        VarToStr(entry[VarArrayLowBound(entry, 1) + 1]) == Field.Name())
      return VarToStr(entry[VarArrayLowBound(entry, 1)]);
  }
  if (IsPublishedProp(&Field, "Caption")) return GetStrProp(&Field, "Caption");
  TComponent* form = TComponent::Owner();
  // The first TDBLabel on the owner form whose FocusControl is this field gives the caption.
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* label = dynamic_cast<TDBLabel*>(form->Components(i)); label && label->FocusControl() == &Field)
      return label->Caption();
  return Field.Name();
}

// Example: a single field with its box checked, count "2", unit 1, mode 0 and days "3" gives "1",
// name, "Y", "2", "1", "0", "3", then Last, each followed by the separator.
std::string TfrmGeneCondition::RuleFromControls(bool Range, const std::string& Name, const std::string& Last) const {
  if (Range)
    return "0" + Separator + Name + Separator + YesNo(*spDate_B) + Separator +
           RowPieces(*seSetDay_B1, *cboSetDay_B1, *cboSetDay_B2, *seSetDay_B2) + YesNo(*spDate_E) + Separator +
           RowPieces(*seSetDay_E1, *cboSetDay_E1, *cboSetDay_E2, *seSetDay_E2) + Last;
  return "1" + Separator + Name + Separator + YesNo(*edSetDate) + Separator +
         RowPieces(*seSetDay1, *cboSetDay1, *cboSetDay2, *seSetDay2) + Last;
}

int TfrmGeneCondition::SelectedRuleIndex() const {
  const int index = cbodatecondition->ItemIndex();
  // A combo with no selection gives -1 through the same test; an index past the end of the rule
  // list also gives -1.
  return index < Owner().SchemeDateRules().Count() ? index : -1;
}

void TfrmGeneCondition::LoadSelectedRule() {
  const int index = SelectedRuleIndex();
  if (index < 0) return;
  const std::string rule = Owner().SchemeDateRules()[index];
  // The kind piece of the stored rule chooses the panel, not the control type of the field.
  const bool range = GetPiece(rule, Separator, 1) == "0";
  pnSp->SetVisible(range);
  pnEdit->SetVisible(!range);
  try {
    if (range) {
      LoadRow(rule, 3, *spDate_B, *seSetDay_B1, *cboSetDay_B1, *cboSetDay_B2, *seSetDay_B2);
      LoadRow(rule, 8, *spDate_E, *seSetDay_E1, *cboSetDay_E1, *cboSetDay_E2, *seSetDay_E2);
      EnableBeginRow();
      EnableEndRow();
      EnableBeginDays();
      EnableEndDays();
    } else {
      LoadRow(rule, 3, *edSetDate, *seSetDay1, *cboSetDay1, *cboSetDay2, *seSetDay2);
      EnableSingleRow();
      EnableSingleDays();
    }
    // The rule is written back only when both rows loaded. After an EConvertError the stored text
    // stays as it was, and the controls keep any rows that had already loaded.
    WriteRuleBack();
  } catch (const EConvertError&) {
    // A damaged rule keeps what was loaded so far.
  }
}

void TfrmGeneCondition::WriteRuleBack() {
  const int index = SelectedRuleIndex();
  if (index < 0) return;
  TStringList& rules = Owner().SchemeDateRules();
  const std::string old = rules[index];
  const bool range = GetPiece(old, Separator, 1) == "0";
  // The kind, the name and the last piece (13 for range rules, 8 for single) are kept from the
  // stored rule. Everything between them comes from the controls.
  rules.Put(index, RuleFromControls(range, GetPiece(old, Separator, 2), GetPiece(old, Separator, range ? 13 : 8)));
}

void TfrmGeneCondition::WriteRuleBackWhileEditing() {
  // Loading a rule fires change events in the spins and combos; without this gate they would write
  // a half-loaded rule over the stored one.
  if (FEditing) WriteRuleBack();
}

void TfrmGeneCondition::EnableBeginRow() {
  EnableRow(spDate_B->Checked(), *seSetDay_B1, *cboSetDay_B1, *cboSetDay_B2, *seSetDay_B2);
}

void TfrmGeneCondition::EnableEndRow() {
  EnableRow(spDate_E->Checked(), *seSetDay_E1, *cboSetDay_E1, *cboSetDay_E2, *seSetDay_E2);
}

void TfrmGeneCondition::EnableSingleRow() {
  EnableRow(edSetDate->Checked(), *seSetDay1, *cboSetDay1, *cboSetDay2, *seSetDay2);
}

// The days spin is used only with mode 0 (add or subtract); for the first or last day modes it is
// disabled.
void TfrmGeneCondition::EnableBeginDays() { seSetDay_B2->SetEnabled(cboSetDay_B2->ItemIndex() == 0); }
void TfrmGeneCondition::EnableEndDays() { seSetDay_E2->SetEnabled(cboSetDay_E2->ItemIndex() == 0); }
void TfrmGeneCondition::EnableSingleDays() { seSetDay2->SetEnabled(cboSetDay2->ItemIndex() == 0); }

void TfrmGeneCondition::cbodateconditionChange(TObject*) {
  // The editing flag is cleared before loading, so the change events that loading fires write
  // nothing until the user enters a count spin again.
  FEditing = false;
  LoadSelectedRule();
}

// Check-box clicks write the rule straight away, whether or not editing has begun.
void TfrmGeneCondition::spDate_BClick(TObject*) {
  EnableBeginRow();
  WriteRuleBack();
}

void TfrmGeneCondition::spDate_EClick(TObject*) {
  EnableEndRow();
  WriteRuleBack();
}

void TfrmGeneCondition::edSetDateClick(TObject*) {
  EnableSingleRow();
  WriteRuleBack();
}

// The flag is set only here and in seSetDay1Enter, and only SetDateEnv and cbodateconditionChange
// clear it.
void TfrmGeneCondition::seSetDay_B1Enter(TObject*) { FEditing = true; }
void TfrmGeneCondition::seSetDay1Enter(TObject*) { FEditing = true; }
void TfrmGeneCondition::seSetDay_B1Change(TObject*) { WriteRuleBackWhileEditing(); }
void TfrmGeneCondition::seSetDay1Change(TObject*) { WriteRuleBackWhileEditing(); }
void TfrmGeneCondition::cboSetDay1Change(TObject*) { WriteRuleBackWhileEditing(); }

void TfrmGeneCondition::cboSetDay_B2Change(TObject*) {
  if (!seSetDay_B2) return;  // while the layout is read
  EnableBeginDays();
  WriteRuleBackWhileEditing();
}

void TfrmGeneCondition::cboSetDay_E2Change(TObject*) {
  if (!seSetDay_E2) return;
  EnableEndDays();
  WriteRuleBackWhileEditing();
}

void TfrmGeneCondition::cboSetDay2Change(TObject*) {
  if (!seSetDay2) return;
  EnableSingleDays();
  WriteRuleBackWhileEditing();
}

// Anything but a non-zero integer becomes "0" (its change writes the rule).
void TfrmGeneCondition::seSetDay_B1Exit(TObject* Sender) {
  // For example " 7 " is left as typed, while "x" and "00" become "0". A sender that is not a spin
  // is ignored.
  auto* spin = dynamic_cast<TZnSpinEdit*>(Sender);
  int value = 0;
  if (spin && (!TryStrToInt(Trim(spin->Text()), value) || value == 0)) spin->SetText("0");
}

// Shares the begin handler's check, since it only uses the Sender.
void TfrmGeneCondition::seSetDay1Exit(TObject* Sender) { seSetDay_B1Exit(Sender); }

void TfrmGeneCondition::FormKeyPress(TObject*, char& Key) {
  // Return moves focus to the next control. The key is cleared first so the form sees no Return
  // character.
  if (Key != '\r') return;
  Key = '\0';
  Perform(WM_NEXTDLGCTL, 0, 0);
}

void TfrmGeneCondition::btnOkClick(TObject*) {
  const std::string name = edConName->Text();
  if (Trim(name).empty()) {
    std::string text;
    // LangText fills text from the language section, with the given default text.
    LangText(LangSection, "sEmptyProjName", text, true, "方案名不可空白!");
    ShowMessageDlg(text, mtError, {mbOK});
    edConName->SetFocus();
    return;
  }
  // The blank check runs first, so SchemeExists never sees an empty name.
  if (Owner().SchemeExists(name)) {
    std::string text;
    LangText(LangSection, "sReplaceProj", text, true, "此方案名已存在！是否将原来的方案替换为此方案?");
    if (ShowMessageDlg(text, mtConfirmation, {mbOK, mbCancel}) != mrOk) {
      edConName->SetFocus();
      return;
    }
    // This is set only after the user confirms; the modal result is then set, and every failed
    // check returns with focus on the name.
    FReplace = true;
  }
  SetModalResult(mrOk);
}

Variant ShowGeneCondition(TCustomForm* OptionForm, const std::string& FieldList) {
  struct TFree {
    void operator()(TfrmGeneCondition* Form) const { Form->Free(); }
  };
  // The deleter calls Free on every way out of this function, exceptions included. NonFieldPieces
  // 1 drops the empty piece after the trailing comma.
  const std::unique_ptr<TfrmGeneCondition, TFree> dialog(
      CompleteForm(new TfrmGeneCondition(OptionForm, FieldList, 1)));
  // Cancel gives three empty texts; OK gives the typed name, the given field list and the replace
  // flag.
  if (dialog->ShowModal() != mrOk) return VarArrayOf({"", "", ""});
  return VarArrayOf({dialog->edConName->Text(), FieldList, dialog->Replace()});
}
