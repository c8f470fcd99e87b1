/*
 * Runs the same TAppService checks against an SQLite and a PostgreSQL demo database, each session
 * built by the fixture and connected as a chosen user and company to program KESR52. The tests
 * cover several rules. Refused statements leave the tables untouched, and a format save needs the
 * counter its client read. Login gates Connect, and each write needs the user's right. Row filters
 * hold whatever shape a statement takes. Look-ups, data packets and saved schemes answer from the
 * ERP tables.
 */
#include "AppService.h"
#include "PgDatabase.h"
#include "SqliteDatabase.h"
#include "TestDatabases.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Appserver;

namespace {

// Parameterised on the backend, so every TEST_P below runs once per database kind.
class TAppServiceTest : public ::testing::TestWithParam<TBackendKind> {
protected:
  void SetUp() override {
    // When the backend's database cannot be opened (the PostgreSQL case), the test is skipped with
    // PgSkipReason's text instead of failing.
    if (!TestDatabases::Open(GetParam())) GTEST_SKIP() << TestDatabases::PgSkipReason();
  }
  // Builds a session whose third constructor argument is 0; SessionAnswersFromTheErpTables shows
  // this argument is what SQLType later reports.
  std::unique_ptr<TAppService> Session(const std::string& user = "DS", const std::string& company = "DEMOA") {
    auto s = std::make_unique<TAppService>(TestDatabases::Open(GetParam()), TestDatabases::Schema(), 0);
    s->Connect({"KESR52", user, company, "DEMO", "COPTC"});
    return s;
  }
  // Reads the first cell of the first row as an integer; .at throws on an empty result and
  // std::get throws if the backend returned another type.
  static std::int64_t Count(TAppService& s, const std::string& sql) {
    return std::get<std::int64_t>(s.SimpleSql(sql).at(0).at(0));
  }
};

// DataRequest refuses anything but a single read, so a plain delete, a read with a stacked delete,
// and an update all raise ESqlError.
TEST_P(TAppServiceTest, RefusedRequestsChangeNothing) {
  auto s = Session();
  const auto orders = Count(*s, "SELECT COUNT(*) FROM $$COPTC");
  const auto audits = Count(*s, "SELECT COUNT(*) FROM $$ADMTA");
  const char* requests[] = {"DELETE FROM $$COPTC", "SELECT 1 FROM $$COPTC; DELETE FROM $$COPTC",
                            "UPDATE $$COPTC SET TC027 = 'V'"};
  for (const char* sql : requests) EXPECT_THROW(s->DataRequest("Provider1", sql), ESqlError) << sql;
  // Refused statements for RunFreeSQL include a delete, an insert into another table, and an audit
  // insert with a stacked delete. An audit insert that reads a password hash through a subquery
  // and an over-long value are refused too.
  const char* freeSql[] = {
      "DELETE FROM $$ADMTA",
      "INSERT INTO $$COPTC (TC001) VALUES('x')",
      "INSERT INTO $$ADMTA (COMPANY,CREATOR,USR_GROUP,CREATE_DATE,FLAG,TA001,TA002,TA003,TA004,TA005,TA006) "
      "VALUES('DEMOA','DS','ADMIN','20240101','1','KESR52','a','Y','m','10:00:00','20240101'); DELETE FROM $$COPTC",
      "INSERT INTO $$ADMTA (COMPANY,CREATOR,USR_GROUP,CREATE_DATE,FLAG,TA001,TA002,TA003,TA004,TA005,TA006) "
      "VALUES('DEMOA','DS','ADMIN','20240101','1','KESR52',(SELECT MF003 FROM $$ADMMF),'Y','m','10:00:00','20240101')",
      // Too long for TA003 CHAR(1): refused whole, not cut.
      "INSERT INTO $$ADMTA (COMPANY,CREATOR,USR_GROUP,CREATE_DATE,FLAG,TA001,TA002,TA003,TA004,TA005,TA006) "
      "VALUES('DEMOA','DS','ADMIN','20240101','1','KESR52','a','YY','m','10:00:00','20240101')"};
  for (const char* sql : freeSql) EXPECT_ANY_THROW(s->RunFreeSQL(sql)) << sql;
  EXPECT_THROW(s->DataRequest("ProviderX", "SELECT 1 FROM CMSML"), EAppServerError);
  // Both counts are unchanged, so no refused statement wrote anything before it was rejected.
  EXPECT_EQ(Count(*s, "SELECT COUNT(*) FROM $$COPTC"), orders);
  EXPECT_EQ(Count(*s, "SELECT COUNT(*) FROM $$ADMTA"), audits);
  // The audit insert itself is accepted, quotes and Chinese text included.
  EXPECT_EQ(s->RunFreeSQL("INSERT INTO $$ADMTA (COMPANY,CREATOR,USR_GROUP,CREATE_DATE,FLAG,TA001,TA002,TA003,TA004,"
                          "TA005,TA006) VALUES('DEMOA','DS','ADMIN','20240101','1','KESR52','O''Neil','N',"
                          "'传真失败','10:00:00','20240101')"),
            1);
  // The expected count is audits + 1, which proves the accepted insert is the only row the whole
  // test added.
  EXPECT_EQ(Count(*s, "SELECT COUNT(*) FROM $$ADMTA WHERE TA002 = 'O''Neil' AND TA004 = '传真失败'"), audits + 1);
}

// The lost update of two clients: whoever read before the other's save can
// neither lock nor overwrite; counter and layout move together.
TEST_P(TAppServiceTest, AFormatOverwriteNeedsTheCounterTheClientRead) {
  // Two users on separate sessions act as the two competing clients.
  auto a = Session("DS"), b = Session("U001");
  const std::string cls = "TfrmKesr52Fmt", name = "并发格式";
  // Overwrites an existing format (first argument true), passing its layout lines; the asserts
  // read 1 as saved and -1 as refused.
  auto save = [&](TAppService& s, const std::string& line) {
    return s.RunInsUpdSQL(true, {"object b: TB", line, "end"}, {"DEMOA", "DS", "", "", cls, name, ""}, 1);
  };
  // Creates the format with false (a new row), which starts its counter in WARRANT.
  ASSERT_EQ(a->RunInsUpdSQL(false, {"object a: TA", "end"}, {"DEMOA", "DS", "ADMIN", cls, name, "", ""}, 0), 1);
  // A reads and locks, B reads, A saves: B's lock fails, A's save stays.
  const auto readA = a->GetBlobField(cls, name);
  // Locking with the counter just read succeeds (1); a lock with a counter that no longer matches
  // returns -1.
  ASSERT_EQ(a->RunUpdFlagSQL(0, readA->Counter, cls, name), 1);
  const auto readB = b->GetBlobField(cls, name);
  EXPECT_EQ(save(*a, "A"), 1);
  // A's save moved the counter to "1", so the counter B read is stale and its lock fails.
  EXPECT_EQ(b->RunUpdFlagSQL(0, readB->Counter, cls, name), -1);
  EXPECT_EQ(save(*b, "B"), -1);  // no lock, no overwrite
  auto stored = a->GetBlobField(cls, name);
  EXPECT_EQ(stored->Counter, "1");
  // Stored layout lines are joined with CRLF.
  EXPECT_EQ(stored->Layout, "object b: TB\r\nA\r\nend");
  // Both lock the same counter: the first save wins, the second is refused.
  ASSERT_EQ(a->RunUpdFlagSQL(1, "1", cls, name), 1);
  ASSERT_EQ(b->RunUpdFlagSQL(1, "1", cls, name), 1);
  EXPECT_EQ(save(*b, "B"), 1);
  EXPECT_EQ(save(*a, "A2"), -1);
  stored = a->GetBlobField(cls, name);
  EXPECT_EQ(stored->Counter, "2");
  EXPECT_EQ(stored->Layout, "object b: TB\r\nB\r\nend");
  // A lock serves one overwrite; 999 wraps to 1 and locks again.
  EXPECT_EQ(save(*b, "B2"), -1);
  // Forces the counter to 999 directly in WARRANT so the next save shows the wrap: it yields "1",
  // not "1000".
  a->Database().Execute("UPDATE WARRANT SET NT003 = '999' WHERE NT001 = ? AND NT002 = ?", {cls, name});
  ASSERT_EQ(a->RunUpdFlagSQL(0, "999", cls, name), 1);
  EXPECT_EQ(save(*a, "A3"), 1);
  EXPECT_EQ(a->GetBlobField(cls, name)->Counter, "1");
  ASSERT_EQ(a->RunUpdFlagSQL(1, "1", cls, name), 1);
  EXPECT_EQ(save(*a, "A4"), 1);
  EXPECT_EQ(a->GetBlobField(cls, name)->Counter, "2");
  // After the delete (one row), GetBlobField returns an empty result.
  EXPECT_EQ(a->RunDeleteSQL(cls, name), 1);
  EXPECT_FALSE(a->GetBlobField(cls, name));
}

// Nothing is answered before Connect, and a session that must log in
// connects only as the user whose password it gave.
TEST_P(TAppServiceTest, LoginProvesTheUserAndConnectKeepsToHim) {
  // The fourth constructor argument true makes the session require Login before Connect.
  TAppService s(TestDatabases::Open(GetParam()), TestDatabases::Schema(), 0, true);
  const std::vector<std::function<void()>> beforeConnect = {
      [&] { s.GetSysInfo("DEMOA"); }, [&] { s.QueryNamed("ADMMB", "01", {"KESR52"}); },
      [&] { s.PowerData(); }, [&] { s.SimpleSql("SELECT COUNT(*) FROM CMSML"); },
      [&] { s.GetBlobField("TfrmKesr52Fmt", "标准格式"); }, [&] { s.SQLType(); }};
  // Every call before Connect raises EAppServerError rather than answering.
  for (const auto& call : beforeConnect) EXPECT_THROW(call(), EAppServerError);
  EXPECT_THROW(s.Connect({"KESR52", "DS", "DEMOA", "DEMO", "COPTC"}), EAppServerError);  // no login yet
  // Refused logins are a wrong password, an empty one, an unknown user, an unknown company, a
  // company with SQL punctuation, and one user's password given for another.
  const std::vector<std::vector<std::string>> refused = {
      {"DS", "DEMOA", "wrong"}, {"DS", "DEMOA", ""}, {"NOBODY", "DEMOA", "nobody"}, {"DS", "NOCO", "ds"},
      {"DS", "DEMOA;--", "ds"}, {"U001", "DEMOA", "ds"}};
  for (const auto& l : refused) EXPECT_THROW(s.Login(l[0], l[1], l[2]), EAppServerError) << l[0] << "/" << l[2];
  s.Login("U001", "DEMOA", "u001");
  // After Login, Connect accepts only the same user and company the login proved.
  EXPECT_THROW(s.Connect({"KESR52", "DS", "DEMOA", "DEMO", "COPTC"}), EAppServerError);
  EXPECT_THROW(s.Connect({"KESR52", "U001", "DEMOB", "DEMO", "COPTC"}), EAppServerError);
  s.Connect({"KESR52", "U001", "DEMOA", "DEMO", "COPTC"});
  EXPECT_FALSE(s.GetSysInfo("DEMOA").empty());
  EXPECT_THROW(s.GetSysInfo("DEMOB"), EAppServerError);
  // A look-up for another company returns no rows rather than an error, while GetSysInfo for it
  // throws.
  EXPECT_TRUE(s.QueryNamed("CMSML", "01", {"DEMOB"}).empty());
  EXPECT_EQ(s.QueryNamed("CMSML", "01", {"DEMOA"}).size(), 1u);
  // The password hashes are not readable, not even by name.
  EXPECT_THROW(s.SimpleSql("SELECT MF003 FROM $$ADMMF"), Exception);
  for (const auto& f : s.DataRequest("Provider1", "SELECT * FROM $$ADMMF").Fields) EXPECT_NE(f.Info.Name, "MF003");
  // A failed login ends the session's connection.
  EXPECT_THROW(s.Login("U001", "DEMOA", "wrong"), EAppServerError);
  // After the failed login, even the company that worked before is refused.
  EXPECT_THROW(s.GetSysInfo("DEMOA"), EAppServerError);
}

// Each write asks for its right: 2 saves formats, 3 deletes them, 6 covers
// the send audit and print counts. The audit row is the session's.
TEST_P(TAppServiceTest, WritesNeedTheUsersRights) {
  const std::string cls = "TfrmKesr52Fmt", name = "权限格式";
  auto admin = Session("DS");
  ASSERT_EQ(admin->RunInsUpdSQL(false, {"object a: TA", "end"}, {"DEMOA", "DS", "ADMIN", cls, name, "", ""}, 0), 1);
  const std::string audit = "INSERT INTO $$ADMTA (COMPANY,CREATOR,USR_GROUP,CREATE_DATE,FLAG,TA001,TA002,TA003,TA004,"
                            "TA005,TA006) VALUES('DEMOB','DS','ADMIN','20240101','1','KESR52','权限','N','m',"
                            "'10:00:00','20240101')";
  // The first order by number is used for the print-count case.
  const auto order = admin->SimpleSql("SELECT TOP 1 TC001, TC002 FROM $$COPTC ORDER BY TC002");
  // The order key is the order's type, its number and "1".
  const std::vector<std::string> orderKey = {DbValueText(order[0][0]), DbValueText(order[0][1]), "1"};
  struct TCase {
    const char* What;
    std::function<void(TAppService&)> Call;
    bool U001, U003, Guest;  // SALES YYNYYYYN, VIEW YNNNNY, GUEST YNNNNNNN
  };
  // Deleting a format is expected to fail for all three users; locking and inserting a format
  // succeed only for U001.
  const TCase cases[] = {
      {"lock a format", [&](TAppService& s) { s.RunUpdFlagSQL(0, "", cls, name); }, true, false, false},
      {"insert a format", [&](TAppService& s) { s.RunInsUpdSQL(false, {"x"}, {"", "", "", cls, "新", "", ""}, 0); },
       true, false, false},
      {"delete a format", [&](TAppService& s) { s.RunDeleteSQL(cls, "没有"); }, false, false, false},
      {"write the audit row", [&](TAppService& s) { s.RunFreeSQL(audit); }, true, true, false},
      {"count a print", [&](TAppService& s) { s.UpdatePrintCount(orderKey); }, true, true, false},
  };
  for (const std::string user : {"U001", "U003", "GUEST"}) {
    auto s = Session(user);
    for (const auto& c : cases) {
      // Picks the expectation column for the current user; any user other than U001 and U003 uses
      // the Guest flag.
      const bool allowed = user == "U001" ? c.U001 : user == "U003" ? c.U003 : c.Guest;
      if (allowed)
        EXPECT_NO_THROW(c.Call(*s)) << user << ": " << c.What;
      else
        EXPECT_THROW(c.Call(*s), EAppServerError) << user << ": " << c.What;
    }
  }
  // Exactly one "新" format exists, because only U001's insert case was allowed.
  EXPECT_EQ(admin->RunDeleteSQL(cls, "新"), 1);
  EXPECT_EQ(admin->RunDeleteSQL(cls, name), 1);
  // Whatever company and creator the client wrote, the row names the session's.
  const auto rows = admin->SimpleSql("SELECT COMPANY, CREATOR, USR_GROUP FROM $$ADMTA WHERE TA002 = '权限'");
  // Two audit rows exist, written by U001 and U003, the users whose case allowed it.
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& r : rows) {
    // The client wrote DEMOB, yet the padded CHAR column holds DEMOA; the creator is not DS even
    // though the statement named DS.
    EXPECT_EQ(DbValueText(r[0]).substr(0, 6), "DEMOA ");
    EXPECT_NE(DbValueText(r[1]).substr(0, 3), "DS ");
  }
}

