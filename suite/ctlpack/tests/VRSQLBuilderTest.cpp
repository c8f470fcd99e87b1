// The SQL builder: relations offered from the ERP schema, the extended query
// parts, what a format stores of it, and the extended query on the server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ClientDataSet.h"
#include "CtlPack.h"
#include "DemoData.h"
#include "FormTextReader.h"
#include "FormTextWriter.h"
#include "SocketConnection.h"
#include "SqliteDatabase.h"
#include "StrUtils.h"
#include "VRSQLBuilder.h"
#include "ZovizerServer.h"

namespace {

// The sales-order query parts as the option form builds them (MS SQL syntax):
// it joins the customer and user tables itself, under their own names.
const std::string kSelect = "SELECT TC001+'-'+TC002 AS TC001T, TC004, MA002, TC012, TC037, TC038, TC056, TC057 , MA003, "
                            "ADMMF.MF001 AS ADMMF001, ADMMF.MF002 AS ADMMF002 ";
// The base query's own joins. They are passed as the Extra part, so BaseJoin returns exactly this
// text.
const std::string kFrom = "FROM $$COPTC AS COPTC ";
const std::string kJoin = "LEFT JOIN $$COPMA AS COPMA ON MA001=TC004  LEFT JOIN $$ADMMF AS ADMMF ON MF001 = COPTC.CREATOR ";
const std::string kWhere = "WHERE (1=1 and (TC027='Y' )) ";
const std::string kOrder = "ORDER BY TC001T ";
// A group keyword with no column list. GetExtendedGroup trims it and adds no columns to it.
const std::string kGroup = " Group By  ";

// Joins the parts in select, from, join, where, order order; the group part is left out, so the
// bare keyword never reaches the server.
std::string Query(const std::string& select, const std::string& join) { return select + kFrom + join + kWhere + kOrder; }

// The builder as the designer leaves it: base query, relations of COPTC.
struct TDesignedBuilder {
  TComponent Root{nullptr};
  // Owned by Root, which destroys it.
  TVRSQLBuilder* Builder = new TVRSQLBuilder(&Root);
  TDesignedBuilder() {
    Root.SetName("frmFmt");
    Builder->SetName("SQLReBuilder");
    // The base query goes in first, with a reset, and InitVRInfo then loads the relations of
    // COPTC.
    Builder->SetBaseQuery(kSelect, kFrom, true, kOrder, kGroup, kWhere, kJoin);
    Builder->InitVRInfo("KESR52", "DS", "COPTC", "DEMO", "DEMOA");
  }
  // Marks a field placed, as a drop in the designer does.
  TFieldProp& Place(int table, const std::string& field, const std::string& control) {
    // Picks a field by relation index and column name and marks it the way a designer drop does;
    // the control name is what FindFieldByComName looks up later.
    TFieldProp* f = Builder->RelationTables().GetItem(table)->Fields().Find(field);
    EXPECT_NE(f, nullptr) << field;
    f->SetUsed(true);
    f->SetComName(control);
    return *f;
  }
  std::string Extended(const std::string& query) const {
    // Like the format form's query extension, this replaces every verbatim occurrence of the base
    // select and base join in the full query; a part that appears reworded is left unextended.
    std::string out = StringReplace(query, Builder->BaseSelect(), Builder->GetExtendedSelect(), rfReplaceAll);
    return StringReplace(out, Builder->BaseJoin(), Builder->GetExtendedJoin(), rfReplaceAll);
  }
};

class VRSQLBuilderStreamTest : public ::testing::Test {
protected:
  // Registration lets the form text reader create TVRSQLBuilder by its class name; it is undone
  // after each test.
  void SetUp() override { RegisterCtlPackClasses(); }
  void TearDown() override { UnregisterCtlPackClasses(); }
};

TEST(VRSQLBuilderTest, OffersTheRelatedTablesOfTheMainTableWithChineseCaptions) {
  TDesignedBuilder d;
  const TRelationTables& tables = d.Builder->RelationTables();
  // Relations get aliases RT0, RT1, RT2 by their index. GetItem returns null for -1 and for Count,
  // for tables and fields alike.
  ASSERT_EQ(tables.Count(), 3);
  const TRelationTable* customer = tables.GetItem(0);
  EXPECT_EQ(customer->TableName(), "COPMA");
  EXPECT_EQ(customer->Caption(), "客户");
  EXPECT_EQ(customer->LinkField(), "TC004");
  EXPECT_EQ(customer->Alias(), "RT0");
  EXPECT_EQ(customer->Fields().Find("MA002")->Caption(), "客户简称");
  EXPECT_EQ(tables.GetItem(1)->Caption(), "业务员");
  EXPECT_EQ(tables.GetItem(2)->Caption(), "审核者");
  EXPECT_EQ(tables.GetItem(2)->TableName(), "ADMMF");  // one table in two roles: two entries
  EXPECT_EQ(tables.GetItem(3), nullptr);
  EXPECT_EQ(customer->Fields().GetItem(-1), nullptr);
  EXPECT_EQ(customer->Fields().GetItem(customer->Fields().Count()), nullptr);

  const TFieldProp* name = tables.GetItem(1)->Fields().Find("MF002");
  // The alias is the table alias, an underscore and the column: relation 1 and MF002 give
  // RT1_MF002. The hint is the table caption and the field caption joined by a dot.
  EXPECT_EQ(name->GetAsField(), "RT1_MF002");
  EXPECT_EQ(name->GetHint(), "业务员.用户名称");

  // A main table without relations, or unknown, offers nothing.
  TVRSQLBuilder other(nullptr);
  // Calling InitVRInfo again on the same builder replaces its relations. A table without relations
  // and an unknown table both end with none and do not throw.
  other.InitVRInfo("KESR52", "DS", "EPSMD", "DEMO", "DEMOA");
  EXPECT_EQ(other.RelationTables().Count(), 0);
  other.InitVRInfo("KESR52", "DS", "NOSUCH", "DEMO", "DEMOA");
  EXPECT_EQ(other.RelationTables().Count(), 0);
}

TEST(VRSQLBuilderTest, ChosenFieldsExtendTheSelectAndJoinEachTableOnce) {
  TDesignedBuilder d;
  EXPECT_EQ(d.Builder->GetExtendedSelect(), kSelect);  // nothing chosen: the base parts
  EXPECT_EQ(d.Builder->GetExtendedJoin(), kJoin);

  d.Place(0, "MA002", "ExTxtRT0_MA0020");
  d.Place(0, "MA004", "ExTxtRT0_MA0041");
  d.Place(1, "MF002", "ExTxtRT1_MF0022");
  // The base select loses its trailing blanks and gets ", alias.column" for each used field in
  // table order, then one blank.
  EXPECT_EQ(d.Builder->GetExtendedSelect(), TrimRight(kSelect) + ", RT0.RT0_MA002, RT0.RT0_MA004, RT1.RT1_MF002 ");
  // MA002 and MA004 share a single RT0 subquery. Each subquery selects the link key under its
  // alias plus the chosen columns, and is joined on that key against the main table's LinkField
  // (TC004 for RT0).
  EXPECT_EQ(d.Builder->GetExtendedJoin(),
            TrimRight(kJoin) +
                " LEFT JOIN (SELECT MA001 AS RT0_MA001, MA002 AS RT0_MA002, MA004 AS RT0_MA004 FROM $$COPMA) RT0"
                " ON RT0.RT0_MA001 = COPTC.TC004"
                " LEFT JOIN (SELECT MF001 AS RT1_MF001, MF002 AS RT1_MF002 FROM $$ADMMF) RT1"
                " ON RT1.RT1_MF001 = COPTC.TC006 ");
  // Group and order: a group list gains the columns, a bare keyword does not.
  EXPECT_EQ(d.Builder->GetExtendedGroup(), "Group By");
  // The order part is only trimmed. Only a group part with a column list gains the chosen columns.
  EXPECT_EQ(d.Builder->GetExtendedOrder(), "ORDER BY TC001T");
  // Without a reset the placed fields survive the new base query.
  d.Builder->SetBaseQuery(kSelect, kFrom, false, kOrder, "GROUP BY TC004 ", kWhere, kJoin);
  EXPECT_EQ(d.Builder->GetExtendedGroup(), "GROUP BY TC004, RT0.RT0_MA002, RT0.RT0_MA004, RT1.RT1_MF002");

  // Control names match regardless of letter case; an empty name matches no field.
  EXPECT_EQ(d.Builder->RelationTables().FindFieldByComName("extxtrt1_mf0022")->FieldName(), "MF002");
  EXPECT_EQ(d.Builder->RelationTables().FindFieldByComName(""), nullptr);
  EXPECT_EQ(d.Builder->RelationTables().FindFieldByAlias("RT0_MA004")->ComName(), "ExTxtRT0_MA0041");

  // A new base query that resets drops every chosen field.
  d.Builder->SetBaseQuery(kSelect, kFrom, true, kOrder, kGroup, kWhere, kJoin);
  // After a reset the extension is back to the base select, and the old control names are no
  // longer found.
  EXPECT_EQ(d.Builder->GetExtendedSelect(), kSelect);
  EXPECT_EQ(d.Builder->RelationTables().FindFieldByComName("ExTxtRT0_MA0020"), nullptr);
}

TEST(VRSQLBuilderTest, WithoutAJoinPartTheJoinsFollowTheMainTableOfTheFromList) {
  TVRSQLBuilder b(nullptr);
  EXPECT_TRUE(b.IsSQLNull());
  // A blank join part counts as none, so BaseJoin falls back to the from part.
  b.SetBaseQuery("SELECT TC001, MA002 ", "FROM $$COPTC COPTC, $$COPMA COPMA ", true, kOrder, kGroup, kWhere, " ");
  EXPECT_FALSE(b.IsSQLNull());
  b.InitVRInfo("KESR52", "DS", "COPTC", "DEMO", "DEMOA");
  EXPECT_EQ(b.BaseJoin(), "FROM $$COPTC COPTC, $$COPMA COPMA ");
  b.RelationTables().GetItem(0)->Fields().Find("MA003")->SetUsed(true);
  // The new join goes right after the main table's entry in the comma list, before the remaining
  // ", $$COPMA COPMA".
  EXPECT_EQ(b.GetExtendedJoin(),
            "FROM $$COPTC COPTC LEFT JOIN (SELECT MA001 AS RT0_MA001, MA003 AS RT0_MA003 FROM $$COPMA) RT0"
            " ON RT0.RT0_MA001 = COPTC.TC004, $$COPMA COPMA ");
}

TEST(VRSQLBuilderTest, NeedsBaseQueryWhenThePartsTheExtensionReplacesChanged) {
  TDesignedBuilder d;
  struct TCase {
    const char* Name;
    std::string Select, From, Order, Group, Where, Join;
    bool Expected;
  };
  const TCase cases[] = {
      {"same query, other conditions", kSelect, kFrom, kOrder, kGroup, "WHERE TC003>='20240101' ", kJoin, false},
      {"blanks and letter case only", "select  TC001+'-'+TC002 AS TC001T, TC004, MA002, TC012, TC037, TC038, TC056, "
                                      "TC057 , MA003, ADMMF.MF001 AS ADMMF001, ADMMF.MF002 AS ADMMF002",
       " from $$COPTC AS COPTC", kOrder, "", kWhere, kJoin, false},
      {"another select", "SELECT TC001 ", kFrom, kOrder, kGroup, kWhere, kJoin, true},
      {"another from", kSelect, "FROM $$MOCTA AS MOCTA ", kOrder, kGroup, kWhere, kJoin, true},
      {"another join", kSelect, kFrom, kOrder, kGroup, kWhere, "", true},
      {"another order", kSelect, kFrom, "ORDER BY TC004 ", kGroup, kWhere, kJoin, true},
      {"a group list", kSelect, kFrom, kOrder, "GROUP BY TC004", kWhere, kJoin, true},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(d.Builder->NeedsBaseQuery(c.Select, c.From, c.Order, c.Group, c.Where, c.Join), c.Expected) << c.Name;
  TVRSQLBuilder empty(nullptr);
  // With no base query held there is never a need to re-base.
  EXPECT_FALSE(empty.NeedsBaseQuery(kSelect, kFrom, kOrder, kGroup, kWhere, kJoin));  // nothing to re-base
}

TEST_F(VRSQLBuilderStreamTest, AFormatStoresTheBaseQueryAndTheChosenFields) {
  TDesignedBuilder d;
  // Non-default values, so the test shows they are stored and not just defaulted.
  d.Builder->SetMaxComponentNum(2);
  d.Builder->SetEnabled(false);
  d.Place(0, "MA002", "ExTxtRT0_MA0020");
  d.Place(2, "MF002", "ExTxtRT2_MF0021");
  const std::string stored = WriteFormText(&d.Root);

  // A run reads the format without the schema: the extended parts are the same.
  TComponent runRoot(nullptr);
  runRoot.SetName("frmFmt");
  // This root never calls InitVRInfo, so relations and chosen fields can only come from the stored
  // text, rebuilt when loading completes.
  ReadFormText(&runRoot, stored);
  auto* run = runRoot.FindComponent<TVRSQLBuilder>("SQLReBuilder");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->GetMaxComponentNum(), 2);
  EXPECT_FALSE(run->Enabled());
  EXPECT_EQ(run->MainTable(), "COPTC");
  EXPECT_EQ(run->BaseSelect(), kSelect);
  EXPECT_EQ(run->BaseJoin(), kJoin);
  EXPECT_EQ(run->GetSQLOrder(), kOrder);
  EXPECT_EQ(run->GetExtendedSelect(), d.Builder->GetExtendedSelect());
  EXPECT_EQ(run->GetExtendedJoin(), d.Builder->GetExtendedJoin());
  // The stored alias of relation 2 comes back as RT2 and not as a renumbered one.
  EXPECT_EQ(run->RelationTables().FindFieldByComName("ExTxtRT2_MF0021")->GetAsField(), "RT2_MF002");

  // The designer's order: schema first, then the stored layout; every column
  // stays offered and the placed ones stay placed under the same aliases.
  TComponent designRoot(nullptr);
  designRoot.SetName("frmFmt");
  auto* design = new TVRSQLBuilder(&designRoot);
  design->SetName("SQLReBuilder");
  // The schema is loaded first and the stored layout read over it. Field counts must match the
  // schema's, and captions stay those of the schema.
  design->InitVRInfo("KESR52", "DS", "COPTC", "DEMO", "DEMOA");
  ReadFormText(&designRoot, stored);
  ASSERT_EQ(design->RelationTables().Count(), 3);
  EXPECT_EQ(design->RelationTables().GetItem(0)->Fields().Count(),
            d.Builder->RelationTables().GetItem(0)->Fields().Count());
  EXPECT_EQ(design->RelationTables().GetItem(0)->Fields().Find("MA003")->Caption(), "客户全称");
  EXPECT_TRUE(design->RelationTables().GetItem(2)->Fields().Find("MF002")->Used());
  EXPECT_EQ(design->GetExtendedJoin(), d.Builder->GetExtendedJoin());
}

TEST_F(VRSQLBuilderStreamTest, BrokenStoredLinesAreRefusedWithTheLine) {
  const std::string head = "object frmFmt: TComponent\n  object SQLReBuilder: TVRSQLBuilder\n";
  // Each body holds one stored line, the first in Relations and the second in ChosenFields, and
  // each must make the read fail with EReadError.
  for (const std::string& body : {std::string("    Relations.Strings = (\n      '$$COPMA,TC004')\n"),
                                  std::string("    ChosenFields.Strings = (\n      'RT7_MA002=ExTxt')\n")}) {
    TComponent root(nullptr);
    root.SetName("frmFmt");
    EXPECT_THROW(ReadFormText(&root, head + body + "  end\nend\n"), EReadError) << body;
  }
}

// The application server over a fresh demo database, in process.
class TExtendedQueryOnServer : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/kesr-ctlpack-XXXXXX";
    // One temporary directory and one demo database serve every test of the suite.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Dir = pattern;
    Appserver::TSqliteDatabase db(Dir + "/erp.db");
    Appserver::CreateDemoDatabase(db, Appserver::TErpSchema::Shipped(), Appserver::TDemoOptions::Small());
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing in teardown.
    std::filesystem::remove_all(Dir, ec);
  }
  void SetUp() override {
    // Each test gets its own server over the shared file. Connect takes company before data
    // source, the reverse of InitVRInfo's order.
    Variant server(std::make_shared<TZovizerServer>(std::make_unique<Appserver::TSqliteDatabase>(Dir + "/erp.db"), 0, false));
    OleCall(server, "Connect", {VarArrayOf({"KESR52", "DS", "DEMOA", "DEMO", "COPTC"})});
    Connection->SetAppServer(server);
    Data->SetRemoteServer(Connection);
    Data->SetProviderName("Provider1");
  }
  void Open(const std::string& sql) {
    // Closing first makes Open run the new command text and not keep the old result.
    Data->Close();
    Data->SetCommandText(sql);
    Data->Open();
  }
  static inline std::string Dir;
  TComponent Root{nullptr};
  TSocketConnection* Connection = new TSocketConnection(&Root);
  TClientDataSet* Data = new TClientDataSet(&Root);
};

