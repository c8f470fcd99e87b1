// The server's call contracts, the same suite in process on SQLite, through
// the daemon over TCP, and in process on PostgreSQL.
#include "AsciiText.h"
#include "Daemon.h"
#include "ErrorText.h"
#include "LoopbackSocket.h"
#include "PgDatabase.h"
#include "RemoteClient.h"
#include "RemoteProtocol.h"
#include "SqliteDatabase.h"
#include "TestDatabases.h"
#include "ZovizerServer.h"

#include "CodePage.h"
#include "ComObj.h"
#include "Registry.h"
#include "StrUtils.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace Appserver;

namespace {

// The three ways each TServerSuite test reaches a server. DaemonSqlite is the only one that goes
// over TCP, through the daemon that SharedDaemon starts.
enum class TTransport { InProcessSqlite, DaemonSqlite, InProcessPostgres };

// The demo users' passwords are their codes in lower case.
void LogIn(const Variant& s, const std::string& user, const std::string& company = "DEMOA") {
  // Login takes one array of user, company and password. A password that does not match the user
  // makes the server refuse the login, as ClientsProveWhoTheyAreBeforeAnyCall shows with DS and
  // "u001".
  OleCall(s, "Login", {VarArrayOf({user, company, LowerCase(user)})});
}

// The function-local static starts the daemon on first use and keeps it until the process exits.
// Every Daemon test and every DaemonSqlite run share this one process and its SQLite file; only
// StopsGracefullyOnSigterm builds its own daemon, so stopping it leaves this one serving.
TDaemon& SharedDaemon() {
  // Settings are passed as INI lines, the section header first. MainSQLType=0 is why SQLType reads
  // 0 through the daemon, just as it does in process.
  static TDaemon daemon({"[DBE Setting]", "MainDBType=SQLITE", "MainDBName=" + TestDatabases::SqlitePath(),
                         "MainSQLType=0"});
  return daemon;
}

// INSTANTIATE_TEST_SUITE_P runs each TEST_P once per TTransport value. Tests build their sessions
// through NewServer or Connected, so no session is carried from one test to the next.
class TServerSuite : public ::testing::TestWithParam<TTransport> {
protected:
  void SetUp() override {
    // The PostgreSQL run needs a configured conninfo. An empty one skips the test and prints the
    // reason, while both SQLite runs always go ahead.
    if (GetParam() == TTransport::InProcessPostgres && TestDatabases::PgConninfo().empty())
      GTEST_SKIP() << TestDatabases::PgSkipReason();
  }
  // The in-process cases wrap a TZovizerServer around a database object of their own. DaemonSqlite
  // leaves the switch and gets a remote proxy to the shared daemon's port.
  Variant NewServer() {
    switch (GetParam()) {
      case TTransport::InProcessSqlite:
        return Variant(std::make_shared<TZovizerServer>(std::make_unique<TSqliteDatabase>(TestDatabases::SqlitePath()), 0, false));
      case TTransport::InProcessPostgres:
        return Variant(std::make_shared<TZovizerServer>(std::make_unique<TPgDatabase>(TestDatabases::PgConninfo()), 0, false));
      // The break hands this case to the return after the switch, which also serves any value the
      // switch does not list.
      case TTransport::DaemonSqlite: break;
    }
    return Variant(std::make_shared<TRemoteObject>("127.0.0.1", SharedDaemon().Port()));
  }
  // Login has to come before Connect. The Connect array repeats the logged-in user, and
  // ClientsProveWhoTheyAreBeforeAnyCall shows that Connect refuses a user other than the one
  // logged in.
  Variant Connected(const std::string& user = "DS") {
    Variant s = NewServer();
    LogIn(s, user);
    OleCall(s, "Connect", {VarArrayOf({"KESR52", user.c_str(), "DEMOA", "DEMO", "COPTC"})});
    return s;
  }
  // Count sends the statement through GetCounter's SIMPLESQL kind with "count" as the column name.
  // It passes params by reference and reads the first cell of the first row as an integer. A
  // statement the server refuses throws out of Count.
  static int Count(const Variant& s, const std::string& sql) {
    Variant params = VarArrayOf({sql, "count"});
    return OleCall(s, "GetCounter", {"SIMPLESQL", VarRef(params), VarArrayOf({"DEMOA", "DEMO"})})[0][0].AsInteger();
  }
};

TEST_P(TServerSuite, SessionAndLookUpsAnswerInTheShapesTheClientReads) {
  Variant s = NewServer();
  // Each call on a fresh session must fail with an Exception that the test can catch, whether it
  // comes before login or before Connect. A Connect for an unknown user fails too.
  EXPECT_THROW(OleCall(s, "PowerData"), Exception);  // not connected: an error, not a dead session
  EXPECT_THROW(OleCall(s, "Connect", {VarArrayOf({"KESR52", "NOBODY", "DEMOA", "", "COPTC"})}), Exception);
  LogIn(s, "U002");
  OleCall(s, "Connect", {VarArrayOf({"KESR52", "U002", "DEMOA", "DEMO", "COPTC"})});
  const Variant rights = OleCall(s, "PowerData");
  // PowerData answers six entries, since the high bound is 5. Entries 0, 1 and 3 are compared as
  // text, and entry 5 is itself an array whose first element is read.
  ASSERT_EQ(VarArrayHighBound(rights, 1), 5);
  EXPECT_EQ(VarToStr(rights[0]), "TC027<>'V'");
  EXPECT_EQ(VarToStr(rights[1]), "U002,N,Y,YNNYYYNN,李华,SALES");
  EXPECT_EQ(VarToStr(rights[3]), "SALES");
  EXPECT_EQ(rights[5][0].AsInteger(), 0);
  EXPECT_EQ(OleGetProperty(s, "SQLType").AsInteger(), 0);

  // CheckValue and QueryData take five by-reference Variants. result is written by the call and
  // read afterwards, and the same Variants are reused for the next lookups.
  Variant table = "ADMMB", key = "01", source = "DEMO", params = VarArrayOf({"KESR52"}), result;
  EXPECT_TRUE(OleCall(s, "CheckValue", {VarRef(table), VarRef(key), VarRef(source), VarRef(params), VarRef(result)}).AsBoolean());
  // High bound 7 means eight columns; the first is checked against the Chinese title and the last
  // against the English one.
  ASSERT_EQ(VarArrayHighBound(result, 1), 7);
  EXPECT_EQ(VarToStr(result[0]), "订单唛头打印");
  EXPECT_EQ(VarToStr(result[7]), "Sales Order Shipping Mark Print");
  table = "WARRANT";
  params = VarArrayOf({"TfrmKesr52Fmt"});
  EXPECT_TRUE(OleCall(s, "QueryData", {VarRef(table), VarRef(key), VarRef(source), VarRef(params), VarRef(result)}).AsBoolean());
  std::string condition = "(not listed)";
  // The loop scans the name/condition rows for one format. condition keeps "(not listed)" when the
  // row is missing, so a failure shows that text instead of an empty string.
  for (int i = 0; i <= VarArrayHighBound(result, 1); ++i)
    if (Trim(VarToStr(result[i][0])) == "工单格式") condition = Trim(VarToStr(result[i][1]));
  EXPECT_EQ(condition, "rg01:TComboBox=1");  // row: name, condition
  key = "03";
  params = VarArrayOf({"TfrmKesr52Fmt", "没有这个格式"});
  // Key "03" with a format name the table does not hold makes CheckValue answer false rather than
  // throw.
  EXPECT_FALSE(OleCall(s, "CheckValue", {VarRef(table), VarRef(key), VarRef(source), VarRef(params), VarRef(result)}).AsBoolean());

  Variant company = "DEMOA";
  // GetSysInfo answers a two-dimensional array. Its first dimension has two entries, name and
  // value, and its second runs over the settings, so settings(0, i) is a name and settings(1, i)
  // its value.
  const Variant settings = OleCall(s, "GetSysInfo", {VarRef(company)});
  ASSERT_EQ(VarArrayDimCount(settings), 2);
  EXPECT_EQ(VarArrayHighBound(settings, 1), 1);
  bool found = false;
  for (int i = 0; i <= VarArrayHighBound(settings, 2); ++i)
    found = found || (VarToStr(settings(0, i)) == "Sys002" && VarToStr(settings(1, i)) == "/");
  EXPECT_TRUE(found);
  // The sysobjects/syscolumns catalogue query must give the declared length 20 of WARRANT.NT002 on
  // every backend. The kind is spelled "SimpleSql" here and "SIMPLESQL" in Count, so both
  // spellings must be accepted.
  Variant sql = VarArrayOf({"select col.length from syscolumns col inner join sysobjects obj on obj.id=col.id "
                            "where obj.name = 'WARRANT' AND col.name ='NT002'", "length"});
  EXPECT_EQ(OleCall(s, "GetCounter", {"SimpleSql", VarRef(sql), VarArrayOf({"DEMOA", "DEMO"})})[0][0].AsInteger(), 20);
}

TEST_P(TServerSuite, DataRequestsAreOneReadOnlySelect) {
  Variant s = Connected();
  // packet[0] is the field list and packet[1] the rows.
  const Variant packet = OleCall(s, "DataRequest", {"Provider1", "SELECT TC001+'-'+TC002 AS TC001T, TC004, MA002 "
                                                                 "FROM $$COPTC AS COPTC LEFT JOIN $$COPMA AS COPMA "
                                                                 "ON MA001=TC004 WHERE TC027='Y' ORDER BY TC001T"});
  const Variant fields = packet[0], rows = packet[1];
  // Each field entry holds the name at [0], the type at [1], the size at [2] and the caption at
  // [4]. The high bound of 2 means exactly three fields.
  ASSERT_EQ(VarArrayHighBound(fields, 1), 2);
  EXPECT_EQ(VarToStr(fields[0][0]), "TC001T");
  EXPECT_EQ(VarToStr(fields[1][1]), "CHAR");
  EXPECT_EQ(fields[1][2].AsInteger(), 10);
  EXPECT_EQ(VarToStr(fields[1][4]), "客户编号");
  ASSERT_GT(VarArrayHighBound(rows, 1), 10);
  // 16 characters come from a 4-character TC001, the "-" and an 11-character TC002, padding
  // included, as ReportRows checks with 4 + 1 + 11.
  EXPECT_EQ(VarToStr(rows[0][0]).size(), 16u);
  // The row count is taken before the refused statements, so the equality at the end proves that
  // none of them changed data.
  const int before = Count(s, "SELECT COUNT(*) FROM $$COPTC");
  // The list holds a DELETE, a SELECT followed by a second statement, an UPDATE and a read of the
  // engine's own catalogue. Each must throw an Exception whose message is not empty; one that is
  // accepted is reported with ADD_FAILURE instead.
  for (const char* bad : {"DELETE FROM $$COPTC", "SELECT 1 FROM $$COPTC; DELETE FROM $$COPTC",
                          "UPDATE $$COPTC SET TC027='V'", "SELECT * FROM sqlite_master"}) {
    try {
      OleCall(s, "DataRequest", {"Provider1", bad});
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const Exception& e) {
      EXPECT_FALSE(e.Message().empty()) << bad;
    }
  }
  EXPECT_EQ(Count(s, "SELECT COUNT(*) FROM $$COPTC"), before);
}

TEST_P(TServerSuite, FormatsAreStoredLockedAndDeleted) {
  Variant s = Connected();
  // The transport's number is added to the name so that the in-process and daemon SQLite runs,
  // which write to the same file, store different formats.
  const std::string name = "测试格式" + std::to_string(static_cast<int>(GetParam()));
  Variant lines = VarArrayOf({"object frmKesr52Fmt: TfrmKesr52Fmt", "end"}), size = 1;
  EXPECT_EQ(OleCall(s, "RunInsUpdSQL", {false, VarRef(lines),
                                        VarArrayOf({"DEMOA", "DS", "ADMIN", "TfrmKesr52Fmt", name.c_str(), "", ""}),
                                        VarRef(size)}).AsInteger(), 1);
  Variant out;
  // GetBlobField answers a positive number when the format exists. out[0] then holds the stored
  // counter and out[1] the lines joined with CRLF, with no CRLF after the last line.
  ASSERT_GT(OleCall(s, "GetBlobField", {VarArrayOf({"TfrmKesr52Fmt", name.c_str()}), VarRef(out)}).AsInteger(), 0);
  EXPECT_EQ(VarToStr(out[1]), "object frmKesr52Fmt: TfrmKesr52Fmt\r\nend");
  const std::string read = VarToStr(out[0]);
  // Locking with the counter just read succeeds and answers 1.
  EXPECT_EQ(OleCall(s, "RunUpdFlagSQL", {VarArrayOf({0, read.c_str(), "TfrmKesr52Fmt", name.c_str()})}).AsInteger(), 1);
  lines = VarArrayOf({"object frmKesr52Fmt: TfrmKesr52Fmt", "Left = 3", "end"});
  EXPECT_EQ(OleCall(s, "RunInsUpdSQL", {true, VarRef(lines),
                                        VarArrayOf({"DEMOA", "DS", "", "1", "TfrmKesr52Fmt", name.c_str(),
                                                    "rg01:TComboBox=1\r\n"}),
                                        VarRef(size)}).AsInteger(), 1);
  OleCall(s, "GetBlobField", {VarArrayOf({"TfrmKesr52Fmt", name.c_str()}), VarRef(out)});
  EXPECT_EQ(VarToStr(out[0]), "1");
  EXPECT_NE(VarToStr(out[1]).find("Left = 3"), std::string::npos);
  // The stale counter no longer locks.
  EXPECT_LT(OleCall(s, "RunUpdFlagSQL", {VarArrayOf({0, read.c_str(), "TfrmKesr52Fmt", name.c_str()})}).AsInteger(), 0);
  // RunDeleteSQL answers a positive number on success. GetBlobField then answers 0 for a format
  // that no longer exists.
  EXPECT_GT(OleCall(s, "RunDeleteSQL", {VarArrayOf({"TfrmKesr52Fmt", name.c_str()})}).AsInteger(), 0);
  EXPECT_EQ(OleCall(s, "GetBlobField", {VarArrayOf({"TfrmKesr52Fmt", name.c_str()}), VarRef(out)}).AsInteger(), 0);
}

TEST_P(TServerSuite, SchemesAndTheAuditRow) {
  Variant s = Connected("U003");
  const std::string name = "方案" + std::to_string(static_cast<int>(GetParam()));
  // The last array element is the replace flag. The call answers error text, which is empty on
  // success.
  const auto insert = [&](bool replace) {
    return VarToStr(OleCall(s, "InsertConTable", {VarArrayOf({name.c_str(), "U003", "20240301", "KESR52", "rg01.itemindex;",
                                                              "1\r\n", replace})}));
  };
  // The first insert succeeds. The same name again without replace gives an error, and with
  // replace the insert overwrites the scheme.
  EXPECT_EQ(insert(false), "");
  EXPECT_NE(insert(false), "");
  EXPECT_EQ(insert(true), "");
  // LoadTable fills the pvdConSave provider for this session, and DataRequest with an empty
  // statement reads it back. SchemesRefuseAnotherUsersKey shows that this read throws when nothing
  // was loaded.
  OleCall(s, "LoadTable", {VarArrayOf({"U003", "KESR52"})});
  const Variant rows = OleCall(s, "DataRequest", {"pvdConSave", ""})[1];
  // Exactly one row is expected, so U003 must hold no other KESR52 scheme when this test starts.
  ASSERT_EQ(VarArrayHighBound(rows, 1), 0);
  EXPECT_EQ(Trim(VarToStr(rows[0][0])), name);
  // Rename and delete both key on name, user and module and answer empty text on success. After
  // the delete no scheme of this test remains.
  EXPECT_EQ(VarToStr(OleCall(s, "ChangeConName", {VarArrayOf({name.c_str(), "U003", "KESR52"}),
                                                   VarArrayOf({(name + "2").c_str(), "U003", "KESR52"})})), "");
  EXPECT_EQ(VarToStr(OleCall(s, "DeleteConTable", {VarArrayOf({(name + "2").c_str(), "U003", "KESR52"})})), "");

  const int audits = Count(s, "SELECT COUNT(*) FROM $$ADMTA");
  // RunFreeSQL accepts an INSERT into ADMTA and answers 1 for the row written, but refuses a
  // DELETE with an Exception. The count therefore grows by exactly one, and each run leaves its
  // audit row in the database.
  EXPECT_EQ(OleCall(s, "RunFreeSQL", {"INSERT INTO $$ADMTA (COMPANY,CREATOR,USR_GROUP,CREATE_DATE,FLAG,TA001,TA002,"
                                      "TA003,TA004,TA005,TA006) VALUES('DEMOA','U003','VIEW','20240301','1','KESR52',"
                                      "'Email','N','Create Outlook error!','10:00:00','20240301')"}).AsInteger(), 1);
  EXPECT_THROW(OleCall(s, "RunFreeSQL", {"DELETE FROM $$ADMTA"}), Exception);
  EXPECT_EQ(Count(s, "SELECT COUNT(*) FROM $$ADMTA"), audits + 1);
}

// Quotes, "%", "_", Chinese and traditional characters are plain parts of a
// scheme name on every call; "%" and "_" match nothing but themselves.
TEST_P(TServerSuite, SchemeNamesKeepEveryCharacter) {
  Variant s = Connected("U003");
  // The names hold a single and a double quote, the LIKE wildcards "%" and "_", and CJK text.
  const std::vector<std::string> names = {"O'Ne\"il%", "50%_off", "繁體樣式", "引號'_"};
  // TrimRight drops only trailing blanks, so a name has to come back with every leading character
  // it was saved with.
  const auto listed = [&] {
    OleCall(s, "LoadTable", {VarArrayOf({"U003", "KESR52"})});
    const Variant rows = OleCall(s, "DataRequest", {"pvdConSave", ""})[1];
    std::vector<std::string> found;
    for (int i = 0; i <= VarArrayHighBound(rows, 1); ++i) found.push_back(TrimRight(VarToStr(rows[i][0])));
    return found;
  };
  // exists asks CheckValue on GENES query "01" whether a scheme with this name, user and module is
  // stored.
  const auto exists = [&](const std::string& name) {
    Variant table = "GENES", query = "01", source = "DEMO", params = VarArrayOf({name.c_str(), "U003", "KESR52"}), row;
    return OleCall(s, "CheckValue", {VarRef(table), VarRef(query), VarRef(source), VarRef(params), VarRef(row)})
        .AsBoolean();
  };
  // ASSERT_EQ stops the test at the first name whose insert answers an error, so later steps never
  // run against a partial set.
  for (const std::string& name : names)
    ASSERT_EQ(VarToStr(OleCall(s, "InsertConTable", {VarArrayOf({name.c_str(), "U003", "20240301", "KESR52", "",
                                                                "", false})})), "") << name;
  const std::vector<std::string> all = listed();
  for (const std::string& name : names) {
    EXPECT_NE(std::find(all.begin(), all.end(), name), all.end()) << name;
    EXPECT_TRUE(exists(name)) << name;
  }
  // Either of these would find "50%_off" if the name were used as a LIKE pattern: "50%" through
  // its "%", and "50__off" because each "_" would match one of "%_".
  EXPECT_FALSE(exists("50%"));
  EXPECT_FALSE(exists("50__off"));
  // Each name is renamed to name + "2", found under the new name, deleted, and then no longer
  // found.
  for (const std::string& name : names) {
    const std::string renamed = name + "2";
    EXPECT_EQ(VarToStr(OleCall(s, "ChangeConName", {VarArrayOf({name.c_str(), "U003", "KESR52"}),
                                                     VarArrayOf({renamed.c_str(), "U003", "KESR52"})})), "") << name;
    EXPECT_TRUE(exists(renamed));
    EXPECT_EQ(VarToStr(OleCall(s, "DeleteConTable", {VarArrayOf({renamed.c_str(), "U003", "KESR52"})})), "") << name;
    EXPECT_FALSE(exists(renamed));
  }
}

// Another user's key is refused on every call: his schemes are neither
// listed, found, saved over, renamed nor deleted.
TEST_P(TServerSuite, SchemesRefuseAnotherUsersKey) {
  Variant owner = Connected("U003");
  // The name carries a quote and both wildcards as well as the transport's number, so the refusals
  // below cannot come from a name that fails to match.
  const std::string name = "别人'%_方案" + std::to_string(static_cast<int>(GetParam()));
  const Variant key = VarArrayOf({name.c_str(), "U003", "KESR52"});
  ASSERT_EQ(VarToStr(OleCall(owner, "InsertConTable", {VarArrayOf({name.c_str(), "U003", "20240301", "KESR52",
                                                                  "rg01.itemindex;", "1\r\n", true})})), "");
  // A second session, logged in as U002, sends U003's key on every call that follows.
  Variant other = Connected("U002");
  EXPECT_THROW(OleCall(other, "LoadTable", {VarArrayOf({"U003", "KESR52"})}), Exception);
  EXPECT_THROW(OleCall(other, "DataRequest", {"pvdConSave", ""}), Exception);  // nothing was loaded
  Variant result;
  Variant table = "GENES", query = "01", source = "DEMO", params = key;
  // Like insert-with-replace, rename and delete below, CheckValue must refuse the foreign key: it
  // answers false here, and the other three answer non-empty error text.
  EXPECT_FALSE(OleCall(other, "CheckValue", {VarRef(table), VarRef(query), VarRef(source), VarRef(params), VarRef(result)})
                   .AsBoolean());
  EXPECT_NE(VarToStr(OleCall(other, "InsertConTable", {VarArrayOf({name.c_str(), "U003", "20240302", "KESR52", "", "",
                                                                  true})})), "");
  EXPECT_NE(VarToStr(OleCall(other, "ChangeConName", {key, VarArrayOf({"改", "U003", "KESR52"})})), "");
  EXPECT_NE(VarToStr(OleCall(other, "DeleteConTable", {key})), "");
  // The owner still has it as he saved it.
  table = "GENES", query = "01", params = key;
  EXPECT_TRUE(OleCall(owner, "CheckValue", {VarRef(table), VarRef(query), VarRef(source), VarRef(params), VarRef(result)})
                  .AsBoolean());
  OleCall(owner, "LoadTable", {VarArrayOf({"U003", "KESR52"})});
  const Variant rows = OleCall(owner, "DataRequest", {"pvdConSave", ""})[1];
  bool kept = false;
  for (int i = 0; i <= VarArrayHighBound(rows, 1); ++i)
    kept = kept || (Trim(VarToStr(rows[i][0])) == name && VarToStr(rows[i][4]) == "1\r\n");
  EXPECT_TRUE(kept);
  // The owner deletes the scheme, so no row of this test is left behind.
  EXPECT_EQ(VarToStr(OleCall(owner, "DeleteConTable", {key})), "");
}

// The probes of an attacker on every transport and backend: each gets a clear
// error or a harmless answer, and the session goes on serving.
TEST_P(TServerSuite, HostileRequestsGetClearErrorsOrHarmlessAnswers) {
  Variant s = Connected();
  // These are two entries into the translator, DataRequest and GetCounter, and both must report
  // the same nesting error.
  auto request = [&](const std::string& sql) { return OleCall(s, "DataRequest", {"Provider1", sql.c_str()}); };
  auto simpleSql = [&](const std::string& sql) {
    Variant params = VarArrayOf({sql.c_str(), "x"});
    return OleCall(s, "GetCounter", {"SimpleSql", VarRef(params), VarArrayOf({"DEMOA", "DEMO"})});
  };
  // 8000 parentheses deep, far beyond the 200-level bound that SqlTranslatorTests checks.
  const std::string deep = "SELECT TC001 FROM $$COPTC WHERE " + std::string(8000, '(') + "1=1" + std::string(8000, ')');
  EXPECT_NE(ErrorTextOf<Exception>([&] { request(deep); }).find("nests deeper"), std::string::npos);
  EXPECT_NE(ErrorTextOf<Exception>([&] { simpleSql(deep); }).find("nests deeper"), std::string::npos);
  // Just within the bound, the deepest tree still translates and runs on a session's thread.
  std::string chain = "SELECT COUNT(*) FROM $$COPTC WHERE 1=1";
  // With the first 1=1, the chain holds 191 comparisons, which stays within the bound. Since 1=1
  // filters out nothing, the count must equal the plain count.
  for (int i = 0; i < 190; ++i) chain += " AND 1=1";
  EXPECT_EQ(Count(s, chain), Count(s, "SELECT COUNT(*) FROM $$COPTC"));

  // A label that tries to add a query, a sleep or another company's count
  // stays one column named by the text.
  for (const char* label : {"X, (SELECT GROUP_CONCAT(NAME) FROM SQLITE_MASTER) AS Y", "X, PG_SLEEP(5) AS Y",
                            "X, (SELECT COUNT(*) FROM DEMOB_COPTC) AS Y"}) {
    // The label is quoted after TOP 1 TC001. The field list must hold one entry, named by the
    // label in ASCII upper case, and the single row must hold one cell.
    const Variant packet = request(std::string("SELECT TOP 1 TC001 '") + label + "' FROM $$COPTC");
    ASSERT_EQ(VarArrayHighBound(packet[0], 1), 0) << label;
    EXPECT_EQ(VarToStr(packet[0][0][0]), AsciiUpper(label));
    EXPECT_EQ(VarArrayHighBound(packet[1][0], 1), 0) << label;
  }
  // Each of these must throw. ErrorTextOf answers "(no exception)" when the call threw nothing,
  // and that is what the comparison catches.
  for (const char* refused : {"SELECT PG_SLEEP(5) FROM $$COPTC", "SELECT PG_TERMINATE_BACKEND(1) FROM $$COPTC",
                              "SELECT LO_CREATE(0) FROM $$COPTC", "SELECT COUNT(*) FROM DEMOB_COPTC",
                              "SELECT current_user FROM $$COPTC"})
    EXPECT_NE(ErrorTextOf<Exception>([&] { request(refused); }), "(no exception)") << refused;

  // The catalogue views show the shared tables and this company's only.
  EXPECT_EQ(Count(s, "SELECT COUNT(*) FROM sysobjects WHERE name LIKE 'DEMOB%'"), 0);
  EXPECT_GT(Count(s, "SELECT COUNT(*) FROM sysobjects WHERE name LIKE 'DEMOA%'"), 0);
  EXPECT_EQ(Count(s, "SELECT COUNT(*) FROM syscolumns WHERE id NOT IN (SELECT id FROM sysobjects)"), 0);

  // An answer beyond the row limit is an error, not an exhausted server.
  const std::string crossJoin = "SELECT TOP 3000000 A.TC001, B.TC002 FROM $$COPTC A, $$COPTC B, $$COPTC C, $$COPTC D";
  EXPECT_NE(ErrorTextOf<Exception>([&] { request(crossJoin); }).find("rows; narrow the conditions"), std::string::npos);
  EXPECT_GT(Count(s, "SELECT COUNT(*) FROM $$COPTC"), 0);
}

// The third argument gives each instance a readable name. The default branch covers
// InProcessPostgres.
INSTANTIATE_TEST_SUITE_P(Transports, TServerSuite,
                         ::testing::Values(TTransport::InProcessSqlite, TTransport::DaemonSqlite,
                                           TTransport::InProcessPostgres),
                         [](const auto& info) {
                           switch (info.param) {
                             case TTransport::InProcessSqlite: return "InProcessSqlite";
                             case TTransport::DaemonSqlite: return "DaemonSqlite";
                             default: return "InProcessPostgres";
                           }
                         });

TEST(Daemon, RefusesMalformedFramesAndKeepsServing) {
  TDaemon& daemon = SharedDaemon();
  // A raw socket bypasses TRemoteObject, so frames are written and read by hand.
  const int s = LoopbackConnect(daemon.Port());
  std::string reply;
  // A frame that does not decode as a call still gets a reply, with Ok false, and the connection
  // stays open for the frames that follow.
  WriteRemoteFrame(s, "\xc1 not msgpack");  // answered as an error; the connection stays usable
  ASSERT_TRUE(ReadRemoteFrame(s, reply));
  EXPECT_FALSE(DecodeRemoteReply(reply).Ok);
  TVarArgs none;
  // A well-formed property read before any login is refused with this exact text.
  WriteRemoteFrame(s, EncodeRemoteCall("SQLType", TInvokeKind::PropertyGet, none));
  ASSERT_TRUE(ReadRemoteFrame(s, reply));
  EXPECT_EQ(DecodeRemoteReply(reply).ErrorMessage, "SQLType: log in first");
  WriteRemoteFrame(s, EncodeRemoteCall("NoSuchMember", TInvokeKind::Method, none));
  ASSERT_TRUE(ReadRemoteFrame(s, reply));
  EXPECT_NE(DecodeRemoteReply(reply).ErrorMessage.find("NoSuchMember"), std::string::npos);
  const unsigned char oversize[] = {0xff, 0xff, 0xff, 0xff};  // refused and the connection closed
  ASSERT_EQ(write(s, oversize, 4), 4);
  ASSERT_TRUE(ReadRemoteFrame(s, reply));
  EXPECT_NE(DecodeRemoteReply(reply).ErrorMessage.find("Refused"), std::string::npos);
  EXPECT_FALSE(ReadRemoteFrame(s, reply));
  close(s);
  const int cut = LoopbackConnect(daemon.Port());  // a frame that never ends
  // The header announces a 256-byte body and only two bytes follow before the socket closes. The
  // daemon must still be running afterwards.
  ASSERT_EQ(write(cut, "\x00\x00\x01\x00xy", 6), 6);
  close(cut);
  EXPECT_TRUE(daemon.Running());
  // Several clients at once, each with its own session.
  std::vector<std::thread> clients;
  std::atomic<int> answered{0};
  // Four threads each open their own proxy and session on DEMOB. answered is atomic because the
  // threads increment it concurrently.
  for (int i = 0; i < 4; ++i)
    clients.emplace_back([&] {
      Variant server(std::make_shared<TRemoteObject>("127.0.0.1", daemon.Port()));
      LogIn(server, "DS", "DEMOB");
      OleCall(server, "Connect", {VarArrayOf({"KESR52", "DS", "DEMOB", "DEMO", "COPTC"})});
      if (OleCall(server, "DataRequest", {"Provider1", "SELECT COUNT(*) AS N FROM $$COPTC"})[1][0][0].AsInteger() > 0)
        ++answered;
    });
  // All threads are joined before the count is checked.
  for (auto& t : clients) t.join();
  EXPECT_EQ(answered, 4);
}

// This reads the VmRSS line of /proc/<pid>/status, in kB; stol skips the blanks after "VmRSS:". It
// answers -1 when the file or the line is missing.
long ResidentKiB(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// A message is read as its bytes arrive: peers that announce the largest
// message and send little cost the daemon little.
TEST(Daemon, AnnouncedMessagesCostOnlyTheBytesThatArrive) {
  TDaemon& daemon = SharedDaemon();
  // A session logged in first: its database pages are not what is measured.
  Variant server(std::make_shared<TRemoteObject>("127.0.0.1", daemon.Port()));
  // The session logs in before the first measurement, so its setup is not counted in the growth.
  LogIn(server, "DS");
  const long before = ResidentKiB(daemon.Pid());
  std::vector<int> peers;
  // Sixteen peers each announce RemoteMaxFrameSize and send only 1000 bytes, and all of them stay
  // connected until the end of the test.
  for (int i = 0; i < 16; ++i) {
    const int s = LoopbackConnect(daemon.Port());
    const std::uint32_t size = RemoteMaxFrameSize;
    // The shifts by 24, 16, 8 and 0 write the length big-endian.
    const unsigned char head[] = {static_cast<unsigned char>(size >> 24), static_cast<unsigned char>(size >> 16),
                                  static_cast<unsigned char>(size >> 8), static_cast<unsigned char>(size)};
    ASSERT_EQ(write(s, head, 4), 4);
    ASSERT_EQ(write(s, std::string(1000, 'x').data(), 1000), 1000);
    peers.push_back(s);
  }
  // One ordinary call is answered after all of them.
  EXPECT_EQ(OleGetProperty(server, "SQLType").AsInteger(), 0);
  // Growth is limited to 64 × 1024 KiB, which is 64 MiB, for all sixteen peers together.
  EXPECT_LT(ResidentKiB(daemon.Pid()) - before, 64 * 1024);
  for (int s : peers) close(s);
}

// Over the network nothing is answered before a login, not even the
// dialect, and a login opens only its own user's session.
TEST(Daemon, ClientsProveWhoTheyAreBeforeAnyCall) {
  Variant s(std::make_shared<TRemoteObject>("127.0.0.1", SharedDaemon().Port()));
  Variant company = "DEMOA", table = "ADMMB", key = "01", source = "DEMO", params = VarArrayOf({"KESR52"}), result;
  // Six calls, each of which must throw before any login. Connect is left out of the second loop
  // because it cannot be repeated without arguments of its own.
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"GetSysInfo", [&] { OleCall(s, "GetSysInfo", {VarRef(company)}); }},
      {"QueryData", [&] { OleCall(s, "QueryData", {VarRef(table), VarRef(key), VarRef(source), VarRef(params), VarRef(result)}); }},
      {"PowerData", [&] { OleCall(s, "PowerData"); }},
      {"DataRequest", [&] { OleCall(s, "DataRequest", {"Provider1", "SELECT TC001 FROM $$COPTC"}); }},
      {"Connect", [&] { OleCall(s, "Connect", {VarArrayOf({"KESR52", "DS", "DEMOA", "DEMO", "COPTC"})}); }},
      {"SQLType", [&] { OleGetProperty(s, "SQLType"); }},
  };
  for (const auto& [name, call] : calls) EXPECT_THROW(call(), Exception) << name;
  // DS with the password "u001" must be refused, and the text must say "login refused".
  EXPECT_NE(ErrorTextOf<Exception>([&] { OleCall(s, "Login", {VarArrayOf({"DS", "DEMOA", "u001"})}); }).find("login refused"),
            std::string::npos);
  // Once U001 is logged in, Connect as DS is refused and Connect as U001 succeeds; after that
  // every other call answers.
  LogIn(s, "U001");
  EXPECT_THROW(OleCall(s, "Connect", {VarArrayOf({"KESR52", "DS", "DEMOA", "DEMO", "COPTC"})}), Exception);
  OleCall(s, "Connect", {VarArrayOf({"KESR52", "U001", "DEMOA", "DEMO", "COPTC"})});
  for (const auto& [name, call] : calls)
    if (std::string(name) != "Connect") EXPECT_NO_THROW(call()) << name;
  // The login this process sets is made on every new connection.
  SetRemoteLogin(TRemoteLogin{"U003", "DEMOA", "u003"});
  Variant as3(std::make_shared<TRemoteObject>("127.0.0.1", SharedDaemon().Port()));
  OleCall(as3, "Connect", {VarArrayOf({"KESR52", "U003", "DEMOA", "DEMO", "COPTC"})});
  EXPECT_NE(VarToStr(OleCall(as3, "PowerData")[1]).find("U003,"), std::string::npos);
  SetRemoteLogin(TRemoteLogin{"U003", "DEMOA", "wrong"});
  // With a wrong password, the constructor itself throws EOleError, because the login is made when
  // the connection opens.
  EXPECT_THROW(TRemoteObject("127.0.0.1", SharedDaemon().Port()), EOleError);
  // The process-wide login is cleared so that later proxies log in on their own again.
  SetRemoteLogin(std::nullopt);
}

