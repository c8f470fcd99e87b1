// The shipping-mark sheet of a demo order, printed end to end: the
// application server and the mark-picture server created in process over the
// demo database, the sales-order query, pages drawn at 96 dpi. Set
// KESR_UPDATE_REFERENCES=1 to write the reference picture of the first sheet
// and of the same sheet with two extended columns into the source tree (then
// look at them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "Bitmap.h"
#include "ClientDataSet.h"
#include "ComObj.h"
#include "EnvGuard.h"
#include "FontEngine.h"
#include "FontMetrics.h"
#include "Kesr52FmtF.h"
#include "PageRenderer.h"
#include "Picture.h"
#include "QRBands.h"
#include "QRControls.h"
#include "QuickRep.h"
#include "Registry.h"
#include "RelationTables.h"
#include "SocketConnection.h"
#include "StrUtils.h"
#include "TempDir.h"
#include "VarArray.h"
#include "VRSQLBuilder.h"
#include "ZNQRDBText.h"

namespace {

// The orders' query parts as the option form builds them for the MS SQL
// dialect, and the query they make.
const char* const SalesSelect =
    "SELECT TC001+'-'+TC002 AS TC001T, TC004, MA002, TC012, TC037, TC038, TC056, TC057 , MA003, "
    "ADMMF.MF001 AS ADMMF001, ADMMF.MF002 AS ADMMF002 ";
// Together these parts reproduce BuildOrderQuery's MS SQL text exactly, including "TC057 , MA003"
// and the double space where the creator join is appended.
const char* const SalesFrom = "FROM $$COPTC AS COPTC ";
const char* const SalesJoin =
    "LEFT JOIN $$COPMA AS COPMA ON MA001=TC004  LEFT JOIN $$ADMMF AS ADMMF ON MF001 = COPTC.CREATOR ";
const char* const SalesOrder = "ORDER BY TC001T ";

std::string SalesOrderQuery(const std::string& Where) {
  // Example: "AND TC003 …" becomes "WHERE 1=1 AND TC003 … " followed by the ORDER BY.
  return std::string(SalesSelect) + SalesFrom + SalesJoin + "WHERE 1=1 " + Where + " " + SalesOrder;
}

// Null database values read as empty strings, so a null mark counts as having no text.
std::string Text(const Variant& Value) { return VarIsNull(Value) ? std::string() : VarToStr(Value); }

class SalesSheetDemoTest : public ::testing::Test {
protected:
  // Font-engine metrics give measurements that do not depend on the machine. They are reset once
  // the whole suite ends.
  static void SetUpTestSuite() { UseFontEngineMetrics(); }
  static void TearDownTestSuite() { SetFontMetrics(nullptr); }

  SalesSheetDemoTest() {
    // The client settings point the connection at the local host.
    Install.Write("OrvaneC.ini", "[Server Information]\r\nComputerName=127.0.0.1\r\nServerPort=7211\r\n");
    // The installation as data/config/registry describes it.
    const std::string registry = "[HKEY_LOCAL_MACHINE\\Software\\ZNT\\Orvane]\nClientPath=" + Install.Path() +
                                 "\n[HKEY_LOCAL_MACHINE\\Software\\ZNT\\VtxC]\nCompany=DEMOA\nCacheFolder=" +
                                 Install.Path() + "marks\n"
                                 "[HKEY_CLASSES_ROOT\\ZovizerE.Class1]\nInprocServer=" KESR_OUTPUT_DIR "/ZovizerE.dll\n"
                                 "[HKEY_CLASSES_ROOT\\VtxC.VTXClass1]\nInprocServer=" KESR_OUTPUT_DIR "/VtxC.dll\n";
    // The in-memory registry replaces the global one for this test. The previous store is kept and
    // restored in the destructor.
    FPreviousRegistry = SetRegistryStore(std::make_shared<TMemoryRegistryStore>(TRegistryData::Parse(registry)));
    Connection.SetAppServer(CreateOleObject("ZovizerE.Class1"));
    // The application server must be connected before the form's data set is given this
    // connection.
    OleCall(Connection.AppServer(), "Connect", {VarArrayOf({"KESR52", "U001", "DEMOA", "ERPDB", "COPTC"})});
    Form = CreateForm<TfrmKesr52Fmt>(nullptr);
    Form->ClientDataSet1->SetRemoteServer(&Connection);
    Form->ClientDataSet1->SetProviderName("Provider1");
    // CheckOut receives this user code, and the picture cache is checked under a folder of that
    // name.
    Form->UserCode = "U001";
  }
  ~SalesSheetDemoTest() override {
    // The form is freed before the registry is restored, while its COM objects can still resolve.
    Form->Free();
    SetRegistryStore(FPreviousRegistry);
  }

