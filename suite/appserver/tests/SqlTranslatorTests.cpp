/*
 * Checks the SELECT translator both on its own and against real databases. TSchemaOnly resolves
 * table names from the test schema alone, with "$$" and per-company tables mapped to DEMOA names,
 * so the tests can compare the translated text exactly. TReportRows opens one backend per
 * parameter and runs translated statements through a TCompanyCatalog resolver, comparing the rows
 * of dialects 0 and 1. SqliteAndPostgresAgree compares both backends on the same statements. The
 * translator must refuse with ESqlError anything but one read-only SELECT over schema names and
 * listed functions, and it bounds nesting at 200 levels.
 */
#include "Catalog.h"
#include "ModuleStatements.h"
#include "TestDatabases.h"

#include <gtest/gtest.h>

using namespace Appserver;
using ModuleStatements::TReportConditions;

namespace {

// Translation to text against the schema alone: the shape of what is sent.
class TSchemaOnly {
public:
  TTableResolver Resolver() {
    return [](const std::string& written) -> std::optional<TResolvedTable> {
      // A leading "$$" is stripped and the rest is looked up in the schema. An unknown name
      // answers nullopt, which is why "$$NOSUCH" is refused.
      const std::string base = written.rfind("$$", 0) == 0 ? written.substr(2) : written;
      const TSchemaTable* t = TestDatabases::Schema().Table(base);
      if (!t) return std::nullopt;
      // A per-company table is named through CompanyTableName, which gives DEMOA_COPTC for COPTC
      // in the expected outputs, while shared tables such as CMSML keep their own name. The
      // columns are copied from the schema.
      TResolvedTable r{t->PerCompany ? CompanyTableName("DEMOA", t->Name) : t->Name, t->Name, {}};
      for (const auto& c : t->Columns) r.Columns.push_back(c.Info);
      return r;
    };
  }
  // Only the SQL text is returned; the target defaults to SQLite.
  std::string Sql(const std::string& sql, int dialect, TBackendKind target = TBackendKind::Sqlite) {
    return TranslateSelect(sql, dialect, target, Resolver()).Sql;
  }
};

TEST(SqlTranslator, TranslatesTheDialectsForEachBackend) {
  struct TCase {
    const char* In;
    int Dialect;
    TBackendKind Target;
    const char* Out;
  };
  const TBackendKind L = TBackendKind::Sqlite, P = TBackendKind::Postgres;
  // Each case gives the input, dialect 0 or 1, the target and the exact expected text. The outputs
  // show the other rules too: every column gets an AS alias, unnamed expressions become COLUMN1,
  // COLUMN2 and so on, each table gets its name as alias, TOP becomes LIMIT, and * expands to the
  // schema's columns.
  const TCase cases[] = {
      // "+" of two CHAR columns and a literal concatenates; PostgreSQL keeps the blanks.
      {"SELECT TC001+'-'+TC002 AS K FROM $$COPTC", 0, L, "SELECT TC001 || '-' || TC002 AS \"K\" FROM DEMOA_COPTC COPTC"},
      {"SELECT TC001+'-'+TC002 AS K FROM $$COPTC", 0, P,
       "SELECT RPAD(TC001, 4) || '-' || RPAD(TC002, 11) AS \"K\" FROM DEMOA_COPTC COPTC"},
      // "+" with a number is a sum; the type comes from the schema.
      {"SELECT TC029+TC030 FROM $$COPTC", 0, L, "SELECT TC029 + TC030 AS \"COLUMN1\" FROM DEMOA_COPTC COPTC"},
      {"SELECT TC061+1 AS N FROM $$COPTC", 0, L, "SELECT TC061 + 1 AS \"N\" FROM DEMOA_COPTC COPTC"},
      // A computed text compares ignoring trailing blanks, as a CHAR column does.
      {"SELECT TC004 FROM $$COPTC WHERE TC001+TC002 = 'x'", 0, L,
       "SELECT TC004 AS \"TC004\" FROM DEMOA_COPTC COPTC WHERE (TC001 || TC002) COLLATE RTRIM = 'x'"},
      {"SELECT TC004 FROM $$COPTC WHERE Rpad(TC001,4)||Rpad(TC002,11) Between 'a' and 'b'", 1, P,
       "SELECT TC004 AS \"TC004\" FROM DEMOA_COPTC COPTC WHERE CAST(COALESCE(RPAD(RPAD(TC001, 4), 4), '') || "
       "COALESCE(RPAD(RPAD(TC002, 11), 11), '') AS BPCHAR) BETWEEN 'a' AND 'b'"},
      // Oracle's "(+)" becomes a LEFT JOIN that carries the marked condition.
      {"SELECT TC004, MA002 FROM $$COPTC COPTC, $$COPMA COPMA WHERE 1=1 AND TC004=MA001(+) AND TC027='Y'", 1, L,
       "SELECT TC004 AS \"TC004\", MA002 AS \"MA002\" FROM DEMOA_COPTC COPTC LEFT JOIN DEMOA_COPMA COPMA ON TC004 = MA001 "
       "WHERE 1 = 1 AND TC027 = 'Y'"},
      {"SELECT TA001 FROM $$MOCTA MOCTA, $$COPTC COPTC, $$COPMA COPMA Where TA026=TC001 AND TC004=MA001(+)", 1, P,
       "SELECT TA001 AS \"TA001\" FROM DEMOA_MOCTA MOCTA CROSS JOIN DEMOA_COPTC COPTC LEFT JOIN DEMOA_COPMA COPMA "
       "ON TC004 = MA001 WHERE TA026 = TC001"},
      // Functions of both dialects and the MS SQL hints.
      {"SELECT ISNULL(MA003,''), NVL(MA002,'-') FROM $$COPMA WITH (NOLOCK)", 0, L,
       "SELECT COALESCE(MA003, '') AS \"COLUMN1\", COALESCE(MA002, '-') AS \"COLUMN2\" FROM DEMOA_COPMA COPMA"},
      {"SELECT LEN(MA002), LENGTH(MA002), SUBSTRING(TC003,1,6) FROM $$COPTC (NOLOCK), $$COPMA", 0, P,
       "SELECT LENGTH(RTRIM(RPAD(MA002, 20))) AS \"COLUMN1\", LENGTH(RPAD(MA002, 20)) AS \"COLUMN2\", "
       "SUBSTR(RPAD(TC003, 8), 1, 6) AS \"COLUMN3\" FROM DEMOA_COPTC COPTC, DEMOA_COPMA COPMA"},
      {"SELECT CONVERT(VARCHAR(8), GETDATE(), 112), CONVERT(INT, TC003) FROM $$COPTC", 0, L,
       "SELECT strftime('%Y%m%d', 'now', 'localtime') AS \"COLUMN1\", CAST(TC003 AS INTEGER) AS \"COLUMN2\" "
       "FROM DEMOA_COPTC COPTC"},
      {"select top 5 * from $$ADMSS order by SS001 desc;", 0, L,
       "SELECT ADMSS.SS001, ADMSS.SS002 FROM DEMOA_ADMSS ADMSS ORDER BY SS001 DESC LIMIT 5"},
      {"SELECT COUNT(*), MAX(TC003) FROM $$COPTC WHERE TC004 IN (SELECT MA001 FROM $$COPMA WHERE MA011 <> '01') "
       "AND NOT (TC027 = 'V' OR TC027 IS NULL)", 0, L,
       "SELECT COUNT(*) AS \"COLUMN1\", MAX(TC003) AS \"COLUMN2\" FROM DEMOA_COPTC COPTC WHERE TC004 IN (SELECT MA001 AS \"MA001\" "
       "FROM DEMOA_COPMA COPMA WHERE MA011 <> '01') AND NOT (TC027 = 'V' OR TC027 IS NULL)"},
      {"SELECT 'it''s' + N'中' AS T FROM CMSML", 0, L, "SELECT 'it''s' || '中' AS \"T\" FROM CMSML CMSML"},
  };
  TSchemaOnly t;
  for (const auto& c : cases) EXPECT_EQ(t.Sql(c.In, c.Dialect, c.Target), c.Out) << c.In;
}

TEST(SqlTranslator, RefusesEverythingButOneReadOnlySelect) {
  // Every entry must throw ESqlError. Among them are an empty statement, a trailing ";;", a "?"
  // parameter, a control character and an embedded NUL.
  const std::string refused[] = {
      "DELETE FROM $$COPTC",
      "UPDATE $$COPTC SET TC027='Y'",
      "SELECT * FROM $$COPTC; DELETE FROM $$COPTC",
      "SELECT * FROM $$COPTC;;",
      "SELECT * INTO X FROM $$COPTC",
      "SELECT * FROM $$COPTC FOR UPDATE",
      "SELECT * FROM sqlite_master",
      "SELECT * FROM pg_shadow",
      "SELECT load_extension('x') FROM $$COPTC",
      "SELECT * FROM $$COPTC WITH (TABLOCKX)",
      "SELECT * FROM $$NOSUCH",
      "SELECT X.TC001 FROM $$COPTC",
      "SELECT TC001 FROM $$COPTC WHERE TC001 = 'unterminated",
      "SELECT TC001 FROM $$COPTC WHERE TC001 = ?",
      "SELECT \"a b\" FROM $$COPTC",
      "",
      // Only names of the schema, functions of the list and whole numbers where sizes go.
      "SELECT current_user FROM $$COPTC",
      "SELECT rowid FROM $$COPTC",
      "SELECT TC001 FROM $$COPTC WHERE ctid IS NOT NULL",
      "SELECT TC001 FROM $$COPTC ORDER BY NOSUCH",
      "SELECT PG_SLEEP(5) FROM $$COPTC",
      "SELECT PG_TERMINATE_BACKEND(1) FROM $$COPTC",
      "SELECT LO_CREATE(0) FROM $$COPTC",
      "SELECT GROUP_CONCAT(TC001) FROM $$COPTC",
      "SELECT COUNT(*) FROM DEMOB_COPTC",
      "SELECT RPAD(TC001, 2000000000) FROM $$COPTC",
      "SELECT RPAD(TC001, TC061) FROM $$COPTC",
      "SELECT TOP 1.5 TC001 FROM $$COPTC",
      "SELECT CAST(TC001 AS CHAR(99999)) FROM $$COPTC",
      "SELECT TC001 '' FROM $$COPTC",
      std::string("SELECT TC001 FROM $$COPTC WHERE TC001 = 'a\0b'", 45),
      "SELECT TC001 FROM $$COPTC WHERE TC001 = '\x01'",
  };
  TSchemaOnly t;
  for (const auto& sql : refused) EXPECT_THROW(t.Sql(sql, 0), ESqlError) << sql;
}

// A label is a quoted identifier whatever it holds: text meant to end the
// label and add a query stays inside the name.
TEST(SqlTranslator, LabelsAreQuotedIdentifiers) {
  TSchemaOnly t;
  // The comma, the subquery and the AS inside the label all stay inside one quoted identifier.
  EXPECT_EQ(t.Sql("SELECT TC001 'X, (SELECT GROUP_CONCAT(NAME) FROM SQLITE_MASTER) AS Y' FROM $$COPTC", 0),
            "SELECT TC001 AS \"X, (SELECT GROUP_CONCAT(NAME) FROM SQLITE_MASTER) AS Y\" FROM DEMOA_COPTC COPTC");
  // Double quotes inside the label are doubled, and its letters are upper-cased, so "a" becomes
  // "A" and "b" becomes "B".
  EXPECT_EQ(t.Sql("SELECT TC001 'a\" || PG_SLEEP(5) || \"b' FROM $$COPTC", 0, TBackendKind::Postgres),
            "SELECT TC001 AS \"A\"\" || PG_SLEEP(5) || \"\"B\" FROM DEMOA_COPTC COPTC");
  // ORDER BY names a label by its quoted name, so the backends' case rules agree.
  EXPECT_EQ(t.Sql("SELECT TC001 'k' FROM (SELECT TC001 FROM $$COPTC) S ORDER BY k", 0),
            "SELECT \"TC001\" AS \"K\" FROM (SELECT TC001 AS \"TC001\" FROM DEMOA_COPTC COPTC) S ORDER BY \"K\"");
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Input that used to overflow the stack of the recursive parser: every path
// that nests gets the same clear error, and a statement within the bound works.
TEST(SqlTranslator, NestingAndLengthAreBounded) {
  const std::string where = "SELECT TC001 FROM $$COPTC WHERE ";
  // Each input nests through a different construct: parentheses, NOT, IN subqueries, AND chains,
  // "+" chains, unary minus, FROM subqueries, UNION, function calls and CASE. Every one goes far
  // beyond 200 levels.
  const std::string tooDeep[] = {
      where + Repeat("(", 8000) + "1=1" + Repeat(")", 8000),
      where + Repeat("NOT ", 20000) + "1=1",
      where + Repeat("TC001 IN (SELECT TC001 FROM $$COPTC WHERE ", 500) + "1=1" + Repeat(")", 500),
      where + "1=1" + Repeat(" AND 1=1", 20000),
      where + "TC061 = 1" + Repeat(" + 1", 20000),
      "SELECT " + Repeat("- ", 20000) + "1 FROM $$COPTC",
      "SELECT TC001 FROM " + Repeat("(SELECT TC001 FROM ", 500) + "$$COPTC" + Repeat(") S", 500),
      Repeat("SELECT TC001 FROM $$COPTC UNION ", 2000) + "SELECT TC001 FROM $$COPTC",
      where + Repeat("ISNULL(", 5000) + "TC001" + Repeat(", '')", 5000) + " = 'x'",
      "SELECT " + Repeat("CASE WHEN 1=1 THEN ", 3000) + "1" + Repeat(" END", 3000) + " FROM $$COPTC",
  };
  TSchemaOnly t;
  for (const auto& sql : tooDeep) {
    try {
      t.Sql(sql, 0);
      ADD_FAILURE() << "accepted: " << sql.substr(0, 60);
    } catch (const ESqlError& e) {
      // Every path must give this exact message. A statement that is accepted is reported with its
      // first 60 characters.
      EXPECT_STREQ(e.what(), "the statement nests deeper than 200 levels") << sql.substr(0, 60);
    }
  }
  // A 300000-character literal has no nesting at all; it is refused for its length.
  EXPECT_THROW(t.Sql(where + "TC001 IN ('" + std::string(300000, 'x') + "')", 0), ESqlError);
  // 150 levels of parentheses, and 150 AND terms, stay within the bound.
  EXPECT_NO_THROW(t.Sql(where + Repeat("(", 150) + "1=1" + Repeat(")", 150), 0));
  EXPECT_NO_THROW(t.Sql(where + "1=1" + Repeat(" AND 1=1", 150), 0));
}

class TReportRows : public ::testing::TestWithParam<TBackendKind> {
protected:
  void SetUp() override {
    // Open answers null when the backend is not available, and the test is then skipped. The
    // catalog resolves tables for DEMOA.
    FDb = TestDatabases::Open(GetParam());
    if (!FDb) GTEST_SKIP() << TestDatabases::PgSkipReason();
    FCatalog = std::make_unique<TCompanyCatalog>(*FDb, TestDatabases::Schema(), "DEMOA");
  }
  // Rows of the given fields as text, in the order the statement returns them.
  std::vector<std::vector<std::string>> Rows(const std::string& sql, int dialect, const std::vector<std::string>& fields) {
    // The statement is translated for the opened backend's kind and run read-only. Each requested
    // field is found by name among the translation's columns. A missing field records a failure
    // and gives an empty cell.
    const auto q = TranslateSelect(sql, dialect, FDb->Kind(), FCatalog->Resolver());
    const auto rs = FDb->QueryReadOnly(q.Sql, {});
    std::vector<std::vector<std::string>> out;
    for (const auto& row : rs.Rows) {
      auto& r = out.emplace_back();
      for (const auto& f : fields) {
        size_t i = 0;
        while (i < q.Columns.size() && q.Columns[i].Name != f) ++i;
        EXPECT_LT(i, q.Columns.size()) << f << " missing in " << sql;
        r.push_back(i < row.size() ? DbValueText(row[i]) : "");
      }
    }
    return out;
  }
  std::unique_ptr<IDatabase> FDb;
  std::unique_ptr<TCompanyCatalog> FCatalog;
};

// Every backend, both dialects: the module's own report statements give the
// same rows, and the rows the conditions ask for.
TEST_P(TReportRows, ModuleStatementsGiveTheSameRowsInBothDialects) {
  const std::vector<std::string> orderFields = {"TC001T", "TC004", "MA002", "TC012", "TC037", "TC038", "TC056", "TC057"};
  const std::vector<std::string> woFields = {"TC001T", "TC004", "MA002", "TC012", "MOCTA001T", "TC056", "TC057"};
  struct TCase {
    const char* Name;
    TReportConditions Conditions;
    size_t MinRows;
  };
  TReportConditions byDate;
  byDate.DateFrom = "20240101";
  byDate.DateTo = "20240630";
  TReportConditions byNumber;
  // The literals join into 15 characters, 4 + 11, the length of the keys they are compared with.
  byNumber.NumberFrom = "2201" "20240101000";
  byNumber.NumberTo = "2201" "20241231999";
  byNumber.Approval = "";
  TReportConditions openEnd = byNumber;
  openEnd.NumberFrom = "";
  openEnd.Approval = "='N' ";
  TReportConditions one;
  TReportConditions wo = byDate;
  wo.WorkOrders = true;
  TReportConditions woOutsourced = wo;
  woOutsourced.Kind = "='2' ";
  woOutsourced.Approval = "";
  TReportConditions filtered = byDate;
  filtered.RowFilter = "TC004 <> 'C00001'";
  const TCase cases[] = {{"orders by date", byDate, 5}, {"orders by number", byNumber, 5},
                         {"orders up to a number", openEnd, 1}, {"work orders by date", wo, 5},
                         {"outsourced work orders", woOutsourced, 1}, {"with a row filter", filtered, 5}};
  for (const auto& c : cases) {
    // Each case is built twice, as SqlType 0 and SqlType 1, and each build is translated with the
    // matching dialect. The rows must be identical, in order.
    auto ms = c.Conditions, ora = c.Conditions;
    ms.SqlType = 0;
    ora.SqlType = 1;
    const auto& fields = c.Conditions.WorkOrders ? woFields : orderFields;
    const auto a = Rows(ModuleStatements::Build(ms), 0, fields);
    const auto b = Rows(ModuleStatements::Build(ora), 1, fields);
    EXPECT_GE(a.size(), c.MinRows) << c.Name;
    EXPECT_EQ(a, b) << c.Name;
    for (const auto& row : a) {
      // 16 = 4 + 1 + 11 for the padded key.
      EXPECT_EQ(row[0].size(), 4u + 1 + 11) << c.Name;  // the padded key with its "-"
      EXPECT_EQ(row[0][4], '-');
    }
  }
  // A number range picks exactly the orders whose 4 + 11 character key lies in it.
  const auto all = Rows("SELECT TC001+TC002 AS K FROM $$COPTC ORDER BY TC001, TC002", 0, {"K"});
  size_t inRange = 0;
  // Each key is compared as a string with the bounds, and each match adds 1. The report by number
  // must return exactly that many rows.
  for (const auto& r : all) inRange += r[0] >= byNumber.NumberFrom && r[0] <= byNumber.NumberTo;
  auto ms = byNumber;
  EXPECT_EQ(Rows(ModuleStatements::Build(ms), 0, orderFields).size(), inRange);
}

TEST_P(TReportRows, CatalogueQueryAndFunctionsAnswerFromTheDatabase) {
  const auto length = Rows("select col.length from syscolumns col inner join sysobjects obj on obj.id=col.id "
                           "where obj.name = 'WARRANT' AND col.name ='NT002'", 0, {"LENGTH"});
  ASSERT_EQ(length.size(), 1u);
  EXPECT_EQ(length[0][0], "20");
  const auto f = Rows("SELECT TOP 1 LEN(MA002) AS A, LENGTH(MA002) AS B, SUBSTRING(MA001,1,3) AS C, "
                      "ISNULL(NULL, 'x') AS D, Rpad(MA001, 3) AS E, CHARINDEX('0', MA001) AS F FROM $$COPMA "
                      "ORDER BY MA001", 0, {"A", "B", "C", "D", "E", "F"});
  ASSERT_EQ(f.size(), 1u);
  // LEN ignores the padding of the CHAR(20) short name, LENGTH counts it.
  EXPECT_LT(std::stoi(f[0][0]), 20);
  EXPECT_EQ(f[0][1], "20");
  // SUBSTRING(MA001, 1, 3) gives "C00". Rpad to 3 also gives "C00", so it cuts a longer value.
  // CHARINDEX counts from 1 and finds "0" at 2.
  EXPECT_EQ((std::vector<std::string>{f[0][2], f[0][3], f[0][4], f[0][5]}),
            (std::vector<std::string>{"C00", "x", "C00", "2"}));
  // A CHAR column equals its value without the padding blanks.
  EXPECT_EQ(Rows("SELECT MA001 FROM $$COPMA WHERE MA001 = 'C00001'", 0, {"MA001"}).size(), 1u);
}

// The same statement gives the same rows, padding and all, on both backends.
TEST(ReportRowsAcrossBackends, SqliteAndPostgresAgree) {
  auto pg = TestDatabases::Open(TBackendKind::Postgres);
  // The test is skipped without PostgreSQL. Both catalogs resolve tables for DEMOB.
  if (!pg) GTEST_SKIP() << TestDatabases::PgSkipReason();
  auto lite = TestDatabases::Open(TBackendKind::Sqlite);
  TCompanyCatalog pgCatalog(*pg, TestDatabases::Schema(), "DEMOB"), liteCatalog(*lite, TestDatabases::Schema(), "DEMOB");
  // Unlike TReportRows::Rows, this takes every cell of each row in order, not chosen fields.
  auto rows = [](IDatabase& db, TCompanyCatalog& catalog, const std::string& sql, int dialect) {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : db.QueryReadOnly(TranslateSelect(sql, dialect, db.Kind(), catalog.Resolver()).Sql, {}).Rows) {
      auto& r = out.emplace_back();
      for (const auto& cell : row) r.push_back(DbValueText(cell));
    }
    return out;
  };
  // Four combinations of statement kind and dialect, each over 2025 dates. SQLite must return
  // rows, so that an empty answer cannot pass as agreement.
  for (bool workOrders : {false, true})
    for (int dialect : {0, 1}) {
      TReportConditions c;
      c.WorkOrders = workOrders;
      c.SqlType = dialect;
      c.DateFrom = "20250101";
      c.DateTo = "20251231";
      c.Approval = "";
      const std::string sql = ModuleStatements::Build(c);
      const auto a = rows(*lite, liteCatalog, sql, dialect);
      EXPECT_FALSE(a.empty()) << sql;
      EXPECT_EQ(a, rows(*pg, pgCatalog, sql, dialect)) << sql;
    }
}

// Each instance is named after its backend.
INSTANTIATE_TEST_SUITE_P(Backends, TReportRows, ::testing::Values(TBackendKind::Sqlite, TBackendKind::Postgres),
                         [](const auto& info) { return info.param == TBackendKind::Sqlite ? "Sqlite" : "Postgres"; });

}  // namespace