// The row filter and the per-table limits hold for every way a statement
// names the table, whatever the client left out.
TEST_P(TAppServiceTest, RowFilterAndLimitsApplyWhateverTheClientSends) {
  auto admin = Session("DS"), u002 = Session("U002"), guest = Session("GUEST");
  const auto all = Count(*admin, "SELECT COUNT(*) FROM $$COPTC");
  const auto voided = Count(*admin, "SELECT COUNT(*) FROM $$COPTC WHERE TC027 = 'V'");
  const auto type2201 = Count(*admin, "SELECT COUNT(*) FROM $$COPTC WHERE TC001 = '2201'");
  // A nonzero voided count and a partial 2201 count keep the following equalities from passing
  // trivially.
  ASSERT_GT(voided, 0);
  ASSERT_LT(type2201, all);
  // U002's filter hides voided orders; GUEST sees only order type 2201.
  EXPECT_EQ(Count(*u002, "SELECT COUNT(*) FROM $$COPTC"), all - voided);
  EXPECT_EQ(Count(*guest, "SELECT COUNT(*) FROM $$COPTC"), type2201);
  // Each shape asks for rows the user may not see: none come back.
  const char* shapes[] = {
      "SELECT COUNT(*) FROM $$COPTC WHERE {C}",
      "SELECT COUNT(*) FROM COPTC X WHERE X.{C}",
      "SELECT COUNT(*) FROM $$COPMA WHERE MA001 IN (SELECT TC004 FROM $$COPTC WHERE {C})",
      "SELECT COUNT(*) FROM (SELECT TC001, TC027 FROM $$COPTC) T WHERE {C}",
      "SELECT COUNT(B.TC002) FROM $$COPMA A LEFT JOIN $$COPTC B ON B.TC004 = A.MA001 AND B.{C}",
  };
  // Each condition selects exactly the rows that session's filter hides.
  const std::pair<TAppService*, std::string> hidden[] = {{u002.get(), "TC027 = 'V'"}, {guest.get(), "TC001 <> '2201'"}};
  for (const char* shape : shapes)
    for (const auto& [session, condition] : hidden) {
      std::string sql = shape;
      // Replaces the single {C} placeholder with the hidden condition.
      sql.replace(sql.find("{C}"), 3, condition);
      // A count above zero for admin proves the condition matches real rows, so zero for the
      // filtered session shows the filter applied.
      EXPECT_GT(Count(*admin, sql), 0) << sql;
      EXPECT_EQ(Count(*session, sql), 0) << sql;
    }
  // Nor through a program without rights of its own, as the host's services connect.
  TAppService host(TestDatabases::Open(GetParam()), TestDatabases::Schema(), 0);
  // Program HOST with an empty table still gets U002's row filter.
  host.Connect({"HOST", "U002", "DEMOA", "DEMO", ""});
  EXPECT_EQ(Count(host, "SELECT COUNT(*) FROM $$COPTC WHERE TC027 = 'V'"), 0);
  // The look-ups and the print count see the same rows.
  EXPECT_TRUE(guest->QueryNamed("COPTC", "02", {"2202", ""}).empty());
  EXPECT_FALSE(admin->QueryNamed("COPTC", "02", {"2202", ""}).empty());
  const auto voidOrder = admin->SimpleSql("SELECT TOP 1 TC001, TC002 FROM $$COPTC WHERE TC027 = 'V'");
  // Counting a print of a voided order as U002 touches 0 rows, because the filter hides that
  // order.
  EXPECT_EQ(u002->UpdatePrintCount({DbValueText(voidOrder[0][0]), DbValueText(voidOrder[0][1]), "1"}), 0);
}