// Error texts quote what the client sent; bytes that are not UTF-8 do not come back.
TEST(Daemon, ErrorRepliesAreValidUtf8) {
  Variant server(std::make_shared<TRemoteObject>("127.0.0.1", SharedDaemon().Port()));
  LogIn(server, "DS");
  OleCall(server, "Connect", {VarArrayOf({"KESR52", "DS", "DEMOA", "DEMO", "COPTC"})});
  // \xff\xfe are bytes that are not UTF-8. The statement has to be refused, and the error text,
  // which quotes it, must come back as valid UTF-8.
  const std::string message = ErrorTextOf<Exception>([&] { OleCall(server, "DataRequest", {"Provider1", "SELECT \xff\xfe FROM $$COPTC"}); });
  EXPECT_NE(message, "(no exception)");
  EXPECT_TRUE(IsValidUtf8(message)) << message;
}

TEST(Daemon, StopsGracefullyOnSigterm) {
  // This daemon is built for this test alone, so stopping it leaves the shared one running. Its
  // profile has no MainSQLType, and SQLType still reads 0.
  TDaemon daemon({"[DBE Setting]", "MainDBType=SQLITE", "MainDBName=" + TestDatabases::SqlitePath()});
  Variant server(std::make_shared<TRemoteObject>("127.0.0.1", daemon.Port()));
  LogIn(server, "DS");
  EXPECT_EQ(OleGetProperty(server, "SQLType").AsInteger(), 0);
  // Stop answers the daemon's exit status, 0 here, and Output holds the line it printed on the way
  // out.
  EXPECT_EQ(daemon.Stop(), 0);
  EXPECT_NE(daemon.Output().find("appserver stopped"), std::string::npos);
  // The server is gone: each call tries to connect again and says why it cannot.
  for (int call = 0; call < 2; ++call)
    EXPECT_NE(ErrorTextOf<Exception>([&] { OleGetProperty(server, "SQLType"); })
                  .find("Cannot connect to the application server 127.0.0.1:"),
              std::string::npos);
}

