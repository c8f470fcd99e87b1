/*
 * Wraps one SQLite connection: Run prepares, checks, binds and steps each statement, and Query,
 * QueryReadOnly and Execute share it. The connection is opened with WAL, case-sensitive LIKE,
 * RPAD/LPAD functions and a cap on value length. It also gets two callbacks that read the cancel
 * flag and the per-statement deadline: the progress handler interrupts a running statement, and
 * the busy handler stops waiting for another writer. After Cancel, Run refuses new statements and
 * Reusable reports false.
 */
#include "SqliteDatabase.h"

#include "AsciiText.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace Appserver {
namespace {

// Finalizes the statement when its owning pointer goes out of scope, including on a throw.
struct TStatementCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using TStatement = std::unique_ptr<sqlite3_stmt, TStatementCloser>;

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw EDatabaseError(what + ": " + sqlite3_errmsg(db));
}

// Rpad(text, width[, fill]) as the Oracle-style dialect uses it: pads or cuts
// to exactly width characters.
void PadFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
  // A NULL text or width gives NULL, as do a width of zero or less and an empty fill.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const std::string text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const sqlite3_int64 width = sqlite3_value_int64(argv[1]);
  std::string fill = " ";
  if (argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL)
    fill = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
  if (width <= 0 || fill.empty()) {
    sqlite3_result_null(ctx);
    return;
  }
  // Count and cut by characters, not bytes.
  std::vector<size_t> starts;
  // Each byte that is not a UTF-8 continuation byte (10xxxxxx) starts a character. For 'héllo',
  // starts has 5 entries, and width 3 cuts at starts[3], byte 4, giving 'hél'.
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  std::string result;
  if (static_cast<sqlite3_int64>(starts.size()) > width) {
    result = text.substr(0, starts[width]);
  } else {
    result = text;
    std::string pad;
    // Only the first byte of fill is repeated: RPAD('ab', 5) gives 'ab' plus three blanks, and
    // LPAD('7', 3, '0') gives '007'.
    for (sqlite3_int64 n = width - static_cast<sqlite3_int64>(starts.size()); n > 0; --n) pad += fill[0];
    result = left ? pad + result : result + pad;
  }
  sqlite3_result_text(ctx, result.c_str(), static_cast<int>(result.size()), SQLITE_TRANSIENT);
}

void RpadFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) { PadFunction(ctx, argc, argv, false); }
void LpadFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) { PadFunction(ctx, argc, argv, true); }

void Bind(sqlite3* db, sqlite3_stmt* stmt, const std::vector<TDbValue>& params) {
  for (size_t i = 0; i < params.size(); ++i) {
    const int n = static_cast<int>(i + 1);
    int rc = SQLITE_OK;
    const auto& p = params[i];
    if (std::holds_alternative<std::monostate>(p)) rc = sqlite3_bind_null(stmt, n);
    else if (auto* v = std::get_if<std::int64_t>(&p)) rc = sqlite3_bind_int64(stmt, n, *v);
    else if (auto* d = std::get_if<double>(&p)) rc = sqlite3_bind_double(stmt, n, *d);
    else if (auto* s = std::get_if<std::string>(&p))
      rc = sqlite3_bind_text(stmt, n, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else if (auto* b = std::get_if<TBlob>(&p))
      rc = sqlite3_bind_blob(stmt, n, b->Bytes.data(), static_cast<int>(b->Bytes.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) Fail(db, "cannot bind parameter " + std::to_string(n));
  }
}

// Text after the first statement may hold only whitespace and semicolons; anything else counts as
// a second statement.
bool OnlyBlanks(const char* tail) {
  for (; *tail; ++tail)
    if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';') return false;
  return true;
}

// A session waiting for another's write lock naps this long between looks
// at its cancel flag and time limit, and gives up after about ten seconds.
constexpr auto kBusyNap = std::chrono::milliseconds(10);
constexpr int kBusyAttempts = 1000;

}  // namespace

TColumnInfo ParseDeclaredType(const std::string& name, const std::string& declared) {
  TColumnInfo info;
  info.Name = name;
  const std::string type = AsciiUpper(declared);
  int a = 0, b = 0;
  const auto open = type.find('(');
  // Reads "(a,b" after the type name: NUMERIC(12,2) gives width 12 and scale 2, VARCHAR(20) gives
  // 20 and 0, and without a parenthesis both stay 0.
  if (open != std::string::npos) std::sscanf(type.c_str() + open, "(%d,%d", &a, &b);
  const std::string base = type.substr(0, open);
  // Order matters. CHAR is a prefix test, so VARCHAR and NVARCHAR fall through to the VARCHAR
  // test, and INT matches anywhere (BIGINT, INTEGER). An unmatched or empty type, as for an
  // expression column, keeps the default kind.
  if (base.rfind("CHAR", 0) == 0 || base.rfind("BPCHAR", 0) == 0) info.Kind = TFieldKind::Char;
  else if (base.find("VARCHAR") != std::string::npos) info.Kind = TFieldKind::VarChar;
  else if (base.find("INT") != std::string::npos) info.Kind = TFieldKind::Integer;
  else if (base.rfind("NUMERIC", 0) == 0 || base.rfind("DECIMAL", 0) == 0) info.Kind = TFieldKind::Numeric;
  else if (base.rfind("TEXT", 0) == 0) info.Kind = TFieldKind::Text;
  else if (base.rfind("BLOB", 0) == 0 || base.rfind("BYTEA", 0) == 0) info.Kind = TFieldKind::Blob;
  info.Width = a;
  info.Scale = b;
  return info;
}