TEST_F(TExtendedQueryOnServer, ReturnsTheColumnsOfTwoRelatedTables) {
  TDesignedBuilder d;
  d.Place(0, "MA002", "ExTxtRT0_MA0020");
  d.Place(0, "MA003", "ExTxtRT0_MA0031");
  d.Place(1, "MF002", "ExTxtRT1_MF0022");
  // The unextended query gives the row count the extended one must keep.
  Open(Query(kSelect, kJoin));
  const int rows = Data->RecordCount();
  ASSERT_GT(rows, 0);

  Open(d.Extended(Query(kSelect, kJoin)));
  EXPECT_EQ(Data->RecordCount(), rows);  // the joins add columns, never rows
  int salespeople = 0;
  for (Data->First(); !Data->Eof(); Data->Next()) {
    // The customer columns agree with the base query's own join of COPMA.
    EXPECT_EQ(Data->FieldByName("RT0_MA002").AsString(), Data->FieldByName("MA002").AsString());
    EXPECT_EQ(Data->FieldByName("RT0_MA003").AsString(), Data->FieldByName("MA003").AsString());
    const std::string name = Trim(Data->FieldByName("RT1_MF002").AsString());
    EXPECT_TRUE(name == "系统管理员" || name == "王小明" || name == "李华") << name;
    // Counts rows whose salesperson name is not blank; the check after the loop requires every row
    // to have one.
    salespeople += !name.empty();
  }
  EXPECT_EQ(salespeople, rows);
}

TEST_F(TExtendedQueryOnServer, TheOracleStyleFromListRunsToo) {
  TVRSQLBuilder b(nullptr);
  const std::string select = "SELECT TC001, TC002, MA002 ", from = "FROM $$COPTC COPTC, $$COPMA COPMA ",
                    where = "WHERE MA001=TC004 ";
  // An old-style from list with the join condition in the where part and no join part. Only
  // relation 1 is used, so its join must attach to COPTC inside the comma list.
  b.SetBaseQuery(select, from, true, "", "", where, "");
  b.InitVRInfo("KESR52", "DS", "COPTC", "DEMO", "DEMOA");
  b.RelationTables().GetItem(1)->Fields().Find("MF002")->SetUsed(true);
  // The extended join starts with the from list itself, so no separate from part is added.
  Open(b.GetExtendedSelect() + b.GetExtendedJoin() + where);
  ASSERT_GT(Data->RecordCount(), 0);
  EXPECT_FALSE(Trim(Data->FieldByName("RT1_MF002").AsString()).empty());
}

}  // namespace