TEST_P(TAppServiceTest, SessionAnswersFromTheErpTables) {
  EXPECT_THROW(TAppService(TestDatabases::Open(GetParam()), TestDatabases::Schema(), 0).PowerData(), EAppServerError);
  // With 1 as the third constructor argument, SQLType reports 1.
  auto s = std::make_unique<TAppService>(TestDatabases::Open(GetParam()), TestDatabases::Schema(), 1);
  EXPECT_THROW(s->Connect({"KESR52", "NOBODY", "DEMOA", "", "COPTC"}), EAppServerError);
  EXPECT_THROW(s->Connect({"KESR52", "DS", "NOCO", "", "COPTC"}), EAppServerError);
  // The punctuated company is refused at Connect with EDatabaseError; at Login the same company
  // raises EAppServerError.
  EXPECT_THROW(s->Connect({"KESR52", "DS", "DEMOA;--", "", "COPTC"}), EDatabaseError);
  s->Connect({"KESR52", "U002", "DEMOB", "DEMO", "COPTC"});
  EXPECT_EQ(s->SQLType(), 1);
  const auto p = s->PowerData();
  // The rights fields are joined by commas: user, two flags, the rights string, the name and the
  // group.
  EXPECT_EQ(p.RightsFields, "U002,N,Y,YNNYYYNN,李华,SALES");
  EXPECT_EQ(p.RowFilter, "TC027<>'V'");
  EXPECT_EQ(p.Group, "SALES");
  // A group's rights apply to a member without his own entry.
  auto u1 = Session("U001");
  // U001 has no entry of his own, so his rights string and group come from SALES.
  EXPECT_EQ(u1->PowerData().RightsFields, "U001,N,Y,YYNYYYYN,王小明,SALES");
  const auto mb = s->QueryNamed("ADMMB", "01", {"KESR52"});
  ASSERT_EQ(mb.size(), 1u);
  ASSERT_EQ(mb[0].size(), 8u);
  EXPECT_EQ(DbValueText(mb[0][7]), "Sales Order Shipping Mark Print");
  // rfind with position 0 is a starts-with test on column 12.
  EXPECT_EQ(DbValueText(s->QueryNamed("CMSMT", "01", {"KESR52"}).at(0).at(12)).rfind("标准格式", 0), 0u);
  const auto settings = s->GetSysInfo("DEMOB");
  EXPECT_NE(std::find(settings.begin(), settings.end(), std::make_pair(std::string("ZNT002"), std::string("南方实业"))),
            settings.end());
  // Look-ups by a typed prefix; "%" typed by the user is a plain character.
  const auto orders = s->QueryNamed("COPTC", "02", {"2201", "2024"});
  EXPECT_FALSE(orders.empty());
  for (const auto& r : orders) EXPECT_EQ(DbValueText(r[0]), "2201");
  EXPECT_TRUE(s->QueryNamed("COPTC", "02", {"22%", ""}).empty());
  for (const auto& r : s->QueryNamed("MOCTA", "05", {"2", "", ""})) EXPECT_EQ(DbValueText(r[6]), "2");
  EXPECT_THROW(s->QueryNamed("COPTC", "99", {}), EAppServerError);
  // The data packet carries names, declared types and captions.
  const auto packet = s->DataRequest("Provider2", "SELECT TC001||'-'||TC002 AS TC001T, TC004, MA002 FROM $$COPTC COPTC, "
                                                  "$$COPMA COPMA WHERE TC004 = MA001(+) AND TC027 = 'Y'");
  ASSERT_EQ(packet.Fields.size(), 3u);
  EXPECT_EQ(packet.Fields[0].Info.Name, "TC001T");
  EXPECT_EQ(packet.Fields[1].Label, "客户编号");
  EXPECT_EQ(packet.Fields[2].Info.Kind, TFieldKind::Char);
  EXPECT_EQ(packet.Fields[2].Info.Width, 20);
  EXPECT_FALSE(packet.Rows.empty());
}

