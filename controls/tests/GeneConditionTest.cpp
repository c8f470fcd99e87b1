// The scheme dialog on a small option form: a date range panel, date edits
// captioned by a condition entry, by a label and by nothing, and a name the
// form does not have.
#include <gtest/gtest.h>

#include <set>

#include "BtChkBox.h"
#include "DBLabel.h"
#include "FormFixture.h"
#include "GeneConditionCF.h"
#include "KeyCodes.h"
#include "Mask.h"
#include "ModalDriver.h"
#include "SelectPnl.h"
#include "StdCtrls.h"
#include "StringItems.h"
#include "StringList.h"
#include "VarArray.h"
#include "ZnSpin.h"

namespace {

// The form answers the dialog's owner interface. Rules holds the date rules the dialog writes, and
// Existing lists the scheme names SchemeExists reports as taken.
class TSchemeOwnerForm : public TForm, public ISchemeDialogOwner {
public:
  using TForm::TForm;
  TStringList& SchemeDateRules() override { return Rules; }
  Variant SchemeConditionFields(int& ConcreteCount) override {
    ConcreteCount = 2;
    // The base's entry for edDue comes after the concrete form's: not examined.
    return VarArrayCreateFrom(1, {"TC003", VarArrayOf({"计划日", "edPlain"}), VarArrayOf({"打印日", "edDue"})});
  }
  bool SchemeExists(const std::string& Name) override { return Existing.count(Name) > 0; }

  // The array bounds run from Low to Low plus the item count minus one, so the items fill indices
  // Low upward in order.
  static Variant VarArrayCreateFrom(int Low, const std::vector<Variant>& Items) {
    Variant array = VarArrayCreate({Low, Low + static_cast<int>(Items.size()) - 1}, varVariant);
    for (std::size_t i = 0; i < Items.size(); ++i) array[Low + static_cast<int>(i)] = Items[i];
    return array;
  }

  TStringList Rules;
  std::set<std::string> Existing;
};

// The field names are comma-separated with a trailing comma. They include a button and "gone",
// which the form lacks; the first test shows neither gets a rule.
const std::string Fields = "sp04,edDue,edPlain,edNone,btnNotADate,gone,";

// | for #3, as rules are written down.
std::string Rule(std::string Text) {
  for (char& ch : Text)
    if (ch == '|') ch = '\x03';
  return Text;
}

class GeneConditionTest : public TShownFormFixtureOf<TSchemeOwnerForm> {
protected:
  // SetUp builds four kinds of captioning for the dialog to find. sp04 uses its own caption, edDue
  // a label whose FocusControl points at it, edPlain an entry from SchemeConditionFields, and
  // edNone nothing but its name.
  void SetUp() override {
    TShownFormFixtureOf<TSchemeOwnerForm>::SetUp();
    Form->SetCaption("销货单打印");
    Add<TSelectPanel>("sp04")->SetCaption("交货日期");
    auto* due = Add<TEdit>("edDue");
    Add<TDBLabel>("lblDue")->SetCaption("预交日");
    static_cast<TDBLabel*>(Form->FindComponent("lblDue"))->SetFocusControl(due);
    Add<TMaskEdit>("edPlain");
    Add<TEdit>("edNone");
    Add<TButton>("btnNotADate");
  }
  void TearDown() override {
    // The dialog exists only when a test called Open, so it is freed only then, and before the
    // fixture tears the form down.
    if (Dialog) Dialog->Free();
    TShownFormFixtureOf<TSchemeOwnerForm>::TearDown();
  }
  TfrmGeneCondition& Open(const std::string& FieldList = Fields) {
    // The dialog is shown without a modal loop, so a test can drive its controls and read
    // Form->Rules directly.
    Dialog = CompleteForm(new TfrmGeneCondition(Form, FieldList, 1));
    Dialog->Show();
    return *Dialog;
  }
  // As the user picks an item: the list takes the focus first.
  static void Pick(TComboBox& List, int Index) {
    List.SetFocus();
    List.SelectItem(Index);
  }
  // Selecting all first makes the typed text replace the old value instead of joining it.
  static void Type(TZnSpinEdit& Spin, const std::string& Text) {
    Spin.SetFocus();
    Spin.SelectAll();
    SendText(Spin, Text);
  }

