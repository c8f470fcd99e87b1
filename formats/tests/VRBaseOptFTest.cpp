/*
 * Drives the report option form through a test subclass whose layout puts one condition control of
 * each kind on the first page. A fixture makes a temporary installation and points the application
 * server at a demo SQLite profile through environment variables. It also answers the host's
 * CheckValue calls with a company row and a format row. The tests cover initialisation under
 * rights and settings, client profile values, send-way conditions, the format-name length limit,
 * the designer form and showing the form. They also cover the query helpers: the setter of each
 * SQL part, AND conditions, finishing the WHERE clause and rewriting queries with data limits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BtChkBox.h"
#include "Buttons.h"
#include "Colors.h"
#include "ComCtrls.h"
#include "EnvFixture.h"
#include "ExtCtrls.h"
#include "ExtPage.h"
#include "F2Button.h"
#include "FakeHostObjects.h"
#include "FormLayouts.h"
#include "ReportInstallation.h"
#include "SelectPnl.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "TypInfo.h"
#include "VRBaseFmtF.h"
#include "VRBaseOptF.h"
#include "VarArray.h"

namespace {

// A report option form of program KESR52 with a condition of each kind on
// its first page (and a hidden edit, a memo and an unnamed edit, which
// schemes do not save).
class TfrmOptTest : public TfrmVRBaseOpt {
  KESR_CLASS(TfrmOptTest, TfrmVRBaseOpt)
public:
  explicit TfrmOptTest(TComponent* AOwner) : TfrmVRBaseOpt(AOwner) {
    // The layout is applied for this class, so its controls exist before the unnamed edit is added
    // by code; that edit has no name a scheme could save.
    ApplyFormLayout(this, StaticClass());
    auto* unnamed = new TEdit(this);
    unnamed->SetParent(tsOption1);
  }
  // Both are filled from the layout by the names registered in StaticClass.
  TEdit* edNumber = nullptr;
  TSelectPanel* spOrders = nullptr;
  // As a report sets its format form class.
  void SetupOptions() override {
    TfrmVRBaseOpt::SetupOptions();
    SetFormatClass(nullptr);
  }
};

const TClass& TfrmOptTest::StaticClass() {
  // Only edNumber and spOrders are registered as fields; the other controls of the layout exist
  // only as components of the form.
  static const TClass Class = TClassBuilder<TfrmOptTest>("TfrmOptTest")
                                  .Field("edNumber", &TfrmOptTest::edNumber)
                                  .Field("spOrders", &TfrmOptTest::spOrders)
                                  .Build();
  return Class;
}

// The layout inherits frmKesr52, and InitParams compares characters 4 to 6 of the form name with
// the first three of the program code: Copy("frmKesr52", 4, 3) is "Kes", which matches "KESR52"
// case-blind.
const bool LayoutRegistered = RegisterFormLayout(TfrmOptTest::StaticClass(), R"(
inherited frmKesr52: TfrmOptTest
  inherited pgOption: TExtPageControl
    inherited tsOption1: TTabSheet
      object spOrders: TSelectPanel
        TabOrder = 0
      end
      object edNumber: TEdit
        TabOrder = 1
      end
      object edHidden: TEdit
        Visible = False
        TabOrder = 2
      end
      object cboKind: TComboBox
        TabOrder = 3
      end
      object chkOpen: TCheckBox
        TabOrder = 4
      end
      object chkBits: TBitCheckBox
        TabOrder = 5
      end
      object rgKind: TRadioGroup
        TabOrder = 6
      end
      object memNotes: TMemo
        TabOrder = 7
      end
    end
  end
end)");

// The demo database behind the in-process application server.
const std::string& ServerIni() {
  // These are static, so the folder and the ini file live for the whole test run and every fixture
  // shares one path.
  static TTempDir folder;
  static const std::string path = folder.Write(
      "OrvaneS.ini", "[DBE Setting]\r\nMainDBType=SQLITE\r\nMainDBName=erp.db\r\nMainSQLType=1\r\nDemoOrders=3\r\n");
  return path;
}

// An installation whose client profile names the in-process application
// server, and a host session whose counter and validator answer the form.
class OptionFormTest : public ::testing::Test {
protected:
  OptionFormTest() {
    // CheckValue answers through its fifth argument. CMSML gets a company row, and CMSMT gets a
    // format row ending in DefaultFormat unless that is empty; any other table, or an empty
    // default, returns false.
    Validator->On("CheckValue", [this](TVarArgs& a) {
      const std::string table = VarToStr(a[0].Value());
      if (table == "CMSML") a[4].Value() = VarArrayOf({"DEMOA", "示范公司"});
      else if (table == "CMSMT" && !DefaultFormat.empty())
        a[4].Value() = VarArrayOf({"KESR52", "1", "1", "1", "P", 1, "N", "N", "", "Y", "Y", "N", DefaultFormat});
      else return Variant(false);
      return Variant(true);
    });
  }
  ~OptionFormTest() override {
    // Tests that free the form themselves set Form to null so that it is not freed twice here.
    if (Form) Form->Free();
  }

  TfrmOptTest* NewForm() {
    // Form keeps the newest form so the destructor frees it.
    Form = CompleteForm(new TfrmOptTest(nullptr));
    return Form;
  }
  // The form as the controller initialises it for User.
  bool Initialise(const std::string& User) {
    NewForm();
    // The session, main table and module path are set before InitParams, which reads them. The .so
    // path takes the library branch, so SetModulePath does not run InitParams on its own.
    Form->FSession = Variant(Session);
    Form->MainTable = "COPTC";
    Form->SetModulePath(Install.Path() + "KESR52C.so");
    // The parameters are user, company, data source, host window 0 and the host table. Without the
    // fifth parameter, InitParams would show an error and post WM_CLOSE.
    return Form->InitParams(VarArrayOf({User, "DEMOA", "DEMO", 0, VarArrayOf({"A", "Y"})}));
  }

  TReportInstallation Install;
  // The guards hold the variables for the fixture's lifetime; code page 936 is not 950, so
  // FormCreate keeps the default date separator.
  TEnvGuard ServerConfig{"KESR_APPSERVER_INI", ServerIni().c_str()};
  TEnvGuard SystemCodePage{"KESR_CODEPAGE", "936"};
  TDialogRecorder Dialogs;
  TReportHost Host;
  std::shared_ptr<TFakeHostObject>& Session = Host.Session;
  std::shared_ptr<TFakeHostObject>& Validator = Host.Validator;
  std::vector<std::pair<std::string, std::string>>& Settings = Host.Settings;
  // This is the format name the CMSMT row reports; clearing it makes CheckValue fail for that
  // table.
  std::string DefaultFormat = "<New>";
  TfrmOptTest* Form = nullptr;
};

TEST_F(OptionFormTest, InitialisationConnectsReadsRightsCompanyAndDefaults) {
  // On failure, the form's collected message texts are printed.
  ASSERT_TRUE(Initialise("DS")) << Form->MessageTexts;
  EXPECT_EQ(Form->SQLType, 1);
  EXPECT_EQ(Form->RightsString, "YYYYYYYY");
  ASSERT_TRUE(VarIsArray(Form->PowerData));
  EXPECT_EQ(Form->CompanyInfo->Count(), 2);
  EXPECT_EQ(Form->CompanyInfo->Strings(1), "示范公司");
  EXPECT_TRUE(Form->btnDesign->Enabled());
  EXPECT_TRUE(Form->btnDelFormStype->Enabled());
  EXPECT_TRUE(Form->btnOk->Enabled());
  EXPECT_EQ(Form->cboFormStyleName->Text(), "<New>");
  EXPECT_EQ(Form->cboDateType->Items()->Count(), 5);
  EXPECT_EQ(Form->cboDateType->ItemIndex(), 0);
  EXPECT_EQ(Form->edPrintDate->Text(), FormatDateTime("yyyy/mm/dd", Date()));
  EXPECT_TRUE(Form->tsFEP->TabVisible());
  EXPECT_EQ(Form->cboSendStatus->ItemIndex(), 2);
  EXPECT_EQ(Form->BaseConditionCount, 2);
  EXPECT_EQ(Form->ConditionCount, 2);
  EXPECT_TRUE(Form->ApplyLimits);
  EXPECT_TRUE(Form->pnlCondition->Visible());
  // Only named, visible input controls appear, each with the property a scheme saves; the hidden
  // edit, the memo and the unnamed edit are left out.
  EXPECT_EQ(Form->SchemeControls,
            "spOrders.style;edNumber.text;cboKind.itemindex;chkOpen.checked;chkBits.checked;rgKind.itemindex;");
  EXPECT_TRUE(Dialogs.Seen.empty());
}

TEST_F(OptionFormTest, RightsSettingsAndAMissingDefaultShapeTheForm) {
  // The settings are given to the host before initialisation, so InitParams sees them.
  Settings.push_back({"Sys026", "2"});
  Settings.push_back({"Sys042", "N"});
  // An empty default makes CheckValue return false for CMSMT, so no format name is filled in.
  DefaultFormat.clear();
  // U003's group may print and preview, but neither design nor delete formats.
  ASSERT_TRUE(Initialise("U003")) << Form->MessageTexts;
  EXPECT_EQ(Form->RightsString, "YNNNNY");
  EXPECT_FALSE(Form->btnDesign->Enabled());
  EXPECT_FALSE(Form->btnDelFormStype->Enabled());
  EXPECT_TRUE(Form->btnOk->Enabled());
  EXPECT_TRUE(Form->btnPreview->Enabled());
  EXPECT_EQ(Form->cboDateType->Items()->Count(), 3);
  EXPECT_FALSE(Form->tsFEP->TabVisible());
  EXPECT_EQ(Form->cboFormStyleName->Text(), "");
}

TEST_F(OptionFormTest, ClientComponentsConfigureTheBuilder) {
  // Each case gives the client profile text, the expected builder data path and whether the SQL
  // builder is on.
  const struct {
    std::string Ini, Path;
    bool Builder;
  } cases[] = {
      {"", "", true},
      {"RTBuilderDataPath=  \r\nSQLBuilderEnabled=0\r\n", "", false},
      {"RTBuilderDataPath= RT \r\n", "RT/", true},
      {"RTBuilderDataPath=/srv/formats/\r\n", "/srv/formats/", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Ini);
    Install.ClientProfile(c.Ini);
    NewForm();
    // A relative path such as " RT " is trimmed, gets a trailing slash and is placed under the
    // installation folder, giving Install.Path() + "RT/". An absolute or blank path is kept as it
    // is.
    EXPECT_EQ(Form->RTBuilderDataPath, c.Path.empty() || c.Path[0] == '/' ? c.Path : Install.Path() + c.Path);
    EXPECT_EQ(Form->SQLBuilderEnabled, c.Builder);
    EXPECT_EQ(Form->ClientFolder, Install.Path());
    Form->Free();
    // Form is cleared so the fixture's destructor does not free this form again.
    Form = nullptr;
  }
}

TEST_F(OptionFormTest, SendWayNeedsATargetAndFillsTheSendStatus) {
  NewForm();
  Form->FSession = Variant(Session);
  Form->BaseConditionCount = 2;
  // Ways are separated by ';', and each way gives a name, a status field and a target field. FAX
  // has no target field, so its number must be typed.
  Form->SendWayDefs = "FAX,TC200,;EMAIL,TC201,MA006";
  Form->rgSendType->SetItemIndex(1);
  EXPECT_TRUE(Form->cboSendStatus->Enabled());
  EXPECT_EQ(Form->cboSendStatus->ItemIndex(), 1);
  Form->cboSendWay->SetItemIndex(0);
  Form->cboSendWayChange(nullptr);
  // FAX gives SendWay 2, and the edit for the number becomes enabled and highlighted.
  EXPECT_EQ(Form->SendWay, 2);
  EXPECT_EQ(Form->lblFaxEmail->Caption(), "Fax No");
  EXPECT_TRUE(Form->edtFaxEmailData->Enabled());
  EXPECT_EQ(Form->edtFaxEmailData->Color(), RGBColor(255, 255, 175));

  Variant values = VarArrayCreate({1, 2}, varVariant);
  // While the fax number is empty the fill fails: a dialog names the missing label, and the FEP
  // page becomes active.
  EXPECT_FALSE(Form->FillConditionValues(values, 0));
  ASSERT_EQ(Dialogs.Seen.size(), 1u);
  EXPECT_EQ(Dialogs.Seen[0].Text, "E000003:Fax No");
  EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsFEP);
  EXPECT_NE(Form->MessageTexts.find("Fax/Email No 不可空白!"), std::string::npos);

  Form->edtFaxEmailData->SetText("021-5555");
  ASSERT_TRUE(Form->FillConditionValues(values, 0));
  // Once a number is typed, the send-status slot at index 1 gets "=0" for status item 1.
  EXPECT_EQ(VarToStr(values[1]), "=0");

  // E-mail to the customer's own address: nothing to type.
  Form->cboSendWay->SetItemIndex(1);
  Form->cboSendWayChange(nullptr);
  EXPECT_EQ(Form->SendWay, 1);
  EXPECT_EQ(Form->SendWayTarget, "MA006");
  EXPECT_FALSE(Form->edtFaxEmailData->Enabled());
  // Send type 0 sets SendWay to 0, disables the status box and returns it to item 2. Its value
  // then becomes empty, while its field name stays.
  Form->rgSendType->SetItemIndex(0);
  EXPECT_EQ(Form->SendWay, 0);
  EXPECT_FALSE(Form->cboSendStatus->Enabled());
  EXPECT_EQ(Form->cboSendStatus->ItemIndex(), 2);
  Variant fields = VarArrayCreate({1, 2}, varVariant);
  ASSERT_TRUE(Form->FillConditionValues(values, 0));
  ASSERT_TRUE(Form->FillConditionFields(fields, 0));
  EXPECT_EQ(VarToStr(values[1]), "");
  EXPECT_EQ(VarToStr(fields[1]), "传送状态");
}

TEST_F(OptionFormTest, HostRunsTakeTheFormatOfUserDefIni) {
  // The key holds the lower-case program code and the condition A=1, with '=' written as $EQUAL$.
  // The run with B=2 finds no entry and keeps <New>; the export with A=1 takes the stored name.
  Install.Write("UserDef.ini", "[VoucherFormatDef]\r\nkesr52_A$EQUAL$1=大唛头\r\n");
  NewForm();
  Form->ProgramCode = "KESR52";
  Form->cboFormStyleName->SetText("<New>");
  // No server: the runs fail after the format choice.
  EXPECT_FALSE(Form->RunWithParams(VarArrayOf({"B=2"}), true));
  EXPECT_EQ(Form->HostFormatName, "<New>");
  EXPECT_EQ(Form->cboFormStyleName->Text(), "<New>");
  EXPECT_FALSE(Form->ExportToFiles(VarArrayOf({"A=1"}), 1, 96, Install.Path() + "page", ""));
  EXPECT_EQ(Form->HostFormatName, "大唛头");
  EXPECT_EQ(Form->cboFormStyleName->Text(), "大唛头");
}

TEST_F(OptionFormTest, FormatNamesStopAtTwentyBytes) {
  NewForm();
  const struct {
    std::string Text;
    char Key;
    bool Kept;
  } cases[] = {
      {std::string(19, 'a'), 'b', true},
      {std::string(20, 'a'), 'b', false},
      {"格式格式格式格式格式", 'b', false},  // ten characters of two bytes each
      {std::string(20, 'a'), 8, true},
      {std::string(20, 'a'), 46, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text + " " + std::to_string(c.Key));
    Dialogs.Seen.clear();
    Form->cboFormStyleName->SetText(c.Text);
    char key = c.Key;
    Form->cboFormStyleNameKeyPress(nullptr, key);
    EXPECT_EQ(key, c.Kept ? c.Key : 0);
    EXPECT_EQ(Dialogs.Seen.size(), c.Kept ? 0u : 1u);
  }
}

TEST_F(OptionFormTest, DesignerFormIsOwnedWhileOpenAndPaperIsShown) {
  NewForm();
  Form->FSession = Variant(Session);
  // With UseSQLBuilder off, the design form is expected to have its builder disabled.
  Form->UseSQLBuilder = false;
  Form->cboFormStyleName->SetText("<New>");
  // The design form is owned by the option form and keeps it disabled until CloseFormatForm hides
  // the design form and enables the option form again.
  Form->StartDesign();
  ASSERT_NE(Form->DesignForm, nullptr);
  TfrmVRBaseFmt* design = Form->DesignForm;
  EXPECT_EQ(design->Owner(), Form);
  EXPECT_EQ(design->FormatName, "<New>");
  EXPECT_TRUE(design->Visible());
  EXPECT_FALSE(design->BuilderEnabled());
  EXPECT_FALSE(Form->Enabled());
  Form->CloseFormatForm();
  EXPECT_EQ(Form->DesignForm, nullptr);
  EXPECT_TRUE(Form->Enabled());
  EXPECT_FALSE(design->Visible());
  Form->CloseFormatForm();  // nothing open: nothing happens

  // The session answers SetFormCreateStyle with an empty value. The paper-size button reports the
  // paper name and calls this method first, with the format name.
  Session->On("SetFormCreateStyle", [](TVarArgs&) { return Variant(); });
  Form->btnPaperSizeClick(nullptr);
  ASSERT_EQ(Dialogs.Seen.size(), 1u);
  EXPECT_EQ(Dialogs.Seen[0].Text, "I000012:Letter");
  ASSERT_FALSE(Session->Calls.empty());
  EXPECT_EQ(Session->Calls.front().Name, "SetFormCreateStyle");
  EXPECT_EQ(VarToStr(Session->Calls.front().Args[0]), "<New>");
}

TEST_F(OptionFormTest, ShowingWidensTheFormAndPlacesTheDeleteButton) {
  NewForm();
  Form->SetWidth(500);
  // Showing widens the 500-pixel form to 655, and the first showing of the system page widens it
  // to 708. The delete button sits 2 pixels right of the format-name box, on the same top.
  Form->Show();
  EXPECT_EQ(Form->Width(), 655);
  EXPECT_EQ(Form->pgOption->ActivePageIndex(), 0);
  Form->pgOption->SetActivePage(Form->tsOption2);
  EXPECT_EQ(Form->Width(), 708);
  EXPECT_EQ(Form->btnDelFormStype->Left(), Form->cboFormStyleName->Left() + Form->cboFormStyleName->Width() + 2);
  EXPECT_EQ(Form->btnDelFormStype->Top(), Form->cboFormStyleName->Top());
}

// The query parts ---------------------------------------------------------------

class QueryPartsTest : public OptionFormTest {
protected:
  // Each query test starts from a fresh form that has not been initialised.
  void SetUp() override { NewForm(); }
};

TEST_F(QueryPartsTest, SettersAddTheirKeywordAndOneBlank) {
  // Part name, text, stored text.
  const struct {
    std::string Part, Text, Stored;
  } cases[] = {
      {"SQLWhere", "a=1", " Where a=1 "},
      {"SQLWhere", " WHERE a=1 ", "WHERE a=1 "},
      {"SQLWhere", "", " Where  "},
      {"SQLWhere", "WHEREVER=1", " Where WHEREVER=1 "},
      {"SQLSelect", "TC001", "Select TC001 "},
      {"SQLSelect", "select TC001", "select TC001 "},
      {"SQLFrom", "$$COPTC", " From $$COPTC "},
      {"SQLFrom", "FROM $$COPTC", "FROM $$COPTC "},
      {"SQLGroupBy", "TC004", " Group By TC004 "},
      {"SQLGroupBy", "", " Group By  "},
      {"SQLOrderBy", "order by TC001", "order by TC001 "},
      {"SQLOrderBy", "TC001", " Order by TC001 "},
      {"SQLJoin", " LEFT JOIN x ", "LEFT JOIN x "},
      {"SQLJoin", "", " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Part + "(" + c.Text + ")");
    std::string stored;
    if (c.Part == "SQLWhere") Form->SetSQLWhere(c.Text), stored = Form->SQLWhere;
    if (c.Part == "SQLSelect") Form->SetSQLSelect(c.Text), stored = Form->SQLSelect;
    if (c.Part == "SQLFrom") Form->SetSQLFrom(c.Text), stored = Form->SQLFrom;
    if (c.Part == "SQLGroupBy") Form->SetSQLGroupBy(c.Text), stored = Form->SQLGroupBy;
    if (c.Part == "SQLOrderBy") Form->SetSQLOrderBy(c.Text), stored = Form->SQLOrderBy;
    if (c.Part == "SQLJoin") Form->SetSQLJoin(c.Text), stored = Form->SQLJoin;
    EXPECT_EQ(stored, c.Stored);
  }
}

TEST_F(QueryPartsTest, AddAndConditionNeedsFieldAndCondition) {
  std::string where, fragment;
  // An empty field or an empty condition adds nothing. Parts are joined with " and ", and the
  // fragment holds only the last part added.
  Form->AddAndCondition(where, "TC027", fragment, "");
  Form->AddAndCondition(where, "", fragment, "='Y'");
  EXPECT_EQ(where, "");
  Form->AddAndCondition(where, "TC027", fragment, "='Y'");
  EXPECT_EQ(where, "(TC027='Y')");
  Form->AddAndCondition(where, "TA030", fragment, " IN ('1','2') ");
  EXPECT_EQ(where, "(TC027='Y') and (TA030 IN ('1','2') )");
  EXPECT_EQ(fragment, "(TA030 IN ('1','2') )");
}

TEST_F(QueryPartsTest, FinishQueryAddsTheRowFilterInParentheses) {
  const struct {
    std::string MainTable, Where, Filter, Stored;
  } cases[] = {
      {"COPTC", "Where a=1", "b=2", "Where (a=1) and (b=2) "},
      {"COPTC", "WHERE 1=1 AND x=2 ", "", "WHERE (1=1 AND x=2) "},
      {"COPTC", "a=1", "b=2", " Where (a=1) and (b=2) "},
      {"COPTC", "", "b=2", "Where b=2 "},
      {"COPTC", " Where  ", "b=2", "Where b=2 "},
      {"COPTC", " Where  ", "", ""},
      {"", "Where a=1 ", "b=2", "Where a=1 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Where + "|" + c.Filter);
    Form->MainTable = c.MainTable;
    Form->SQLWhere = c.Where;
    Form->PowerData = VarArrayOf({c.Filter, "DS,Y,Y,YYYYYYYY,,", "", "", "N", VarArrayOf({0})});
    std::string query;
    Form->FinishQuery(query);
    EXPECT_EQ(Form->SQLWhere, c.Stored);
  }
}

TEST_F(QueryPartsTest, FinishQueryAddsTheSendStatusWhenSending) {
  Form->MainTable = "COPTC";
  Form->SQLWhere = "WHERE 1=1 ";
  Form->SendStatusField = "TC200";
  Form->ConditionCount = 3;
  std::string query;
  // BuildQuery for condition 0 records "<>0" as the status condition, and for condition 1 the
  // condition is cleared.
  Form->BuildQuery(0, VarArrayOf({"", "x", "<>0", "20240301"}), query);
  EXPECT_EQ(Form->SendStatusCond, "<>0");
  Form->FinishQuery(query);
  EXPECT_EQ(Form->SQLWhere, "WHERE (1=1) ");  // printing: no send status
  Form->SQLWhere = "WHERE 1=1 ";
  Form->SendWay = 1;
  Form->FinishQuery(query);
  // With SendWay set, the status test on SendStatusField joins the old text inside the same
  // parentheses.
  EXPECT_EQ(Form->SQLWhere, "WHERE (1=1  and (TC200<>0)) ");
  Form->BuildQuery(1, VarArrayOf({"", "x", "<>0"}), query);
  EXPECT_EQ(Form->SendStatusCond, "");
}

TEST_F(QueryPartsTest, DataLimitsApplyOnlyWhenSwitchedOn) {
  const std::string query = "SELECT TC001 FROM $$COPTC COPTC WHERE TC001='A' ORDER BY TC001";
  const Variant limits = VarArrayOf({1, "COPTC COPTC.TC004='C00001'"});
  Form->DataSource = "DEMO";
  // The fifth element of PowerData switches the limits on; with "N", or with no PowerData, the
  // query comes back unchanged.
  Form->PowerData = VarArrayOf({"", "", "", "", "N", limits});
  EXPECT_EQ(Form->ApplyDataLimits(query), query);
  Form->PowerData = Unassigned();
  EXPECT_EQ(Form->ApplyDataLimits(query), query);
}

TEST_F(QueryPartsTest, DataLimitsReachEveryQueryOfTheStatement) {
  Form->DataSource = "DEMO";
  // Each limit entry gives a table, its alias and a condition. The query's own alias replaces the
  // entry's alias, and an is-null test is added as an alternative.
  Form->PowerData = VarArrayOf({"", "", "", "", "Y",
                                VarArrayOf({2, "COPTC COPTC.TC004='C1'", "MOCTA MOCTA.TA013='Y'"})});
  const std::string orders = "(( O.TC004='C1' ) or (O.TC001 is null))";
  const std::string works = "(( M.TA013='Y' ) or (M.TA001 is null))";
  const struct {
    std::string Query, Limited;
  } cases[] = {
      {"SELECT TC001 FROM $$COPTC O WHERE TC001='A' OR TC001='B' ORDER BY TC001",
       "SELECT TC001 FROM  $$COPTC O  WHERE " + orders + " AND (  TC001='A' OR TC001='B' )ORDER BY TC001"},
      {"select TC001 from $$COPTC O order by TC001",
       "select TC001 from  $$COPTC O  WHERE " + orders + " order by TC001"},
      {"SELECT TC001 FROM $$COPTC O", "SELECT TC001 FROM  $$COPTC O WHERE " + orders},
      {"SELECT X.TC001 FROM (SELECT TC001 FROM $$COPTC O) X WHERE X.TC001 > 'A'",
       "SELECT X.TC001 FROM (SELECT TC001 FROM  $$COPTC O WHERE " + orders + " ) X WHERE X.TC001 > 'A'"},
      {"SELECT TC001 FROM $$COPTC O WHERE TC001 IN (SELECT TA026 FROM $$MOCTA M WHERE TA030='1') ORDER BY TC001",
       "SELECT TC001 FROM  $$COPTC O  WHERE " + orders + " AND ( TC001 IN (SELECT TA026 FROM  $$MOCTA M  WHERE " +
           works + " AND (  TA030='1')) )ORDER BY TC001"},
      // Neither a quoted text nor a longer word counts as a keyword.
      {"SELECT FROMAGE FROM $$COPTC O WHERE TC012='FROM X WHERE'",
       "SELECT FROMAGE FROM  $$COPTC O  WHERE " + orders + " AND (  TC012='FROM X WHERE')"},
      // Every entry is looked for in the whole table list.
      {"SELECT TA001 FROM $$MOCTA M INNER JOIN $$COPTC O ON TC001=TA026 WHERE TA013='Y'",
       "SELECT TA001 FROM  $$MOCTA M INNER JOIN $$COPTC O ON TC001=TA026  WHERE " + orders + " and " + works +
           " AND (  TA013='Y')"},
      {"SELECT MA001 FROM $$COPMA WHERE MA001='C1'", "SELECT MA001 FROM  $$COPMA  WHERE   MA001='C1'"},
  };
  // The rewrite puts blanks around the table list and places the limits before the old WHERE text,
  // which goes in parentheses; it also reaches subqueries. A table with no limit entry only gets
  // blanks.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Query);
    EXPECT_EQ(Form->ApplyDataLimits(c.Query), c.Limited);
  }
}

}  // namespace