TSqliteDatabase::TSqliteDatabase(const std::string& path, std::chrono::milliseconds statementLimit)
    : FLimit(statementLimit) {
  // With NOMUTEX, SQLite does not serialize calls on this connection, so they must not run at the
  // same time from several threads.
  if (sqlite3_open_v2(path.c_str(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open may still return a handle that must be closed; a null handle means SQLite
    // could not allocate one.
    const std::string why = FDb ? sqlite3_errmsg(FDb) : "out of memory";
    sqlite3_close(FDb);
    throw EDatabaseError("cannot open the database " + path + ": " + why);
  }
  // Several sessions write one file: wait for a busy writer instead of
  // failing, but in short naps that cancel and the time limit can end.
  sqlite3_busy_handler(FDb, Busy, this);
  // No value the server reads or writes is larger than a message; a query
  // that builds a larger one (nested REPLACE) fails instead of eating memory.
  sqlite3_limit(FDb, SQLITE_LIMIT_LENGTH, 64 * 1024 * 1024);
  // Looked at every thousand steps of the engine: cancel and the time limit.
  sqlite3_progress_handler(FDb, 1000, Progress, this);
  // Arity -1 lets SQL call RPAD and LPAD with either two or three arguments.
  sqlite3_create_function(FDb, "RPAD", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, RpadFunction, nullptr, nullptr);
  sqlite3_create_function(FDb, "LPAD", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, LpadFunction, nullptr, nullptr);
  // WAL lets readers continue while one session writes, and case_sensitive_like makes LIKE tell
  // upper from lower case in ASCII letters.
  ExecuteScript("PRAGMA journal_mode=WAL; PRAGMA case_sensitive_like=ON;");
}

TSqliteDatabase::~TSqliteDatabase() { sqlite3_close_v2(FDb); }

bool TSqliteDatabase::StopRequested() const {
  // Once a Run ends, the deadline is the far future, so only the cancel flag stops BEGIN, COMMIT
  // or ROLLBACK.
  return FCancelled || std::chrono::steady_clock::now() > FDeadline;
}

// A nonzero result makes SQLite abandon the statement with SQLITE_INTERRUPT.
int TSqliteDatabase::Progress(void* self) { return static_cast<const TSqliteDatabase*>(self)->StopRequested(); }

int TSqliteDatabase::Busy(void* self, int attempt) {
  // Returning 0 ends the wait, and the statement fails with SQLITE_BUSY; returning 1 makes SQLite
  // try the lock again after the nap.
  if (attempt >= kBusyAttempts || static_cast<const TSqliteDatabase*>(self)->StopRequested()) return 0;
  std::this_thread::sleep_for(kBusyNap);
  return 1;
}

bool TSqliteDatabase::Stopped(int rc) const {
  // SQLITE_BUSY counts as a stop only when cancel or the deadline ended the wait; running out of
  // attempts is an ordinary failure.
  return rc == SQLITE_INTERRUPT || (rc == SQLITE_BUSY && StopRequested());
}

void TSqliteDatabase::Cancel() noexcept {
  FCancelled = true;
  // sqlite3_interrupt ends whatever statement is running on the connection, and the flag makes
  // later Run calls refuse at once.
  sqlite3_interrupt(FDb);
}

// False after a cancel, or while a transaction is open and autocommit is off.
bool TSqliteDatabase::Reusable() const { return !FCancelled && sqlite3_get_autocommit(FDb); }

TRowSet TSqliteDatabase::Run(const std::string& sql, const std::vector<TDbValue>& params, bool readOnly,
                             std::int64_t* changes) {
  if (FCancelled) ThrowStatementStopped(true, FLimit);
  // The time limit covers this statement only, not the COMMIT after it.
  struct TDeadline {
    TSqliteDatabase& Db;
    // Resets the deadline on every exit from Run, whether normal or thrown.
    ~TDeadline() { Db.FDeadline = std::chrono::steady_clock::time_point::max(); }
  } deadline{*this};
  if (FLimit.count() > 0) FDeadline = std::chrono::steady_clock::now() + FLimit;
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  if (const int rc = sqlite3_prepare_v2(FDb, sql.c_str(), static_cast<int>(sql.size()), &raw, &tail); rc != SQLITE_OK) {
    if (Stopped(rc)) ThrowStatementStopped(FCancelled, FLimit);
    Fail(FDb, "cannot prepare the statement");
  }
  TStatement stmt(raw);
  // Text that is empty or holds only comments prepares to a null statement.
  if (!stmt) throw EDatabaseError("empty statement");
  if (tail && !OnlyBlanks(tail)) throw EDatabaseError("only one statement may be sent at a time");
  // sqlite3_stmt_readonly tells whether the prepared statement would write, so QueryReadOnly
  // refuses writes before any step.
  if (readOnly && !sqlite3_stmt_readonly(stmt.get())) throw EDatabaseError("the statement would change data");
  // The placeholder count must match exactly; missing or extra values are refused.
  if (sqlite3_bind_parameter_count(stmt.get()) != static_cast<int>(params.size()))
    throw EDatabaseError("the statement expects " + std::to_string(sqlite3_bind_parameter_count(stmt.get())) +
                         " parameters, " + std::to_string(params.size()) + " given");
  Bind(FDb, stmt.get(), params);
  TRowSet result;
  const int count = sqlite3_column_count(stmt.get());
  for (int i = 0; i < count; ++i) {
    const char* decl = sqlite3_column_decltype(stmt.get(), i);
    // Field types come from declared column types, and expression columns, having none, get the
    // default kind.
    result.Fields.push_back(ParseDeclaredType(sqlite3_column_name(stmt.get(), i), decl ? decl : ""));
  }
  for (;;) {
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_DONE) break;
    if (Stopped(rc)) ThrowStatementStopped(FCancelled, FLimit);
    if (rc != SQLITE_ROW) Fail(FDb, "the statement failed");
    auto& row = result.Rows.emplace_back();
    row.reserve(count);
    for (int i = 0; i < count; ++i) {
      // Each value is stored by its own datatype, so one column may yield different variant types
      // from row to row.
      switch (sqlite3_column_type(stmt.get(), i)) {
        case SQLITE_NULL: row.emplace_back(); break;
        case SQLITE_INTEGER: row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt.get(), i))); break;
        case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(stmt.get(), i)); break;
        case SQLITE_BLOB: {
          const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt.get(), i));
          row.emplace_back(TBlob{std::string(p, p + sqlite3_column_bytes(stmt.get(), i))});
          break;
        }
        default: {
          const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), i));
          row.emplace_back(std::string(p, p + sqlite3_column_bytes(stmt.get(), i)));
        }
      }
    }
  }
  if (changes) *changes = sqlite3_changes64(FDb);
  return result;
}

