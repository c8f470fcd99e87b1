/*
 * Tests the condition form TfrmCondGene. They cover date masks and normalisation for each company
 * date format, condition counting and collection into three arrays, and panel and look-up values.
 * They also cover date-field exit checks that pass on to handlers a form had before,
 * required-control marks, and page and focus moves. ConditionsTest builds the form with a host
 * session whose messages echo their codes, and records every dialog. CollectTest adds a form that
 * fills its own fields and values. SavedValuesTest adds an application server that captures what
 * InsertConTable is sent, so saved condition texts can be compared and then restored into a new
 * form.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "ExtPage.h"
#include "F2Button.h"
#include "FakeHostObjects.h"
#include "LibStrs.h"
#include "Mask.h"
#include "ModalDriver.h"
#include "SelectPnl.h"
#include "StdCtrls.h"
#include "TestGeneForm.h"
#include "VarArray.h"

namespace {

// The condition form of module "TESTGN", its options set up as
// initialisation does, with a session whose messages show their arguments.
class ConditionsTest : public ::testing::Test {
protected:
  ConditionsTest() {
    // The message text is the type and code followed by format slots: three for type "W", one
    // otherwise. Dialog texts therefore show the filled arguments, for example
    // "W000003:选择条件文字|3|2".
    Session->On("GetMessage", [](TVarArgs& a) {
      const std::string type = VarToStr(a[0].Value());
      return Variant(type + VarToStr(a[1].Value()) + (type == "W" ? ":%s|%d|%d" : ":%s"));
    });
    Form = CreateForm<TfrmCondGene>(nullptr);
    // Set up in the order initialisation uses: session, module path, system settings and base
    // count first, then SetupOptions, then RecordControls.
    Form->FSession = Variant(Session);
    Form->SetModulePath("/opt/erp/TESTGNC.so");
    // Starts empty; DateFormat below writes the date format type as Sys001 and the separator as
    // Sys002.
    Form->SysSettings = std::make_unique<TStringList>();
    Form->BaseConditionCount = 1;
    Form->SetupOptions();
    Form->RecordControls();
  }
  ~ConditionsTest() override {
    Form->Free();
    // Lets messages queued while freeing the form run before the fixture is gone.
    Application->ProcessMessages();
  }
  void DateFormat(int Type, const std::string& Separator = "/") {
    Form->SysSettings->SetValues("Sys001", std::to_string(Type));
    Form->SysSettings->SetValues("Sys002", Separator);
  }
  std::vector<std::string> DialogTexts() const {
    // Texts of the recorded dialogs, in the order they were shown.
    std::vector<std::string> texts;
    for (const auto& seen : Dialogs.Seen) texts.push_back(seen.Text);
    return texts;
  }

  std::shared_ptr<TFakeHostObject> Session = std::make_shared<TFakeHostObject>();
  TDialogRecorder Dialogs;
  TfrmCondGene* Form = nullptr;
};

TEST_F(ConditionsTest, MasksBlankTextsAndNormalisationForEveryFormatType) {
  // Each row gives a format type, its date and year-month masks, their blank texts, and a shown
  // date and year-month with their YYYYMMDD and YYYYMM forms.
  struct TCase {
    int Type;
    const char *Mask, *YearMonth, *Empty, *EmptyMonth, *Shown, *Normal, *ShownMonth, *NormalMonth;
  };
  // Types 2 and 3 share masks but read day and month in opposite order: "10/03/2000" and
  // "03/10/2000" both give 20001003. Types 4 and 5 shift the year by 1911, so 89 gives 2000 and
  // 093 gives 2004.
  const TCase cases[] = {
      {1, "9999/99/99;1; ", "9999/99;1; ", "    /  /  ", "    /  ", "2024/01/31", "20240131", "2024/03", "202403"},
      {2, "99/99/9999;1; ", "99/9999;1; ", "  /  /    ", "  /    ", "10/03/2000", "20001003", "03/2004", "200403"},
      {3, "99/99/9999;1; ", "99/9999;1; ", "  /  /    ", "  /    ", "03/10/2000", "20001003", "03/2004", "200403"},
      {4, "99/99/99;1; ", "99/99;1; ", "  /  /  ", "  /  ", "89/10/03", "20001003", "93/03", "200403"},
      {5, "999/99/99;1; ", "999/99;1; ", "   /  /  ", "   /  ", "093/03/05", "20040305", "093/03", "200403"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Type);
    DateFormat(c.Type);
    EXPECT_EQ(Form->DateMask(), c.Mask);
    EXPECT_EQ(Form->YearMonthMask(), c.YearMonth);
    EXPECT_EQ(Form->EmptyDate(), c.Empty);
    EXPECT_EQ(Form->EmptyYearMonth(), c.EmptyMonth);
    EXPECT_EQ(Form->NormalizeDate(c.Shown), c.Normal);
    // A blank mask text, even with spaces around it, normalises to the empty string.
    EXPECT_EQ(Form->NormalizeDate(std::string(" ") + c.Empty + " "), "");
    EXPECT_EQ(Form->NormalizeYearMonth(c.ShownMonth), c.NormalMonth);
    EXPECT_EQ(Form->NormalizeYearMonth(c.EmptyMonth), "");
  }
  DateFormat(1, "-");
  // Single-digit month and day are padded with zeros: 1 and 5 become 01 and 05.
  EXPECT_EQ(Form->NormalizeDate("2024-1-5"), "20240105");
  // Texts that are not three numbers come back as they are.
  for (const char* text : {"2024-01", "2024-01-3x", "2024-01-31-5", "abc"}) EXPECT_EQ(Form->NormalizeDate(text), text);
  // Month 00 is not a month, so the text comes back unchanged.
  EXPECT_EQ(Form->NormalizeYearMonth("2024-00"), "2024-00");
}

TEST_F(ConditionsTest, ConditionCountIsTheFormsCountPlusTheBases) {
  // Each call replaces the count rather than adding to it: after 3, 4, 3 the count is 3 plus the
  // one base condition, 4.
  for (int n : {3, 4, 3}) Form->SetConditionCount(n);
  EXPECT_EQ(Form->ConditionCount, 3 + Form->BaseConditionCount);
}

// A form whose own conditions come from a test's fill.
class TFillingForm : public TfrmCondGene {
public:
  using TfrmCondGene::TfrmCondGene;
  // After the base fill, names TC001 onward go into indexes 1 to FilledFields. ShortFields then
  // cuts the array to high bound 1 so it is shorter than the condition count.
  bool FillConditionFields(Variant& Fields, int Offset) override {
    if (!TfrmCondGene::FillConditionFields(Fields, Offset)) return false;
    for (int i = 1; i <= FilledFields; ++i) Fields[i] = "TC00" + std::to_string(i);
    if (ShortFields) VarArrayRedim(Fields, 1);
    return true;
  }
  bool FillConditionValues(Variant& Values, int Offset) override {
    if (!TfrmCondGene::FillConditionValues(Values, Offset)) return false;
    // The range panel's value goes to index 1, the date range to index 2; the print date follows
    // at the last index.
    PutPanelValue(spRange, Values, 1);
    PutDateRange(spDate->edBegin->Text(), spDate->edFinal->Text(), 2, Values);
    return true;
  }
  int FilledFields = 2;
  bool ShortFields = false;
};

class CollectTest : public ConditionsTest {
protected:
  CollectTest() {
    Filling = CreateForm<TFillingForm>(nullptr);
    Filling->FSession = Variant(Session);
    Filling->SetModulePath("/opt/erp/TESTGNC.so");
    Filling->BaseConditionCount = 1;
    Filling->SetupOptions();
    // Two own conditions plus one base make three, which the header's count at c[0][3] must show.
    Filling->SetConditionCount(2);
  }
  ~CollectTest() override { Filling->Free(); }
  TFillingForm* Filling = nullptr;
};

TEST_F(CollectTest, ThreeArraysWithTheBasesPrintDateLast) {
  Filling->ProgramCode = "TESTGN";
  Filling->CompanyCode = "DEMOA";
  Filling->edPrintDate->SetText("2024/03/05");
  Filling->spRange->edBegin->SetText("A01");
  Filling->spRange->edFinal->SetText("A09");
  Filling->spDate->edBegin->SetText("2024/01/31");
  Filling->spDate->edFinal->SetText("2024/01/01");
  ASSERT_TRUE(Filling->CollectConditions());
  // c[0] is the header (program code, count, company, "R" at 9), c[1] the field names, c[2] the
  // values. A range value holds RangeMarker at 0, its begin at 1 and its end at 2.
  const Variant& c = Filling->Conditions;
  EXPECT_EQ(VarToStr(c[0][1]), "TESTGN");
  EXPECT_EQ(c[0][3], Variant(3));
  EXPECT_EQ(VarToStr(c[0][4]), "DEMOA");
  EXPECT_EQ(VarToStr(c[0][9]), "R");
  EXPECT_EQ(VarToStr(c[1][1]), "TC001");
  EXPECT_EQ(VarToStr(c[1][3][1]), "edPrintDate");
  EXPECT_EQ(VarToStr(c[2][1][0]), RangeMarker);
  EXPECT_EQ(VarToStr(c[2][1][2]), "A09");
  // A reversed date range is put in order.
  EXPECT_EQ(VarToStr(c[2][2][1]), "20240101");
  EXPECT_EQ(VarToStr(c[2][2][2]), "20240131");
  EXPECT_EQ(VarToStr(c[2][3]), "20240305");
  EXPECT_TRUE(Dialogs.Seen.empty());

  Filling->edPrintDate->SetText("2024/03/");  // half a date counts as none
  ASSERT_TRUE(Filling->CollectConditions());
  EXPECT_EQ(VarToStr(Filling->Conditions[2][3]), "");
}

TEST_F(CollectTest, ShortOrPartlyEmptyArraysAreNamedInAWarning) {
  Filling->FilledFields = 1;
  // Field 2 of 3 left unfilled gives warning W000003 with 3 and 2.
  EXPECT_FALSE(Filling->CollectConditions());
  Filling->FilledFields = 2;
  Filling->ShortFields = true;
  // The array cut to high bound 1 gives W000002 with 3 and 1.
  EXPECT_FALSE(Filling->CollectConditions());
  Filling->EnvCount = 0;
  // EnvCount zero gives I000003 with no arguments. After any failure, Conditions is left empty.
  EXPECT_FALSE(Filling->CollectConditions());
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"W000003:选择条件文字|3|2", "W000002:选择条件文字|3|1",
                                                     "I000003:"}));
  EXPECT_TRUE(VarIsEmpty(Filling->Conditions));
}

TEST_F(ConditionsTest, PanelValuesAsRangesListsAndPlainEntries) {
  Variant values = VarArrayCreate({1, 3}, varVariant);
  Form->spList->ListBox->AddRow({"220-001", "甲"});
  Form->spList->ListBox->AddRow({"220-002", "乙"});
  // A list value is an array holding ListMarker at 0, then one row per index from 1. Each row
  // holds its key at 0 and its caption at 1, so index 2 holds the second row.
  Form->PutPanelValue(Form->spList, values, 1);
  EXPECT_EQ(VarToStr(values[1][0]), ListMarker);
  EXPECT_EQ(VarToStr(values[1][2][0]), "220-002");
  EXPECT_EQ(VarToStr(values[1][2][1]), "乙");

  // Masks and separators are taken out; list captions keep literals typed.
  Form->spRange->SetEditMask("999-999;0;_");
  Form->spRange->edBegin->SetText("220001");
  Form->spRange->edFinal->SetText("220009");
  Form->PutPanelCondition(Form->spRange, values, "-", 2);
  EXPECT_EQ(VarToStr(values[2][1]), "220001");
  EXPECT_EQ(VarToStr(values[2][2]), "220009");
  Form->spList->SetEditMask("999-999;0;_");
  Form->PutPanelCondition(Form->spList, values, "-", 3);
  EXPECT_EQ(VarToStr(values[3][1][0]), "220001");
  // Index -1 makes the panel's value the whole of values instead of one element, so its high bound
  // drops from 3.
  Form->PutPanelCondition(Form->spChoiceEdit, values, "-", -1);
  EXPECT_EQ(VarArrayHighBound(values, 1), 2);  // the whole array replaced
}

TEST_F(ConditionsTest, LookupAnswersFillTheRangeEditOrTheList) {
  // Each answer row is joined with the separator after space padding, as the expected texts show.
  // The range edit gets the first row; the list gets one item per row.
  const Variant answer = VarArrayOf({VarArrayOf({"220", "20240301001"}), VarArrayOf({"21", "9"})});
  Form->FillPanelFromAnswer(Form->spChoiceEdit->edFinal, answer, "-");
  EXPECT_EQ(Form->spChoiceEdit->edFinal->Text(), "220 -20240301001");
  Form->FillPanelFromAnswer(Form->spList->ListBox, answer, "-");
  ASSERT_EQ(Form->spList->Items()->Count(), 2);
  EXPECT_EQ(Form->spList->Items()->Item(1)->Caption(), "21  -9          ");
}

// A handler a concrete form had on a control before the base hooked it.
struct TOwnHandler : TObject {
  void Handle(TObject*) { ++Calls; }
  int Calls = 0;
};

TEST_F(ConditionsTest, DateFieldsCheckOnLeavingAndChainToTheOwnHandler) {
  TOwnHandler own;
  Form->edMask->OnExit = TNotifyEvent(&own, &TOwnHandler::Handle);
  Form->SetDateFields("edMask , spDate");
  // The list is kept as given, and edPrintDate is added at the end.
  EXPECT_EQ(Form->DateFields, "edMask , spDate,edPrintDate");
  EXPECT_EQ(Form->spDate->ValueType(), vt_Date);
  EXPECT_EQ(Form->spDate->DateType(), dt_YYYYMMDD);

  // Entering a date edit gives it the date mask of the current format type.
  Form->edMask->OnEnter(Form->edMask);
  EXPECT_EQ(Form->edMask->EditMask(), "9999/99/99;1; ");
  Form->edMask->SetText("2024/02/30");
  // February 30 is refused: ExitFailed is set, message E;000005 is queued, and the own handler is
  // not reached.
  Form->edMask->OnExit(Form->edMask);
  EXPECT_TRUE(Form->ExitFailed);
  EXPECT_EQ(own.Calls, 0);
  EXPECT_EQ(Form->MessageCodes, "E;000005; ");
  // 2024 is a leap year, so February 29 passes and the own handler runs once.
  Form->edMask->SetText("2024/02/29");
  Form->edMask->OnExit(Form->edMask);
  EXPECT_FALSE(Form->ExitFailed);
  EXPECT_EQ(own.Calls, 1);

  Form->spDate->OnEnter(Form->spDate);
  EXPECT_EQ(Form->spDate->EditMask(), "9999/99/99;1; ");
  Form->spDate->edFinal->SetText("2024/13/01");
  Form->spDate->OnExit(Form->spDate);
  EXPECT_TRUE(Form->ExitFailed);

  // A new list hands the old controls their own handlers back.
  Form->SetDateFields("edPrintDate");
  EXPECT_EQ(Form->DateFields, "edPrintDate");
  Form->edMask->OnExit(Form->edMask);
  EXPECT_EQ(own.Calls, 2);
  // spDate had no handler of its own, so unhooking leaves its OnExit unassigned.
  EXPECT_FALSE(Form->spDate->OnExit.Assigned());
}

TEST_F(ConditionsTest, PlainEditsGetABlankDateAndOtherControlsAreRefused) {
  auto* edit = new TEdit(Form);
  edit->SetParent(Form->tsOption1);
  // An empty plain edit is given the blank date text of the format.
  EXPECT_TRUE(Form->CheckDateControl(edit, true));
  EXPECT_EQ(edit->Text(), "    /  /  ");
  edit->SetText("2024/05/06");
  EXPECT_TRUE(Form->CheckDateControl(edit, true));
  EXPECT_EQ(edit->Text(), "2024/05/06");  // a typed date stays
  EXPECT_FALSE(Form->CheckYearMonthControl(edit, false));  // not a year-month

  // Controls other than select panels, masked edits and edits are refused, and a dialog lists the
  // three accepted classes.
  EXPECT_FALSE(Form->CheckDateControl(Form->memNotes, false));
  EXPECT_FALSE(Form->CheckYearMonthControl(Form->chkOpen, true));
  ASSERT_GE(Dialogs.Seen.size(), 2u);
  EXPECT_EQ(Dialogs.Seen[Dialogs.Seen.size() - 2].Text,
            "判断日期的函数第一个参数错误, 只能传下列三种物件:\rTSelectPanel, TMaskedit, TEdit");
  EXPECT_EQ(Dialogs.Seen.back().Text, "判断年月的函数第一个参数错误, 只能传下列三种物件:\rTSelectPanel, TMaskedit, TEdit");
}

TEST_F(ConditionsTest, PageChangeIsRefusedWhileTheDateBeingLeftIsWrong) {
  Form->Show();
  Form->SetDateFields("edMask");
  Form->edMask->SetFocus();
  Form->edMask->SetText("2024/02/30");
  // With a wrong date in the edit being left, the page stays and the focus stays on the edit.
  Form->pgOption->SelectNextPage(true);
  EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsOption1);
  EXPECT_EQ(Form->ActiveControl(), Form->edMask);
  Form->edMask->SetText("2024/02/28");
  Form->pgOption->SelectNextPage(true);
  EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsOption2);

  // Inside a date panel the panel's check decides.
  Form->pgOption->SetActivePage(Form->tsOption1);
  Form->SetDateFields("spDate");
  Form->spDate->edFinal->SetFocus();
  Form->spDate->edFinal->SetText("2024/13/01");
  Form->pgOption->SelectNextPage(true);
  EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsOption1);
  EXPECT_EQ(Form->ActiveControl(), Form->spDate->edFinal);
}

TEST_F(ConditionsTest, RequiredMarksColourTheChosenPartsAndAreUndone) {
  const TColor before = Form->edMask->Color();
  // Each entry reads name;flag;part: part 2 marks only a range panel's end edit, part 0 the whole
  // control. Unknown names are skipped.
  Form->MarkRequired("spRange;Y;2,edMask;Y;0,nothere;Y;0");
  EXPECT_EQ(Form->edMask->Color(), static_cast<TColor>(0xAFFFFF));
  EXPECT_EQ(Form->spRange->edFinal->Color(), static_cast<TColor>(0xAFFFFF));
  EXPECT_NE(Form->spRange->edBegin->Color(), static_cast<TColor>(0xAFFFFF));
  EXPECT_EQ(Form->RequiredColors, "spRange;Y;2,edMask;Y;0,nothere;Y;0");
  // A new list first gives back the colours of the old marks.
  Form->MarkRequired("spList;Y;0");
  EXPECT_EQ(Form->edMask->Color(), before);
  EXPECT_EQ(Form->spRange->edFinal->Color(), before);
  EXPECT_EQ(Form->spList->ListBox->Color(), static_cast<TColor>(0xAFFFFF));
}

TEST_F(ConditionsTest, RequiredCheckSkipsEntriesFlaggedNOrByNumber) {
  Form->Show();
  Form->pgOption->SetActivePage(Form->tsOption2);
  // CheckRequired returns true when something required is empty. Entries flagged N in either case,
  // entries without a part, and unknown names are never checked.
  for (const char* entry : {"spRange;N;0", "spRange;n;0", "spRange;1", "nothere;Y;0"})
    EXPECT_FALSE(Form->CheckRequired(entry)) << entry;
  EXPECT_TRUE(Dialogs.Seen.empty());
  // The empty range is reported with E;000037, and the form shows its page and focuses its begin
  // edit.
  EXPECT_TRUE(Form->CheckRequired("spRange;Y;0"));
  EXPECT_EQ(Form->MessageCodes, "E;000037; ");
  EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsOption1);
  EXPECT_EQ(Form->ActiveControl(), Form->spRange->edBegin);

  Form->spRange->edBegin->SetText("A");
  EXPECT_TRUE(Form->CheckRequired("spRange;Y;0"));  // the end is empty
  Form->spRange->edFinal->SetText("B");
  Form->edMask->SetText("AB-123");
  // An unchecked check box does not count as empty.
  EXPECT_FALSE(Form->CheckRequired("spRange;Y;0,edMask;Y;0,chkOpen;Y;0"));
  Form->edMask->SetText("");  // only the literals of the mask
  EXPECT_TRUE(Form->CheckRequired("edMask;Y;0"));
  EXPECT_TRUE(Form->CheckRequired("spList;Y;0"));
  EXPECT_EQ(Form->ActiveControl(), Form->spList->ListBox);
}

TEST_F(ConditionsTest, OkRunsItsOwnHandlerOnlyWhenRequiredControlsAreFilled) {
  TOwnHandler ok;
  // MarkRequired hooks btnOk, so its own click handler runs only after the required check passes.
  Form->btnOk->OnClick = TNotifyEvent(&ok, &TOwnHandler::Handle);
  Form->Show();
  Form->MarkRequired("edMask;Y;0");
  Form->MarkRequired("edMask;Y;0");  // hooked once, not onto itself
  Form->btnOk->Click();
  EXPECT_TRUE(Form->ExitFailed);
  EXPECT_EQ(ok.Calls, 0);
  Form->edMask->SetText("AB-123");
  Form->btnOk->Click();
  EXPECT_FALSE(Form->ExitFailed);
  EXPECT_EQ(ok.Calls, 1);
}

TEST_F(ConditionsTest, PeriodButtonChecksOnlyWhileDownAndHidesTheLastTab) {
  auto* period = new TSpeedButton(Form);
  period->SetName("btnPeriod");
  period->SetParent(Form->Panel1);
  period->SetGroupIndex(1);
  period->SetAllowAllUp(true);
  TOwnHandler clicks;
  period->OnClick = TNotifyEvent(&clicks, &TOwnHandler::Handle);
  Form->Show();
  Form->MarkRequired("edMask;Y;0");
  // While the button is up, the click goes straight to its own handler.
  period->OnClick(period);  // up: no check
  EXPECT_EQ(clicks.Calls, 1);
  period->SetDown(true);
  // While down with a required control empty, the own handler is skipped, the button is put back
  // up and the second tab is hidden.
  period->OnClick(period);
  EXPECT_EQ(clicks.Calls, 1);
  EXPECT_FALSE(period->Down());
  EXPECT_FALSE(Form->tsOption2->TabVisible());
}

// The application server's InsertConTable, answering Answer.
class SavedValuesTest : public ConditionsTest {
protected:
  SavedValuesTest() {
    // An empty Answer is taken as success; any other answer is the server's error text.
    Server->On("InsertConTable", [this](TVarArgs& a) {
      Sent = a[0].Value();
      return Variant::OleStr(Answer);
    });
    Form->AppServer = Variant(Server);
    Form->UserCode = "U003";
    Form->ProgramCode = "TESTGN";
  }
  ~SavedValuesTest() override { Server->Calls.clear(); }
  std::string SavedText(const std::string& List) {
    // Saves under the name 方案 with the flag on and returns the text sent, element 5 of
    // InsertConTable's array.
    EXPECT_TRUE(Form->SaveConditionValues(List, "方案", true)) << Form->MessageTexts;
    return VarToStr(Sent[5]);
  }
  void FillEveryControl() {
    Form->spRange->edBegin->SetText("A01");
    Form->spRange->edFinal->SetText("A09");
    Form->spList->ListBox->AddRow({"L1", "一"});
    Form->spChoiceEdit->edBegin->SetText("X1");
    Form->spChoiceList->ListBox->AddRow({"A", "x"});
    Form->spChoiceList->ListBox->AddRow({"B", "y"});
    Form->edMask->SetText("AB-123");
    Form->cboKind->SetItemIndex(2);
    Form->chkOpen->SetChecked(true);
    Form->rg01->SetItemIndex(1);
    Form->memNotes->SetText("第一行\r\nline 2");
  }

  std::shared_ptr<TFakeHostObject> Server = std::make_shared<TFakeHostObject>();
  Variant Sent;
  std::string Answer;
};

TEST_F(SavedValuesTest, OneLinePerEntryAndTheSevenElements) {
  FillEveryControl();
  const std::string text = SavedText(std::string(TfrmCondGene::AllEntries) + "nodot;nothere.Text;");
  // Lines are split by CRLF, one per entry. Panel lines give the style, then parts split by \x03;
  // list rows are key \x01 caption \x04; choice panels first say whether their range is active.
  // The memo's CRLF becomes LF so it stays one line. Entries without a dot or naming no control
  // give empty lines.
  EXPECT_EQ(text,
            "sp_Range\x03" "A01\x03" "A09\r\n"
            "sp_Discrete\x03" "L1\x01一\x04\r\n"
            "sp_UserChoice\x03True\x03X1\x03\r\n"
            "sp_UserChoice\x03" "False\x03" "A\x01x\x04" "B\x01y\x04\r\n"
            "sp_Range\x03\x03\r\n"
            "AB-123\r\n2\r\nTrue\r\n1\r\n第一行\nline 2\r\n\r\n\r\n");
  // Seven elements: name, user, an 8-character value, program, entry list, text and flag.
  ASSERT_EQ(VarArrayHighBound(Sent, 1), 6);
  EXPECT_EQ(VarToStr(Sent[0]), "方案");
  EXPECT_EQ(VarToStr(Sent[1]), "U003");
  EXPECT_EQ(VarToStr(Sent[2]).size(), 8u);
  EXPECT_EQ(VarToStr(Sent[3]), "TESTGN");
  EXPECT_EQ(VarToStr(Sent[4]), std::string(TfrmCondGene::AllEntries) + "nodot;nothere.Text;");
  EXPECT_TRUE(Sent[6].AsBoolean());

  Answer = "方案[方案]已经存在";
  // The server's text makes the save fail and is added to MessageTexts. Without an AppServer the
  // save fails too.
  EXPECT_FALSE(Form->SaveConditionValues("edMask.Text;", "方案", false));
  EXPECT_NE(Form->MessageTexts.find(Answer), std::string::npos);
  Form->AppServer = Unassigned();
  EXPECT_FALSE(Form->SaveConditionValues("edMask.Text;", "方案", false));
}

TEST_F(SavedValuesTest, DateControlsKeepTheDatesTheirRulesGive) {
  Form->SetDateFields("spDate,edMask");
  Form->edMask->SetEditMask(Form->DateMask());
  Form->spDate->edBegin->SetText("2024/03/15");
  Form->spDate->edFinal->SetText("2024/03/31");
  Form->edMask->SetText("2024/03/15");
  // Date controls are saved as YYYYMMDD, not as shown.
  EXPECT_EQ(SavedText("spDate.Style;edMask.Text;"), "sp_Range\x03" "20240315\x03" "20240331\r\n20240315\r\n");
  // Begin: last day of the next month; end: no rule; the edit has no entry.
  Form->DateRules->Add("0\x03spDate\x03Y\x03" "1\x03" "1\x03" "2\x03" "0\x03N\x03" "0\x03" "0\x03" "0\x03" "0");
  // With the rule, the begin 2024/03/15 is saved as 20240430 while the end keeps 20240331.
  EXPECT_EQ(SavedText("spDate.Style;edMask.Text;"), "sp_Range\x03" "20240430\x03" "20240331\r\n\r\n");
}

TEST_F(SavedValuesTest, RestoreGivesBackEveryValueInStep) {
  FillEveryControl();
  const std::string list = std::string("nodot;") + TfrmCondGene::AllEntries;
  const std::string text = SavedText(list);
  auto* fresh = CreateForm<TfrmCondGene>(nullptr);
  // Restoring into a new form must rebuild every control from the text alone.
  ASSERT_TRUE(fresh->RestoreConditionValues(list, text)) << fresh->MessageTexts;
  EXPECT_EQ(fresh->spRange->edFinal->Text(), "A09");
  ASSERT_EQ(fresh->spList->Items()->Count(), 1);
  EXPECT_EQ(fresh->spList->Items()->Item(0)->SubItems()->Strings(0), "一");
  EXPECT_TRUE(fresh->spChoiceEdit->IsRangeActive());
  EXPECT_EQ(fresh->spChoiceEdit->edBegin->Text(), "X1");
  EXPECT_FALSE(fresh->spChoiceList->IsRangeActive());
  EXPECT_EQ(fresh->spChoiceList->Items()->Count(), 2);
  EXPECT_EQ(fresh->edMask->Text(), "AB-123");
  EXPECT_EQ(fresh->cboKind->ItemIndex(), 2);
  EXPECT_TRUE(fresh->chkOpen->Checked());
  EXPECT_EQ(fresh->rg01->ItemIndex(), 1);
  // The memo's LF comes back as CRLF.
  EXPECT_EQ(fresh->memNotes->Text(), "第一行\r\nline 2");
  // Plain controls are recorded as name=value, in entry order, with the value as saved.
  EXPECT_EQ(fresh->Restored, (std::vector<std::string>{"edMask=AB-123", "cboKind=2", "chkOpen=True", "rg01=1",
                                                       "memNotes=第一行\nline 2"}));
  fresh->Free();
}

TEST_F(SavedValuesTest, BadLinesCostOnlyTheirOwnControl) {
  struct TCase {
    const char* Name;
    std::string List, Text;
    bool Result;
  };
  const std::string tail = "edMask.Text;rg01.ItemIndex;";
  const std::string good = "AB-123\r\n2\r\n";
  // An unknown style is skipped without failing. Malformed lists, missing fields, bad numbers, bad
  // enumerations and a line count that differs from the entry count all return false.
  const TCase cases[] = {
      {"unknown style", "spList.Style;" + tail, "sp_Other\x03L9\x04\r\n" + good, true},
      {"list without its end", "spList.Style;" + tail, "sp_Discrete\x03L9\x01x\r\n" + good, false},
      {"row without its key", "spList.Style;" + tail, "sp_Discrete\x03\x01x\x04\r\n" + good, false},
      {"no list field", "spChoiceList.Style;" + tail, "sp_UserChoice\x03" "False\r\n" + good, false},
      {"index that is no number", "cboKind.ItemIndex;" + tail, "x\r\n" + good, false},
      {"unknown enumeration", "chkOpen.Checked;" + tail, "Maybe\r\n" + good, false},
      {"more lines than entries", tail, good + "extra\r\n", false},
      {"fewer lines than entries", tail + "chkOpen.Checked;", good, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Form->spList->ListBox->ClearAllRows();
    Form->spList->ListBox->AddRow({"L1"});
    Form->spChoiceList->ListBox->ClearAllRows();
    Form->spChoiceList->ListBox->AddRow({"C1"});
    Form->edMask->SetText("");
    Form->rg01->SetItemIndex(0);
    EXPECT_EQ(Form->RestoreConditionValues(c.List, c.Text), c.Result);
    // Whatever the case, the valid lines for edMask and rg01 are still applied.
    EXPECT_EQ(Form->edMask->Text(), "AB-123");
    EXPECT_EQ(Form->rg01->ItemIndex(), 2);
    // A list that does not parse leaves the rows it had.
    EXPECT_EQ(Form->spList->Items()->Item(0)->Caption(), "L1");
    EXPECT_EQ(Form->spChoiceList->Items()->Item(0)->Caption(), "C1");
  }
}

TEST_F(SavedValuesTest, DateLinesComeBackInTheCompanysFormat) {
  DateFormat(5, "-");
  Form->SetDateFields("spDate,edMask");
  ASSERT_TRUE(Form->RestoreConditionValues("spDate.Style;edMask.Text;", "sp_Range\x03" "20240305\x03\r\n20240101\r\n"));
  EXPECT_EQ(Form->spDate->EditMask(), "999-99-99;1; ");
  // Restored dates are shown in the company format: with type 5, 20240305 becomes 113-03-05.
  EXPECT_EQ(Form->spDate->edBegin->Text(), "113-03-05");
  EXPECT_EQ(Form->edMask->Text(), "113-01-01");
}

TEST_F(ConditionsTest, LookUpButtonsOfEveryLayoutAreFlat) { EXPECT_TRUE(Form->btnExtra->Flat()); }

TEST_F(ConditionsTest, PickDateAsksTheHostsPickerAndKeepsTheTextWithoutAnAnswer) {
  // Without a look-up window the text comes back as given.
  EXPECT_EQ(Form->PickDate("2024/03/05"), "2024/03/05");  // no look-up window
  std::string answer = "20240401";
  auto window = std::make_shared<TFakeHostObject>();
  window->On("ShowInputDay", [&answer](TVarArgs&) { return Variant(answer); });
  Form->FLookupObject = Variant(window);
  Form->DataSource = "DEMO";
  DateFormat(4);
  EXPECT_EQ(Form->PickDate("20240305"), "113/04/01");
  ASSERT_EQ(window->Calls.size(), 1u);
  // ShowInputDay gets one array: a true flag, the date as YYYYMMDD and the data source. Its answer
  // 20240401 is shown in format 4 as 113/04/01.
  const Variant args = window->Calls[0].Args[0];
  EXPECT_TRUE(args[0].AsBoolean());
  EXPECT_EQ(VarToStr(args[1]), "20240305");
  EXPECT_EQ(VarToStr(args[2]), "DEMO");
  answer.clear();
  // An empty answer keeps the typed text.
  EXPECT_EQ(Form->PickDate("113/03/05"), "113/03/05");
  EXPECT_EQ(VarToStr(window->Calls[1].Args[0][1]).size(), 8u);  // today
}

TEST_F(ConditionsTest, PanelsTakeTheFocusThroughTheirActiveSideAndEndThePage) {
  Form->PageEndControls = std::make_unique<std::vector<TControl*>>();
  Form->PageEndControls->push_back(Form->spRange);
  Form->Show();
  EXPECT_EQ(Form->ActiveControl(), Form->spRange->edBegin);
  // Return in a range panel's begin edit moves within the panel; only its end edit ends the page.
  SendKeyStroke(*Form->spRange->edBegin, VK_RETURN);  // the first edit does not end the page
  EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsOption1);
  Form->spRange->edFinal->SetFocus();
  SendKeyStroke(*Form->spRange->edFinal, VK_RETURN);
  EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsOption2);

  Form->spRange->SetEnabled(false);
  Form->pgOption->SetActivePage(Form->tsOption1);
  Form->pgOptionChange(Form->pgOption);
  // The disabled range panel is passed over, so the page change focuses the list's ListBox.
  EXPECT_EQ(Form->ActiveControl(), Form->spList->ListBox);
  Form->PageEndControls->push_back(Form->spList);
  SendKeyStroke(*Form->spList->ListBox, VK_RETURN);
  EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsOption2);
}

}  // namespace