TEST(Daemon, RefusesAConfigurationItCannotServe) {
  // Both profiles must make the constructor throw: one names a database type the daemon does not
  // serve, and the other carries an XXXXXX value it cannot use.
  EXPECT_THROW(TDaemon({"[DBE Setting]", "MainDBType=MSSQL"}), std::runtime_error);
  EXPECT_THROW(TDaemon({"[DBE Setting]", "MainDBType=SQLITE", "XXXXXX=ZZ"}), std::runtime_error);
}

TEST(ServerConfig, ReadsTheDbeSettingsAndTheScrambledPassword) {
  // The round trip must keep non-ASCII text and "#", and an empty password stays empty. "GZ" does
  // not decode and answers PasswordErrorText instead of throwing.
  EXPECT_EQ(DecodeSQLSa(EncodeSQLSa("sa密码#12345678")), "sa密码#12345678");
  EXPECT_EQ(DecodeSQLSa(EncodeSQLSa("")), "");
  EXPECT_EQ(DecodeSQLSa("GZ"), PasswordErrorText);
  EXPECT_EQ(DecodeSQLSa(EncodeSQLSa("ab") + "7"), "ab");  // a trailing odd character is ignored
  // Position 8 is rotated by 0 bits, position 9 by 1.
  EXPECT_EQ(EncodeSQLSa("AAAAAAAAA").substr(14, 4), "41A0");
  // mkdtemp replaces the XXXXXX in the buffer with a unique suffix and answers null on failure.
  char dir[] = "/tmp/kesr-ini-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  const std::string path = std::string(dir) + "/OrvaneS.ini";
  {
    std::ofstream out(path);
    // The profile is written with CRLF lines and a lower-case type, which Read reports in upper
    // case. MainServerName holds the host and the port together, and PgConninfo splits them.
    out << "[DBE Setting]\r\nMainDBType=postgresql\r\nMainServerName=db.example:5433\r\nMainDBName=erp\r\n"
        << "MainUserName=erp\r\nXXXXXX=" << EncodeSQLSa("p'w") << "\r\nMainSQLType=1\r\n"
        << "MainCommandTimeOut=60\r\nMainSessions=4\r\n"
        << "[DBPasswordCtrl]\r\nServerPort=9211\r\nMaxClients=20\r\nClientIdleTimeOut=0\r\n";
  }
  const auto c = TServerConfig::Read(path);
  EXPECT_EQ(c.DbType, "POSTGRESQL");
  EXPECT_EQ(c.SqlType, 1);
  EXPECT_EQ(c.ListenPort, 9211);
  // MainCommandTimeOut=60 gives a StatementLimit of 60 seconds.
  EXPECT_EQ(c.StatementLimit(), std::chrono::seconds(60));
  EXPECT_EQ(c.Sessions, 4);
  EXPECT_EQ(c.MaxClients, 20);
  EXPECT_EQ(c.ClientIdleTimeOut, 0);
  // The limits a profile leaves out.
  const TServerConfig defaults;
  EXPECT_EQ(defaults.CommandTimeOut, 3000);
  EXPECT_EQ(defaults.Sessions, 16);
  EXPECT_EQ(defaults.MaxClients, 100);
  EXPECT_EQ(defaults.ClientIdleTimeOut, 1800);
  {
    // The file is overwritten with only MaxClients=0. Read must throw EConfigError naming the
    // file, the key and the range 1 to 10000.
    std::ofstream out(path);
    out << "[DBPasswordCtrl]\r\nMaxClients=0\r\n";
  }
  EXPECT_EQ(ErrorTextOf<EConfigError>([&] { TServerConfig::Read(path); }),
            "OrvaneS.ini: MaxClients=0 is not a number from 1 to 10000");
  // c still holds what was read before the file was overwritten. Its password p'w is escaped with
  // a backslash inside the quotes.
  EXPECT_EQ(c.PgConninfo(), "host='db.example' dbname='erp' user='erp' port='5433' password='p\\'w' connect_timeout=10");
  std::filesystem::remove_all(dir);
}