  // With KESR_UPDATE_REFERENCES=1, the reference picture of the test data.
  static void WriteReference(const TBitmap& Page, const std::string& Name) {
    // Only the exact value "1" writes references; any other value, or none, returns at once.
    const char* update = std::getenv("KESR_UPDATE_REFERENCES");
    if (!update || std::string(update) != "1") return;
    TPicture picture;
    picture.AssignBitmap(Page);
    picture.SaveToFile(std::string(KESR_SOURCE_DIR) + "/report/tests/data/" + Name);
  }

  Variant Rows(const std::string& Sql) {
    // Element 1 of the DataRequest result is used as the row array, indexed as [row][column].
    return OleCall(Connection.AppServer(), "DataRequest", {Variant("Provider1"), Variant(Sql)})[1];
  }

  // An approved order with a picture for one mark and text for the other.
  std::string OrderWithPictureAndText() {
    std::set<std::string> pictured;
    const Variant marks = Rows("SELECT MD002 FROM $$EPSMD");
    // The set of mark texts that have a picture row in EPSMD.
    for (int i = 0; i <= VarArrayHighBound(marks, 1); ++i) pictured.insert(Text(marks[i][0]));
    const Variant orders = Rows("SELECT TC001, TC002, TC056, TC057 FROM $$COPTC WHERE TC027='Y' ORDER BY TC001, TC002");
    for (int i = 0; i <= VarArrayHighBound(orders, 1); ++i) {
      const std::string front = Text(orders[i][2]), side = Text(orders[i][3]);
      // The first approved order whose front mark is pictured and whose side mark is non-empty but
      // not pictured. The key is TC001 followed by TC002, to match the TC001+TC002 condition.
      if (pictured.count(front) && !side.empty() && !pictured.count(side)) return Text(orders[i][0]) + Text(orders[i][1]);
    }
    return {};
  }