TEST_P(TAppServiceTest, SchemesBelongToTheirUserAndProgram) {
  auto s = Session("U003");
  // InsertConTable returns "" on success and a message otherwise. Reusing a scheme name is refused
  // unless the last argument is true, in which case it overwrites.
  EXPECT_EQ(s->InsertConTable({"我的方案", "U003", "20240301", "KESR52", "rg01.itemindex;", "1\r\n"}, false), "");
  EXPECT_NE(s->InsertConTable({"我的方案", "U003", "20240302", "KESR52", "rg01.itemindex;", "0\r\n"}, false), "");
  EXPECT_EQ(s->InsertConTable({"我的方案", "U003", "20240302", "KESR52", "rg01.itemindex;", "0\r\n"}, true), "");
  // A scheme for another user is refused, and so is an eleven-character name.
  EXPECT_NE(s->InsertConTable({"别人的", "DS", "20240302", "KESR52", "", ""}, false), "");
  EXPECT_NE(s->InsertConTable({"一二三四五六七八九十一", "U003", "20240302", "KESR52", "", ""}, false), "");
  // LoadTable selects this user's and program's schemes for the pvdConSave provider, which then
  // returns only the overwritten row.
  s->LoadTable("U003", "KESR52");
  auto rows = s->DataRequest("pvdConSave", "").Rows;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(DbValueText(rows[0][4]), "0\r\n");
  EXPECT_EQ(DbValueText(rows[0][5]), "20240302");
  EXPECT_EQ(s->QueryNamed("GENES", "01", {"我的方案", "U003", "KESR52"}).size(), 1u);
  EXPECT_EQ(s->InsertConTable({"第二", "U003", "20240303", "KESR52", "", ""}, false), "");
  // Renaming onto an existing scheme name is refused.
  EXPECT_NE(s->ChangeConName({"我的方案", "U003", "KESR52"}, {"第二", "U003", "KESR52"}), "");
  EXPECT_EQ(s->ChangeConName({"我的方案", "U003", "KESR52"}, {"改名", "U003", "KESR52"}), "");
  // After the rename the old name is gone, so deleting it fails.
  EXPECT_NE(s->DeleteConTable({"我的方案", "U003", "KESR52"}), "");
  EXPECT_EQ(s->DeleteConTable({"改名", "U003", "KESR52"}), "");
  EXPECT_EQ(s->DeleteConTable({"第二", "U003", "KESR52"}), "");
  EXPECT_TRUE(s->DataRequest("pvdConSave", "").Rows.empty());
}

// Names the instances Sqlite and Postgres in the test names.
INSTANTIATE_TEST_SUITE_P(Backends, TAppServiceTest, ::testing::Values(TBackendKind::Sqlite, TBackendKind::Postgres),
                         [](const auto& info) { return info.param == TBackendKind::Sqlite ? "Sqlite" : "Postgres"; });

}  // namespace