TRowSet TSqliteDatabase::QueryReadOnly(const std::string& sql, const std::vector<TDbValue>& params) {
  return Run(sql, params, true, nullptr);
}

TRowSet TSqliteDatabase::Query(const std::string& sql, const std::vector<TDbValue>& params) {
  return Run(sql, params, false, nullptr);
}

std::int64_t TSqliteDatabase::Execute(const std::string& sql, const std::vector<TDbValue>& params) {
  std::int64_t changes = 0;
  Run(sql, params, false, &changes);
  return changes;
}

void TSqliteDatabase::ExecuteScript(const std::string& script) {
  char* error = nullptr;
  // sqlite3_exec runs the script's statements in turn and stops at the first error; SQLite
  // allocates the error message, and it must be freed.
  if (const int rc = sqlite3_exec(FDb, script.c_str(), nullptr, nullptr, &error); rc != SQLITE_OK) {
    if (Stopped(rc)) {
      sqlite3_free(error);
      ThrowStatementStopped(FCancelled, FLimit);
    }
    const std::string why = error ? error : "unknown error";
    sqlite3_free(error);
    throw EDatabaseError("script failed: " + why);
  }
}

void TSqliteDatabase::InsertRows(const std::string& table, const std::vector<std::string>& columns,
                                 const std::vector<std::vector<TDbValue>>& rows) {
  std::string sql = "INSERT INTO " + table + " (";
  std::string marks;
  for (size_t i = 0; i < columns.size(); ++i) {
    sql += (i ? ", " : "") + columns[i];
    marks += i ? ", ?" : "?";
  }
  sql += ") VALUES (" + marks + ")";
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(FDb, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) Fail(FDb, "cannot prepare " + sql);
  TStatement stmt(raw);
  for (const auto& row : rows) {
    if (row.size() != columns.size()) throw EDatabaseError("row width differs from the column list of " + table);
    Bind(FDb, stmt.get(), row);
    if (sqlite3_step(stmt.get()) != SQLITE_DONE) Fail(FDb, "cannot insert into " + table);
    sqlite3_reset(stmt.get());
    sqlite3_clear_bindings(stmt.get());
  }
}

// IMMEDIATE takes the write lock at BEGIN, so any wait for another writer happens there, through
// the busy handler.
void TSqliteDatabase::Begin() { ExecuteScript("BEGIN IMMEDIATE"); }
void TSqliteDatabase::Commit() { ExecuteScript("COMMIT"); }
void TSqliteDatabase::Rollback() { ExecuteScript("ROLLBACK"); }

std::vector<TColumnInfo> TSqliteDatabase::Columns(const std::string& table) {
  std::vector<TColumnInfo> columns;
  for (const auto& row : Query("SELECT name, type FROM pragma_table_info(?)", {table}).Rows)
    columns.push_back(ParseDeclaredType(DbValueText(row[0]), DbValueText(row[1])));
  return columns;
}

}  // namespace Appserver