TEST(ZovizerE, IsCreatedByItsClassNameFromItsServerLibrary) {
  char dir[] = "/tmp/kesr-ole-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  const std::string ini = std::string(dir) + "/OrvaneS.ini";
  {
    std::ofstream out(ini);
    out << "[DBE Setting]\r\nMainDBType=SQLITE\r\nMainDBName=" << TestDatabases::SqlitePath() << "\r\n";
  }
  // The last argument 1 makes setenv overwrite any earlier value. The variable points the library
  // at the temporary profile.
  setenv("KESR_APPSERVER_INI", ini.c_str(), 1);
  auto previous = SetRegistryStore(std::make_shared<TMemoryRegistryStore>(TRegistryData::Parse(
      "[HKEY_CLASSES_ROOT\\ZovizerE.Class1]\nInprocServer=" KESR_OUTPUT_DIR "/ZovizerE.dll\n")));
  // CreateOleObject finds the library through the registry. Connect here succeeds without a
  // preceding LogIn call.
  Variant server = CreateOleObject("ZovizerE.Class1");
  OleCall(server, "Connect", {VarArrayOf({"KESR52", "DS", "DEMOA", "DEMO", "COPTC"})});
  EXPECT_EQ(VarArrayHighBound(OleCall(server, "PowerData"), 1), 5);
  SetRegistryStore(previous);
  unsetenv("KESR_APPSERVER_INI");
  std::filesystem::remove_all(dir);
}

}  // namespace