  TfrmGeneCondition* Dialog = nullptr;
};

TEST_F(GeneConditionTest, OneDefaultRulePerDateFieldCaptionedInLookUpOrder) {
  TfrmGeneCondition& d = Open();
  EXPECT_EQ(d.Caption(), "销货单打印");
  EXPECT_EQ(Items(*d.cbodatecondition->Items()),
            (std::vector<std::string>{"交货日期", "预交日", "计划日", "edNone"}));
  // A default panel rule carries two N|0|0|0|0 groups, one for each end of the range, and an
  // edit's rule carries one.
  EXPECT_EQ(Items(Form->Rules), (std::vector<std::string>{
                                         Rule("0|sp04|N|0|0|0|0|N|0|0|0|0|D"), Rule("1|edDue|N|0|0|0|0|D"),
                                         Rule("1|edPlain|N|0|0|0|0|D"), Rule("1|edNone|N|0|0|0|0|D")}));
  EXPECT_TRUE(d.gbDateFields->Enabled());
  EXPECT_EQ(d.cbodatecondition->ItemIndex(), 0);
  EXPECT_TRUE(d.pnSp->Visible());
  EXPECT_FALSE(d.pnEdit->Visible());
  // Unchecked rows are off, except the days, which follow the mode alone.
  for (TWinControl* control : {static_cast<TWinControl*>(d.seSetDay_B1), static_cast<TWinControl*>(d.cboSetDay_B1),
                               static_cast<TWinControl*>(d.cboSetDay_E2)})
    EXPECT_FALSE(control->Enabled()) << control->Name();
  EXPECT_TRUE(d.seSetDay_B2->Enabled());
  EXPECT_TRUE(d.seSetDay_E2->Enabled());
  EXPECT_FALSE(d.Replace());
}

TEST_F(GeneConditionTest, WithoutDateFieldsOnlyTheNameIsAsked) {
  Form->Rules.Add("left over");
  TfrmGeneCondition& d = Open("gone,");
  // With no date field the leftover rule is cleared, the combo stays empty and the date group is
  // disabled.
  EXPECT_FALSE(d.gbDateFields->Enabled());
  EXPECT_EQ(d.cbodatecondition->Items()->Count(), 0);
  EXPECT_EQ(Form->Rules.Count(), 0);
}

TEST_F(GeneConditionTest, EndOfRangeOnTheLastDayOfTheMonth) {
  TfrmGeneCondition& d = Open();
  SendClick(*d.spDate_E);
  EXPECT_TRUE(d.seSetDay_E1->Enabled());
  // Picking item 2 in cboSetDay_E2 disables seSetDay_E2, and both picks land at once in the end
  // group of rule 0 as 1|2.
  Pick(*d.cboSetDay_E1, 1);
  Pick(*d.cboSetDay_E2, 2);
  EXPECT_EQ(Form->Rules[0], Rule("0|sp04|N|0|0|0|0|Y|0|1|2|0|D"));
  EXPECT_FALSE(d.seSetDay_E2->Enabled());
  // Unchecking writes back at once, without any control entered.
  Pick(*d.cbodatecondition, 0);
  // Clearing the check writes N but keeps the end group's 1|2, and disables cboSetDay_E1.
  SendClick(*d.spDate_E);
  EXPECT_EQ(Form->Rules[0], Rule("0|sp04|N|0|0|0|0|N|0|1|2|0|D"));
  EXPECT_FALSE(d.cboSetDay_E1->Enabled());
}

TEST_F(GeneConditionTest, DaysComeBackWithTheirValueWhenTheModeAddsAgain) {
  TfrmGeneCondition& d = Open();
  SendClick(*d.spDate_B);
  // The 5 typed here survives a mode that disables its edit, and shows again once mode 0
  // re-enables it.
  Type(*d.seSetDay_B2, "5");
  EXPECT_EQ(Form->Rules[0], Rule("0|sp04|Y|0|0|0|5|N|0|0|0|0|D"));
  Pick(*d.cboSetDay_B2, 1);
  EXPECT_FALSE(d.seSetDay_B2->Enabled());
  EXPECT_EQ(Form->Rules[0], Rule("0|sp04|Y|0|0|1|5|N|0|0|0|0|D"));
  Pick(*d.cboSetDay_B2, 0);
  EXPECT_TRUE(d.seSetDay_B2->Enabled());
  EXPECT_EQ(d.seSetDay_B2->Text(), "5");
}

TEST_F(GeneConditionTest, EachFieldShowsItsOwnRuleAsLastEdited) {
  TfrmGeneCondition& d = Open();
  SendClick(*d.spDate_B);
  // Each field keeps its own rule. Switching away from sp04 and back restores its -2, and edDue's
  // 3 and mode 1 return the same way.
  Type(*d.seSetDay_B1, "-2");
  Pick(*d.cbodatecondition, 1);
  EXPECT_TRUE(d.pnEdit->Visible());
  EXPECT_FALSE(d.pnSp->Visible());
  EXPECT_FALSE(d.edSetDate->Checked());
  EXPECT_FALSE(d.seSetDay1->Enabled());
  SendClick(*d.edSetDate);
  Pick(*d.cboSetDay1, 1);
  Type(*d.seSetDay1, "3");
  EXPECT_EQ(Form->Rules[1], Rule("1|edDue|Y|3|1|0|0|D"));
  Pick(*d.cbodatecondition, 0);
  EXPECT_TRUE(d.spDate_B->Checked());
  EXPECT_EQ(d.seSetDay_B1->Text(), "-2");
  EXPECT_EQ(Form->Rules[0], Rule("0|sp04|Y|-2|0|0|0|N|0|0|0|0|D"));
  Pick(*d.cbodatecondition, 1);
  EXPECT_EQ(d.seSetDay1->Text(), "3");
  EXPECT_EQ(d.cboSetDay1->ItemIndex(), 1);
}

TEST_F(GeneConditionTest, ACountLeftEmptyBecomesZeroInTheEditAndTheRule) {
  TfrmGeneCondition& d = Open();
  SendClick(*d.spDate_B);
  Type(*d.seSetDay_B1, "7");
  EXPECT_EQ(Form->Rules[0], Rule("0|sp04|Y|7|0|0|0|N|0|0|0|0|D"));
  d.seSetDay_B1->SetFocus();
  // Emptying the edit and then moving the focus away turns the text into 0, and rule 0 takes that
  // 0.
  d.seSetDay_B1->SetText("");
  d.cboSetDay_B1->SetFocus();
  EXPECT_EQ(d.seSetDay_B1->Text(), "0");
  EXPECT_EQ(Form->Rules[0], Rule("0|sp04|Y|0|0|0|0|N|0|0|0|0|D"));
  // Enter moves on to the next control.
  char enter = '\r';
  // FormKeyPress takes the key by reference, so it is called on a named char.
  d.FormKeyPress(&d, enter);
  EXPECT_EQ(d.ActiveControl(), d.cboSetDay_B2);
}

TEST_F(GeneConditionTest, ADamagedRuleLoadsAsFarAsItGoes) {
  TfrmGeneCondition& d = Open();
  // "x" cannot be read as a count. The check state before it still loads, and merely showing the
  // rule leaves its text unchanged.
  Form->Rules.Put(1, Rule("1|edDue|Y|x|1|0|0|D"));
  Pick(*d.cbodatecondition, 1);
  EXPECT_TRUE(d.edSetDate->Checked());
  EXPECT_EQ(Form->Rules[1], Rule("1|edDue|Y|x|1|0|0|D"));
}

TEST_F(GeneConditionTest, OkChecksTheNameAndAsksBeforeReplacing) {
  Form->Existing = {"月底"};
  TScriptedModalDriver driver;
  // Each Choose answers one message box. The first refuses the blank name, the second declines to
  // replace the existing name and keeps the dialog open with the focus on edConName, and the third
  // accepts.
  driver.Type("edConName", "  ")
      .Click("btnOk")
      .Choose(mrOk)  // the name must not be blank
      .Type("edConName", "月底")
      .Click("btnOk")
      .Choose(mrCancel)  // not replaced: the dialog stays
      .Do([](TCustomForm& Dialog) { EXPECT_EQ(Dialog.ActiveControl()->Name(), "edConName"); })
      .Click("btnOk")
      .Choose(mrOk);
  const TModalDriverScope scope(driver);
  const Variant answer = ShowGeneCondition(Form, Fields);
  EXPECT_EQ(driver.Remaining(), 0u);
  ASSERT_EQ(driver.Seen().size(), 9u);
  EXPECT_EQ(driver.Seen()[2], "销货单打印: 方案名不可空白!");
  EXPECT_EQ(driver.Seen()[5], "销货单打印: 此方案名已存在！是否将原来的方案替换为此方案?");
  // The answer holds the name, the field list passed in and whether an existing scheme is to be
  // replaced.
  EXPECT_EQ(VarToStr(answer[0]), "月底");
  EXPECT_EQ(VarToStr(answer[1]), Fields);
  EXPECT_TRUE(answer[2].AsBoolean());
}

TEST_F(GeneConditionTest, CancelAnswersThreeEmptyTextsAndLeavesTheRules) {
  TScriptedModalDriver driver;
  driver.Type("edConName", "新方案").Click("spDate_B").Click("btnCancel");
  const TModalDriverScope scope(driver);
  const Variant answer = ShowGeneCondition(Form, Fields);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(VarToStr(answer[i]), "") << i;
  // The spDate_B click was already written to rule 0, and cancelling does not take it back; all
  // four rules remain.
  EXPECT_EQ(Form->Rules[0], Rule("0|sp04|Y|0|0|0|0|N|0|0|0|0|D"));
  EXPECT_EQ(Form->Rules.Count(), 4);
}

TEST_F(GeneConditionTest, ANewNameClosesWithoutReplacing) {
  TScriptedModalDriver driver;
  driver.Type("edConName", "新方案").Click("btnOk");
  const TModalDriverScope scope(driver);
  const Variant answer = ShowGeneCondition(Form, Fields);
  EXPECT_EQ(VarToStr(answer[0]), "新方案");
  EXPECT_FALSE(answer[2].AsBoolean());
  // Only the typing and the click are seen, because a new name raises no message box.
  EXPECT_EQ(driver.Seen().size(), 2u);
}

}  // namespace