  // A Chinese user interface keeps the layout's fonts.
  TEnvGuard CodePage{"KESR_CODEPAGE", "936"};
  TTempDir Install;
  TTempDir Server;
  // The server settings are written into their own temporary folder, and that path is published
  // through the environment variable.
  TEnvGuard ServerConfig{"KESR_APPSERVER_INI",
                         Server.Write("OrvaneS.ini", "[DBE Setting]\r\nMainDBType=SQLITE\r\nMainDBName=erp.db\r\n"
                                                     "MainSQLType=0\r\nDemoOrders=400\r\n").c_str()};
  TSocketConnection Connection{nullptr};
  TfrmKesr52Fmt* Form = nullptr;

private:
  std::shared_ptr<IRegistryStore> FPreviousRegistry;
};

TEST_F(SalesSheetDemoTest, AnOrderPrintsItsFrontMarkPictureAndItsSideMarkText) {
  const std::string key = OrderWithPictureAndText();
  ASSERT_FALSE(key.empty()) << "the demo data hold no order with one pictured mark";
  // 1 means the query returned rows and the data set stays open for printing.
  ASSERT_EQ(Form->OpenData(SalesOrderQuery("AND TC001+TC002 = '" + key + "'")), 1);
  ASSERT_TRUE(Form->QuickRep1->Prepare());
  // One order row gives one page.
  ASSERT_EQ(Form->QuickRep1->PageStore().PageCount(), 1);
  EXPECT_TRUE(Form->imgTC056->Enabled());
  EXPECT_FALSE(Form->memTC056->Enabled());
  EXPECT_FALSE(Form->imgTC057->Enabled());
  EXPECT_TRUE(Form->memTC057->Enabled());
  EXPECT_FALSE(Form->imgTC056->Picture()->Empty());

  // The picture came from the user's cache, written on the first look-up.
  const std::string cache = Install.Path() + "marks/U001";
  ASSERT_TRUE(std::filesystem::is_directory(cache));
  // Exactly one cache file, because only the front mark has a picture to fetch.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache), std::filesystem::directory_iterator()), 1);

  const auto page = RenderPage(Form->QuickRep1->PageStore().Page(1), 96);
  // At 96 dpi, 816 by 1056 pixels is an 8.5 by 11 inch page.
  EXPECT_EQ(page->Width(), 816);
  EXPECT_EQ(page->Height(), 1056);
  WriteReference(*page, "sales-order-sheet-96.png");
}

// Two columns the format chose from two related tables of the order (the
// customer's English name, the salesperson's name) join the query through
// the SQL builder and print where the format placed them.
TEST_F(SalesSheetDemoTest, ExtendedColumnsFromTwoRelatedTablesPrint) {
  Form->InitBuilderInfo("KESR52", "U001", "COPTC", "ERPDB", "DEMOA");
  // The same query parts the test feeds to OpenData serve as the builder's base, with the joins
  // passed separately.
  Form->SetBaseQuery(SalesSelect, SalesFrom, false, SalesOrder, "", "WHERE 1=1 ", SalesJoin);
  const struct {
    const char *Table, *Link, *Field;
    int Left, Width;
  } chosen[] = {{"COPMA", "TC004", "MA013", 530, 207}, {"ADMMF", "TC006", "MF002", 323, 150}};
  std::vector<std::string> aliases;
  for (const auto& c : chosen) {
    TRelationTable* table = nullptr;
    // Relation tables are matched by both table name and link field; when more than one matches,
    // the last one wins.
    for (int t = 0; t < Form->SQLReBuilder->RelationTables().Count(); ++t)
      if (const auto* item = Form->SQLReBuilder->RelationTables().GetItem(t);
          item->TableName() == c.Table && item->LinkField() == c.Link)
        table = Form->SQLReBuilder->RelationTables().GetItem(t);
    ASSERT_NE(table, nullptr) << c.Table;
    TFieldProp& field = *table->Fields().Find(c.Field);
    auto* text = new TZNQRDBText(Form);
    text->SetName(std::string("ExTxt") + field.GetAsField());
    text->SetParent(Form->DetailBand1);
    std::string name;
    Form->InitNewDataText(field.GetAsField(), field.GetHint(), name, text);
    text->SetBounds(c.Left, 22, c.Width, 17);
    text->Font()->SetName("宋体");
    text->Font()->SetHeight(-12);
    // The field is marked as used and tied to the new component's name before the query is
    // extended.
    field.SetUsed(true);
    field.SetComName(name);
    aliases.push_back(field.GetAsField());
  }

  const std::string key = OrderWithPictureAndText();
  const std::string extended = Form->ExtendQuery(SalesOrderQuery("AND TC001+TC002 = '" + key + "'"));
  ASSERT_EQ(Form->OpenData(extended), 1) << extended;
  // The expected values come from a separate, hand-joined query over the same order; [0] takes its
  // first row.
  const Variant expected = Rows("SELECT MA013, MF002 FROM $$COPTC AS COPTC LEFT JOIN $$COPMA AS COPMA ON MA001=TC004 "
                                "LEFT JOIN $$ADMMF AS ADMMF ON MF001=TC006 WHERE TC001+TC002 = '" + key + "'")[0];
  for (std::size_t i = 0; i < aliases.size(); ++i)
    EXPECT_EQ(Trim(Form->ClientDataSet1->FindField(aliases[i])->AsString()), Trim(Text(expected[static_cast<int>(i)])));

  ASSERT_TRUE(Form->QuickRep1->Prepare());
  std::set<std::string> printed;
  // Collects every text line drawn on the first page so each extended value can be found among
  // them.
  for (const auto& item : Form->QuickRep1->PageStore().Page(1).Items)
    if (const auto* text = std::get_if<TPageText>(&item))
      for (const auto& line : text->Lines) printed.insert(Trim(line.Text.Str()));
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(printed.count(Trim(Text(expected[i])))) << Text(expected[i]);
  WriteReference(*RenderPage(Form->QuickRep1->PageStore().Page(1), 96), "sales-order-sheet-extended-96.png");
}

TEST_F(SalesSheetDemoTest, AMonthOfApprovedOrdersGivesOneSheetEach) {
  // Approved orders of one month. OpenData returns 1 only when at least one such order exists.
  ASSERT_EQ(Form->OpenData(SalesOrderQuery("AND TC003 BETWEEN '20240301' AND '20240331' AND TC027 = 'Y'")), 1);
  const int orders = Form->ClientDataSet1->RecordCount();
  ASSERT_TRUE(Form->QuickRep1->Prepare());
  // One sheet for each order row.
  EXPECT_EQ(Form->QuickRep1->PageStore().PageCount(), orders);
  // Every page is rendered to check that each one draws; the pictures are not kept.
  for (int number = 1; number <= orders; ++number) RenderPage(Form->QuickRep1->PageStore().Page(number), 96);
}

}  // namespace
