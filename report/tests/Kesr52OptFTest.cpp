/*
 * Tests the sales-order option form through the calls its controller makes. InitParams runs
 * against an in-process application server, configured by an ini that an environment guard names;
 * the form then collects conditions, builds the statement, applies data limits and runs a preview.
 * The host's objects answer the session; a validator rejects every value, and a window's F2GetData
 * records each look-up array and returns Answer. TfrmPagesFmt is a minimal format whose destructor
 * records its page count, so a run can be measured. Kesr52RowsTest repeats the row checks over
 * SQLite and PostgreSQL in both SQL dialects, comparing the form's statement with hand-written
 * counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Automation.h"
#include "ComCtrls.h"
#include "ExtPage.h"
#include "EnvFixture.h"
#include "FakeHostObjects.h"
#include "ClientDataSet.h"
#include "Kesr52OptF.h"
#include "KeyCodes.h"
#include "LibStrs.h"
#include "PgTestServer.h"
#include "QRBands.h"
#include "QuickRep.h"
#include "ReportInstallation.h"
#include "SelectPnl.h"
#include "StdCtrls.h"
#include "StrUtils.h"
#include "VRBaseFmtF.h"
#include "VarArray.h"
#include "ZnRadioGroup.h"

namespace {

// A format of one page per order; it keeps the pages its run generated.
class TfrmPagesFmt : public TfrmVRBaseFmt {
  KESR_CLASS(TfrmPagesFmt, TfrmVRBaseFmt)
public:
  // One detail band of height 600 on the report; the row test expects this layout to give one page
  // per record.
  explicit TfrmPagesFmt(TComponent* AOwner) : TfrmVRBaseFmt(AOwner) {
    auto* band = new TQRBand(this);
    band->SetName("DetailBand1");
    band->SetParent(QuickRep1);
    band->SetBandType(rbDetail);
    band->SetHeight(600);
  }
  // The run frees the format after previewing, so the page count is saved in the static LastPages
  // before the report goes away.
  ~TfrmPagesFmt() override { LastPages = QuickRep1->PageStore().PageCount(); }
  // Answers 1 or 0 only; a failing open is not caught here and leaves as an exception.
  int OpenData(const std::string& Query) override {
    ClientDataSet1->SetCommandText(Query);
    ClientDataSet1->Open();
    return ClientDataSet1->RecordCount() > 0 ? 1 : 0;
  }
  // Stays -1 until some TfrmPagesFmt has been destroyed.
  static inline int LastPages = -1;
};

// The function-local static builds the class description once, on the first call, and later calls
// return the same object, so comparing FormatClass pointers is stable.
const TClass& TfrmPagesFmt::StaticClass() {
  static const TClass Class = TClassBuilder<TfrmPagesFmt>("TfrmPagesFmt").Build();
  return Class;
}

// The application server's profile for a demo database of 40 orders.
std::string ServerProfile(const std::string& Database, int SqlType) {
  // The database lines go right after the section header, so Database must end each line with CR
  // LF. For example, the SQLite lines with type 0 give "[DBE Setting]", the two database lines,
  // "MainSQLType=0" and "DemoOrders=40", each ending in CR LF.
  return "[DBE Setting]\r\n" + Database + "MainSQLType=" + std::to_string(SqlType) + "\r\nDemoOrders=40\r\n";
}

// The sales-order form initialised by the controller's calls against the
// in-process application server; the host's session answers settings,
// messages and look-ups.
class Kesr52Test : public ::testing::Test {
protected:
  // By default the tests use the SQLite database in dialect 0. CheckValue answers false for every
  // value, and F2GetData records its array before returning whatever Answer holds at the time.
  Kesr52Test() {
    UseServer(ServerProfile("MainDBType=SQLITE\r\nMainDBName=erp.db\r\n", 0));
    Validator->On("CheckValue", [](TVarArgs&) { return Variant(false); });
    Window->On("F2GetData", [this](TVarArgs& a) {
      LookUps.push_back(a[0].Value());
      return Answer;
    });
  }
  ~Kesr52Test() override {
    if (Form) Form->Free();
  }

  // The old guard is destroyed before the new one is built, so at most one guard for the variable
  // exists at any time.
  void UseServer(const std::string& Profile) {
    Install.Write("OrvaneS.ini", Profile);
    ServerConfig.reset();
    ServerConfig = std::make_unique<TEnvGuard>("KESR_APPSERVER_INI", (Install.Path() + "OrvaneS.ini").c_str());
  }
  // InitParams gets a five-element array whose first element is the user code. If it fails, the
  // form's MessageTexts goes into the assertion message, and the ASSERT ends only this helper, not
  // the calling test.
  void Initialise(const std::string& User = "DS") {
    Form = CompleteForm(new TfrmKesr52(nullptr));
    Form->FSession = Variant(Session);
    Form->SetModulePath(Install.Path() + "KESR52C.so");
    ASSERT_TRUE(Form->InitParams(VarArrayOf({User, "DEMOA", "DEMO", 0, VarArrayOf({"A", "Y"})})))
        << Form->MessageTexts;
  }
  // The statement a run sends, after the data limits.
  std::string Statement() {
    // Builds the statement from the values array, Conditions[2], that CollectConditions just
    // filled; ApplyDataLimits runs last, after the query is finished.
    EXPECT_TRUE(Form->CollectConditions()) << Form->MessageTexts;
    std::string query;
    Form->BuildQuery(0, Form->Conditions[2], query);
    Form->FinishQuery(query);
    return Form->ApplyDataLimits(query);
  }
  // Counts the elements of the rows array, packet[1]. An empty array has a high bound one below
  // its low bound, so the count is 0.
  int Rows(const std::string& Sql) {
    const Variant packet = OleCall(Form->AppServer, "DataRequest", {"Provider1", Sql});
    return VarArrayHighBound(packet[1], 1) - VarArrayLowBound(packet[1], 1) + 1;
  }

  TReportInstallation Install;
  std::unique_ptr<TEnvGuard> ServerConfig;
  TEnvGuard SystemCodePage{"KESR_CODEPAGE", "936"};
  TDialogRecorder Dialogs;
  TReportHost Host;
  // These are references into Host's own pointers, so replacing one here replaces what the host
  // uses.
  std::shared_ptr<TFakeHostObject>& Session = Host.Session;
  std::shared_ptr<TFakeHostObject>& Validator = Host.Validator;
  std::shared_ptr<TFakeHostObject>& Window = Host.Window;
  std::vector<Variant> LookUps;  // the array each F2GetData call received
  // Returned by every F2GetData call; Unassigned stands for a look-up with no selection.
  Variant Answer;
  TfrmKesr52* Form = nullptr;
};

TEST_F(Kesr52Test, BelongsToTheModuleAndSetsUpOrders) {
  Initialise();
  EXPECT_EQ(Form->Name(), "frmKesr52");
  EXPECT_EQ(Form->ProgramCode, "KESR52");
  EXPECT_EQ(Form->MessageCodes, "");
  EXPECT_EQ(Form->VersionStamp, "891003");
  EXPECT_EQ(Form->Width(), 605);
  EXPECT_EQ(Form->MainTable, "COPTC");
  EXPECT_EQ(Form->FormatConditionSpec, "rg01:TComboBox");
  // ConditionCount is the base count of 2 plus the three conditions of the order kind.
  EXPECT_EQ(Form->ConditionCount, 3 + Form->BaseConditionCount);
  EXPECT_EQ(Form->BaseConditionCount, 2);
  EXPECT_FALSE(Form->cboTA030->Enabled());
  EXPECT_EQ(Form->cboTA030->ItemIndex(), 2);
  EXPECT_EQ(Form->cboTC027->ItemIndex(), 0);
  EXPECT_EQ(Form->sp03->EditMask(), "!aaaa\\-aaaaaaaaaaa;0; ");
  EXPECT_TRUE(Form->FOptionFlags.Contains(ofLookupWindow));
  EXPECT_FALSE(VarIsEmpty(Form->FLookupObject));
  EXPECT_NE(Form->DateFields.find("sp04"), std::string::npos);
  const auto& ends = *Form->PageEndControls;
  EXPECT_NE(std::find(ends.begin(), ends.end(), Form->sp04), ends.end());
  EXPECT_NE(std::find(ends.begin(), ends.end(), Form->cboTC027), ends.end());
  EXPECT_EQ(Form->pgOption->Pages(1), Form->TabSheet1);
  EXPECT_EQ(Form->SchemeControls, "rg01.itemindex;cboTA030.itemindex;sp03.style;sp04.style;cboTC027.itemindex;");
}

// Kind 1 adds a condition (4 plus 2), enables cboTA030, changes captions and hints, and empties
// the number entered under the other kind.
TEST_F(Kesr52Test, SwitchingKindsAndBackChangesCaptionsCountAndEmptiesTheNumbers) {
  Initialise();
  Form->sp03->edBegin->SetText("2201-001");
  Form->rg01->SetItemIndex(1);
  EXPECT_EQ(Form->ConditionCount, 4 + 2);
  EXPECT_TRUE(Form->cboTA030->Enabled());
  EXPECT_EQ(Form->cboTA030->ItemIndex(), 2);
  EXPECT_EQ(Form->sp03->Caption(), "选择工单单号");
  EXPECT_EQ(Form->sp04->Caption(), "选择工单日期");
  for (int i : {1, 3, 5}) EXPECT_EQ(Form->sp03->ChildHints()->Strings(i), "[F2]工单信息查询");
  for (int i : {2, 4, 6}) EXPECT_EQ(Form->sp03->ChildHints()->Strings(i), "工单信息查询");
  EXPECT_EQ(Form->sp03->ChildHints()->Strings(0), "用户自定输入方式");
  // The mask's literal characters stay in Text, so the text is put back through the mask without
  // them and trimmed before being compared with empty.
  EXPECT_EQ(Trim(ReformatMaskedText(Form->sp03->edBegin->Text(), Form->sp03->EditMask(), "")), "");

  // Only a real change of kind switches.
  Form->sp03->edBegin->SetText("5101-001");
  // Clicking while the kind is still 1 is not a change, so the number typed since stays.
  Form->rg01Click(Form->rg01);
  EXPECT_NE(Trim(ReformatMaskedText(Form->sp03->edBegin->Text(), Form->sp03->EditMask(), "")), "");

  Form->rg01->SetItemIndex(0);
  EXPECT_EQ(Form->ConditionCount, 3 + 2);
  EXPECT_FALSE(Form->cboTA030->Enabled());
  EXPECT_EQ(Form->sp03->Caption(), "选择订单单号");
  EXPECT_EQ(Form->sp04->Caption(), "选择订单日期");
  EXPECT_EQ(Form->sp03->ChildHints()->Strings(1), "[F2]订单信息查询");
  EXPECT_EQ(Form->sp03->ChildHints()->Strings(2), "订单信息查询");

  // A restored scheme sets the kind without a click; the switch follows.
  Form->LastDocumentKind = 1;
  Form->AfterRestoreControl(Form->rg01, "0");
  EXPECT_EQ(Form->ConditionCount, 3 + 2);
  EXPECT_EQ(Form->LastDocumentKind, 0);
}

TEST_F(Kesr52Test, F2LooksUpOrdersAndWorkOrdersAndFillsThePanel) {
  Initialise();
  Answer = VarArrayOf({VarArrayOf({"A1", "123"})});
  // The begin edit holds the masked text, padded before the hyphen.
  Form->sp03->edBegin->SetText("A1  -123");
  Form->F2Pressed(VK_F2, Form->sp03->edBegin);
  ASSERT_EQ(LookUps.size(), 1u);
  // The look-up array holds the table, the query key, the typed number parts and the list-mode
  // flag. "COPTC" with "02", and "MOCTA" with "05", are the named queries QueryNamed in AppService
  // answers.
  EXPECT_EQ(VarToStr(LookUps[0][0]), "COPTC");
  EXPECT_EQ(VarToStr(LookUps[0][1]), "02");
  EXPECT_EQ(VarToStr(LookUps[0][2][0]), "A1");
  EXPECT_EQ(VarToStr(LookUps[0][2][1]), "123");
  EXPECT_FALSE(LookUps[0][3].AsBoolean());
  const std::string filled = Form->sp03->edBegin->Text();
  EXPECT_EQ(Trim(GetPiece(filled, "-", 1)), "A1");
  EXPECT_EQ(Trim(GetPiece(filled, "-", 2)), "123");

  // List mode asks for several rows, which become list rows.
  Form->sp03->SetUserChoice(false);
  Answer = VarArrayOf({VarArrayOf({"2201", "001"}), VarArrayOf({"2201", "002"})});
  Form->F2Pressed(VK_F2, Form->sp03->ListBox);
  ASSERT_EQ(LookUps.size(), 2u);
  EXPECT_TRUE(LookUps[1][3].AsBoolean());
  EXPECT_EQ(Form->sp03->Items()->Count(), 2);

  Form->sp03->SetUserChoice(true);
  Form->rg01->SetItemIndex(1);
  Form->cboTA030->SetItemIndex(1);
  Answer = Unassigned();
  Form->sp03->edBegin->SetText("5101-9");
  Form->F2Pressed(VK_F2, Form->sp03->edBegin);
  ASSERT_EQ(LookUps.size(), 3u);
  EXPECT_EQ(VarToStr(LookUps[2][0]), "MOCTA");
  EXPECT_EQ(VarToStr(LookUps[2][1]), "05");
  // For a work order, the selected kind code of cboTA030 comes first, then the two parts of the
  // number split at the hyphen; item 1 sends "2".
  EXPECT_EQ(VarToStr(LookUps[2][2][0]), "2");
  EXPECT_EQ(VarToStr(LookUps[2][2][1]), "5101");
  EXPECT_EQ(VarToStr(LookUps[2][2][2]), "9");
}

// The statements ------------------------------------------------------------------

Variant Values(std::vector<Variant> Elements) {
  Variant values = VarArrayCreate({1, static_cast<int>(Elements.size())}, varVariant);
  for (int i = 0; i < static_cast<int>(Elements.size()); ++i) values[i + 1] = Elements[i];
  return values;
}

// Four cases cover both dialects for both kinds. Dialect 0 joins with + and JOIN clauses and also
// selects MA003 and the ADMMF columns. Dialect 1 joins with || and (+) outer joins and never uses
// JOIN. An empty range ("none") and empty texts add no condition.
TEST_F(Kesr52Test, StatementsAreWrittenForBothDialects) {
  Initialise();
  const Variant numbers = VarArrayOf({RangeMarker, "2201001", "2201009"});
  const Variant dates = VarArrayOf({RangeMarker, "20240101", "20240131"});
  const Variant list = VarArrayOf({ListMarker, VarArrayOf({"2201001"}), VarArrayOf({"2202002"})});
  const Variant none = VarArrayOf({RangeMarker, "", ""});
  const std::string orderSelect0 =
      "SELECT TC001+'-'+TC002 AS TC001T, TC004, MA002, TC012, TC037, TC038, TC056, TC057 , MA003, "
      "ADMMF.MF001 AS ADMMF001, ADMMF.MF002 AS ADMMF002 ";
  const std::string workSelect0 =
      "SELECT TC001+'-'+TC002 AS TC001T, TC004, MA002, TC012, TA001+'-'+TA002 AS MOCTA001T,TC056, TC057 , MA003, "
      "ADMMF.MF001 AS ADMMF001, ADMMF.MF002 AS ADMMF002 ";
  const struct {
    int SqlType, Kind;
    Variant Values;
    std::string Statement;
  } cases[] = {
      {0, 0, Values({numbers, dates, "='Y' ", "", ""}),
       orderSelect0 +
           "FROM $$COPTC AS COPTC LEFT JOIN $$COPMA AS COPMA ON MA001=TC004  LEFT JOIN $$ADMMF AS ADMMF ON MF001 = "
           "COPTC.CREATOR WHERE (1=1  and  (TC001+TC002 Between '2201001' and '2201009')  and  (TC003 Between "
           "'20240101' and '20240131')  and (TC027='Y' )) ORDER BY TC001T "},
      {1, 0, Values({list, none, "", "", ""}),
       "SELECT TC001||'-'||TC002 AS TC001T, TC004, MA002, TC012, TC037, TC038, TC056, TC057 FROM $$COPTC COPTC, "
       "$$COPMA COPMA WHERE (1=1 AND TC004=MA001(+)  and (Rpad(TC001,4)||Rpad(TC002,11) IN ('2201001', "
       "'2202002'))) ORDER BY TC001T "},
      {0, 1, Values({" IN ('1','2') ", numbers, none, "='N' ", "", ""}),
       workSelect0 +
           "FROM $$MOCTA AS MOCTA INNER JOIN $$COPTC AS COPTC ON TC001=TA026 AND TC002=TA027 LEFT JOIN $$COPMA AS "
           "COPMA ON MA001=TC004  LEFT JOIN $$ADMMF AS ADMMF ON MF001 = COPTC.CREATOR WHERE (1=1  and (TA030 IN "
           "('1','2') ) and  (TA001+TA002 Between '2201001' and '2201009')  and (TA013='N' )) ORDER BY MOCTA001T, "
           "TC001T "},
      {1, 1, Values({"='1' ", none, dates, "", "", ""}),
       "SELECT TC001||'-'||TC002 AS TC001T, TC004, MA002, TC012, TA001||'-'||TA002 AS MOCTA001T, TC056 ,TC057 "
       "FROM $$MOCTA MOCTA, $$COPTC COPTC, $$COPMA COPMA Where (TA026=TC001 AND TA027=TC002  AND TC004=MA001(+)  "
       "and (TA030='1' ) and  (TA003 Between '20240101' and '20240131')) ORDER BY MOCTA001T, TC001T "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.SqlType) + "/" + std::to_string(c.Kind));
    // SQLType is set directly, so both dialects are built against the same server session.
    Form->SQLType = c.SqlType;
    Form->rg01->SetItemIndex(c.Kind);
    std::string query;
    Form->BuildQuery(0, c.Values, query);
    Form->FinishQuery(query);
    EXPECT_EQ(query, c.Statement);
    if (c.SqlType == 1) {
      EXPECT_EQ(query.find("JOIN"), std::string::npos);
    }
  }
}

// The dates are entered in reverse order and with slashes; the collected range holds them as
// digits, lowest first. Item 3 of cboTC027 gives an empty value, so TC027 is not filtered.
TEST_F(Kesr52Test, ConditionsComeFromTheControls) {
  Initialise();
  Form->sp04->edBegin->SetText("2024/01/31");
  Form->sp04->edFinal->SetText("2024/01/01");
  Form->cboTC027->SetItemIndex(3);
  ASSERT_TRUE(Form->CollectConditions()) << Form->MessageTexts;
  const Variant fields = Form->Conditions[1], values = Form->Conditions[2];
  EXPECT_EQ(VarToStr(fields[1]), "TC001+'-'+TC002");
  EXPECT_EQ(VarToStr(fields[3]), "TC027");
  EXPECT_EQ(VarToStr(values[2][1]), "20240101");  // put in order
  EXPECT_EQ(VarToStr(values[2][2]), "20240131");
  EXPECT_EQ(VarToStr(values[3]), "");
  EXPECT_EQ(VarToStr(fields[4]), "传送状态");

  // For work orders, item 0 of cboTA030 becomes "='1' " and item 2 of cboTC027 becomes "='V' ";
  // the number field moves to MOCTA's TA001 and TA002.
  Form->rg01->SetItemIndex(1);
  Form->cboTA030->SetItemIndex(0);
  Form->cboTC027->SetItemIndex(2);
  ASSERT_TRUE(Form->CollectConditions()) << Form->MessageTexts;
  EXPECT_EQ(VarToStr(Form->Conditions[1][2]), "TA001+'-'+TA002");
  EXPECT_EQ(VarToStr(Form->Conditions[2][1]), "='1' ");
  EXPECT_EQ(VarToStr(Form->Conditions[2][4]), "='V' ");
}

// The rows a restricted user sees -------------------------------------------------

struct TBackend {
  // Which backend the profile names, "SQLite" or "PostgreSQL".
  const char* Name;
  // The dialect the server is told to use, 0 or 1.
  int SqlType;
};

class Kesr52RowsTest : public Kesr52Test, public ::testing::WithParamInterface<TBackend> {
protected:
  // The PostgreSQL cases skip when no test server is available. Otherwise each gets a fresh
  // database whose port and name come from the connection string.
  void SetUp() override {
    const TBackend& backend = GetParam();
    std::string database = "MainDBType=SQLITE\r\nMainDBName=erp.db\r\n";
    if (std::string(backend.Name) == "PostgreSQL") {
      TPgTestServer* server = TPgTestServer::Instance();
      if (!server) GTEST_SKIP() << TPgTestServer::SkipReason();
      const std::string conninfo = server->NewDatabase();
      // Returns the text after "Key=" up to the next space. For the last key, find gives npos, and
      // substr clamps the length to the end of the string.
      const auto value = [&](const std::string& Key) {
        const std::size_t at = conninfo.find(Key + "=") + Key.size() + 1;
        return conninfo.substr(at, conninfo.find(' ', at) - at);
      };
      database = "MainDBType=POSTGRESQL\r\nMainServerName=127.0.0.1:" + value("port") +
                 "\r\nMainDBName=" + value("dbname") + "\r\nMainUserName=erp\r\n";
    }
    UseServer(ServerProfile(database, backend.SqlType));
    Initialise();
    // Shows that the form took its dialect from the server profile.
    ASSERT_EQ(Form->SQLType, backend.SqlType);
    // Item 3 of cboTC027 leaves TC027 unfiltered, so the unrestricted statement counts every
    // order.
    Form->cboTC027->SetItemIndex(3);
  }
  // The user's rights with a row filter and per-table limits.
  void Restrict(const std::string& Filter, const std::vector<std::string>& Limits) {
    // Brace-initialising from an int makes a one-element vector holding the count, not a vector of
    // that many elements.
    std::vector<Variant> entries{static_cast<int>(Limits.size())};
    for (const auto& limit : Limits) entries.emplace_back(limit);
    Form->PowerData = VarArrayOf({Filter, "U002,N,Y,YYYYYY,,SALES", "", "SALES", "Y", VarArrayOf(entries)});
  }
};

// An unrestricted run must read every order, and a restricted run must read exactly the orders a
// hand-written statement with the same filter and limit finds.
TEST_P(Kesr52RowsTest, ARestrictedUserGetsExactlyTheAllowedOrders) {
  const int all = Rows(Statement());
  ASSERT_GT(all, 0);
  EXPECT_EQ(all, Rows("SELECT TC001 FROM $$COPTC"));

  // Four customers that have orders in this database (the backends' demo
  // data need not give the same customers their orders).
  const Variant customers =
      OleCall(Form->AppServer, "DataRequest", {"Provider1", "SELECT DISTINCT TC004 FROM $$COPTC ORDER BY TC004"})[1];
  // Indexes 0 to 4 exist, so at least one customer stays outside the four chosen, and allowed can
  // be below all.
  ASSERT_GE(VarArrayHighBound(customers, 1), 4);
  std::string some;
  // Builds a quoted list such as 'C1','C2','C3','C4' from the first four customers.
  for (int i = 0; i < 4; ++i) some += std::string(i ? "," : "") + "'" + VarToStr(customers[i][0]) + "'";
  const std::string limit = "COPTC COPTC.TC004 IN (" + some + ")";
  Restrict("TC027<>'V'", {limit});
  const std::string restricted = Statement();
  // The limit must show in the statement the client sends, beside whatever the server adds.
  EXPECT_NE(restricted.find("COPTC.TC004 IN"), std::string::npos) << restricted;
  const int allowed = Rows("SELECT TC001 FROM $$COPTC WHERE TC004 IN (" + some + ") AND TC027<>'V'");
  EXPECT_EQ(Rows(restricted), allowed) << restricted;
  EXPECT_GT(allowed, 0);
  EXPECT_LT(allowed, all);

  // A preview makes one page per allowed order.
  Form->FormatClass = &TfrmPagesFmt::StaticClass();
  ASSERT_TRUE(Form->RunReport(true)) << Form->MessageTexts;
  EXPECT_EQ(TfrmPagesFmt::LastPages, allowed);

  // Work orders: the limits of both tables of the statement apply.
  Form->rg01->SetItemIndex(1);
  // With no row filter, only the two per-table limits apply, one on orders and one on work orders.
  Restrict("", {limit, "MOCTA MOCTA.TA030='1'"});
  const std::string works = Statement();
  const int allowedWorks = Rows("SELECT TA001 FROM $$MOCTA MOCTA, $$COPTC COPTC WHERE TA026=TC001 AND "
                                "TA027=TC002 AND TC004 IN (" + some + ") AND TA030='1'");
  EXPECT_EQ(Rows(works), allowedWorks) << works;
}

// Each backend runs in both dialects; the name lambda joins name and dialect, for example SQLite0
// or PostgreSQL1.
INSTANTIATE_TEST_SUITE_P(Backends, Kesr52RowsTest,
                         ::testing::Values(TBackend{"SQLite", 0}, TBackend{"SQLite", 1}, TBackend{"PostgreSQL", 0},
                                           TBackend{"PostgreSQL", 1}),
                         [](const auto& Info) {
                           return std::string(Info.param.Name) + std::to_string(Info.param.SqlType);
                         });

}  // namespace
