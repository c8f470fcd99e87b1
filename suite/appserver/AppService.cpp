/*
 * Serves one client session over the ERP database. Login checks a password, optionally through a
 * throttle. Connect then binds the session to a program, user and company and loads the user's
 * rights, and data calls from there on go through the company catalogue. Catalog() is the gate: it
 * throws until Connect succeeds, and Connect clears it again whenever its checks or LoadRights
 * fail. Reads are translated against the catalogue, which holds the restrictions LoadRights puts
 * on tables; Select then bounds them in rows and bytes, and Packet types them. A format overwrite
 * needs the lock RunUpdFlagSQL stores in FLocks, which RunInsUpdSQL then consumes. Scheme writes
 * are refused for other users, and format and audit rows take company and creator from the
 * session.
 */
#include "AppService.h"

#include "AsciiText.h"
#include "LoginThrottle.h"
#include "PasswordHash.h"

#include <cctype>
#include <ctime>
#include <strings.h>

namespace Appserver {
namespace {

// Strips spaces, tabs, CR and LF at both ends; an empty or all-blank string gives an empty string.
std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// A missing argument reads as an empty string, so trailing arguments may be left out.
std::string TextAt(const std::vector<std::string>& args, size_t i) { return i < args.size() ? args[i] : std::string(); }

// A look-up key typed by the user, matched as a prefix.
std::string PrefixPattern(const std::string& text) {
  // Escapes %, _ and backslash with a backslash, to match the ESCAPE clause in QueryNamed, then
  // appends %. For example, " A_1 " becomes A\_1%, and an empty key becomes % and matches
  // everything.
  std::string out;
  for (char ch : Trimmed(text)) {
    if (ch == '%' || ch == '_' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "%";
}

// The exact columns, in order, that RunFreeSQL accepts; the first three are then overwritten with
// the session's values.
const char* const kAuditColumns[] = {"COMPANY", "CREATOR", "USR_GROUP", "CREATE_DATE", "FLAG", "TA001",
                                     "TA002", "TA003", "TA004", "TA005", "TA006"};

// Bytes a cell takes in an answer, near enough to keep answers bounded.
std::size_t CellBytes(const TDbValue& cell) {
  // Texts and blobs count their length plus 8 and any other cell counts 16; for example, "ABC"
  // counts 11.
  if (const auto* text = std::get_if<std::string>(&cell)) return text->size() + 8;
  if (const auto* blob = std::get_if<TBlob>(&cell)) return blob->Bytes.size() + 8;
  return 16;
}

}  // namespace

// The local date as eight digits, year, month, day; the 16-byte buffer holds them and the
// terminator.
std::string TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
  return buf;
}

TAppService::TAppService(std::unique_ptr<IDatabase> db, const TErpSchema& schema, int sqlType, bool requireLogin)
    : FDb(std::move(db)), FSchema(schema), FSqlType(sqlType), FRequireLogin(requireLogin) {}

// Every method that calls this first fails with the same message on an unconnected session.
TCompanyCatalog& TAppService::Catalog() {
  if (!FCatalog) throw EAppServerError("the session is not connected: call Connect first");
  return *FCatalog;
}

// Right values count from 1, so a right of value 2 reads the second character of the rights
// string. A string too short to hold the right, or any character other than 'Y', refuses.
void TAppService::Require(TRight right, const char* what) {
  Catalog();
  const size_t at = static_cast<size_t>(right) - 1;
  if (at >= FRights.Rights.size() || FRights.Rights[at] != 'Y')
    throw EAppServerError("user " + FUser + " has no right to " + what + " in program " + FProgram);
}

// Login, catalogue and locks are cleared first, so a refused login leaves no part of an earlier
// session in force. The throttle's check runs before the database is read.
void TAppService::Login(const std::string& user, const std::string& company, const std::string& password) {
  FLogin.reset();
  FCatalog.reset();
  FLocks.clear();
  const std::string code = Trimmed(company), who = Trimmed(user);
  if (FThrottle) FThrottle->Check(code, who, FAddress);
  std::string stored;
  try {
    CheckCompanyCode(code);
    const std::string table = CompanyTableName(code, "ADMMF");
    // A company without its ADMMF table, or a database error, leaves stored empty and ends in the
    // same refusal as a wrong password.
    if (!FDb->Columns(table).empty()) {
      const auto rows = FDb->Query("SELECT MF003 FROM " + table + " WHERE MF001 = ?", {who});
      if (!rows.Rows.empty()) stored = Trimmed(DbValueText(rows.Rows[0][0]));
    }
  } catch (const EDatabaseError&) {
    stored.clear();
  }
  // An unknown user costs the same work as a wrong password.
  static const std::string unknown = HashPassword("", std::string(16, '\0'));
  // VerifyPassword runs first, so an unknown user is verified against the fixed hash. The empty
  // check then refuses the user even if that verification passed; with the operands swapped, &&
  // would skip the verification.
  const bool ok = VerifyPassword(password, stored.empty() ? unknown : stored) && !stored.empty();
  if (!ok) {
    if (FThrottle) FThrottle->Failed(code, who, FAddress);
    throw EAppServerError("login refused: the user code, company or password is wrong");
  }
  if (FThrottle) FThrottle->Succeeded(code, who);
  // Holds the trimmed user and company; Connect compares its own trimmed arguments against them.
  FLogin.emplace(who, code);
}

// A null throttle turns the checks off, since every use tests FThrottle first.
void TAppService::LimitLogins(std::shared_ptr<TLoginThrottle> throttle, std::string address) {
  FThrottle = std::move(throttle);
  FAddress = std::move(address);
}

// Needs only a login, when logins are required, not a Connect.
int TAppService::SQLType() const {
  if (FRequireLogin && !FLogin) throw EAppServerError("SQLType: log in first");
  return FSqlType;
}

// Throws for an unknown table or column; otherwise it passes the column's declared info and the
// text to FitToColumn.
TDbValue TAppService::Fit(const std::string& table, const std::string& column, const std::string& value) const {
  const TSchemaTable* t = FSchema.Table(table);
  const TSchemaColumn* c = t ? t->Column(column) : nullptr;
  if (!c) throw EAppServerError("unknown column " + table + "." + column);
  return FitToColumn(c->Info, value);
}

TTranslatedQuery TAppService::Translate(const std::string& sql) {
  // Asking for one row more than the limit lets Select tell a full answer from one that was cut.
  return TranslateSelect(sql, FSqlType, FDb->Kind(), Catalog().Resolver(), kMaxAnswerRows + 1);
}

TRowSet TAppService::Select(const TTranslatedQuery& query) {
  TRowSet rows = FDb->QueryReadOnly(query.Sql, {});
  // More than kMaxAnswerRows rows means the statement reached its limit of the maximum plus one,
  // so the answer would be incomplete.
  if (rows.Rows.size() > kMaxAnswerRows)
    throw EAppServerError("the answer has more than " + std::to_string(kMaxAnswerRows) +
                          " rows; narrow the conditions");
  std::size_t bytes = 0;
  for (const auto& row : rows.Rows)
    for (const auto& cell : row) bytes += CellBytes(cell);
  // The estimate from CellBytes is summed over all cells; the message gives the limit in MiB by
  // integer division.
  if (bytes > kMaxAnswerBytes)
    throw EAppServerError("the answer has more than " + std::to_string(kMaxAnswerBytes / (1024 * 1024)) +
                          " MiB; narrow the conditions");
  return rows;
}

// Program, user and company are required; data source and main table may be missing. When logins
// are required, user and company must equal those of the login.
void TAppService::Connect(const std::vector<std::string>& args) {
  if (args.size() < 3) throw EAppServerError("Connect expects [program, user, company, data source, main table]");
  const std::string program = Trimmed(args[0]), user = Trimmed(args[1]), company = Trimmed(args[2]);
  if (FRequireLogin && !FLogin) throw EAppServerError("Connect: log in first");
  if (FRequireLogin && (user != FLogin->first || company != FLogin->second))
    throw EAppServerError("Connect: the session is logged in as " + FLogin->first + " of " + FLogin->second);
  // Cleared before any check, so a Connect that fails leaves an unconnected session and no locks.
  FCatalog.reset();
  FLocks.clear();
  CheckCompanyCode(company);
  if (FDb->Query("SELECT ML001 FROM CMSML WHERE ML001 = ?", {company}).Rows.empty())
    throw EAppServerError("company " + company + " does not exist");
  auto catalog = std::make_unique<TCompanyCatalog>(*FDb, FSchema, company);
  // The user must exist in the company's own ADMMF; the catalogue is installed only after this
  // check passes.
  const auto users = FDb->Query("SELECT MF004 FROM " + catalog->Physical("ADMMF") + " WHERE MF001 = ?", {user});
  if (users.Rows.empty()) throw EAppServerError("user " + user + " does not exist in company " + company);
  FCatalog = std::move(catalog);
  FProgram = program;
  FUser = user;
  FCompany = company;
  FDataSource = Trimmed(TextAt(args, 3));
  FMainTable = Trimmed(TextAt(args, 4));
  // MF004 becomes the user's group, which LoadRights and the insert paths use.
  FGroup = Trimmed(DbValueText(users.Rows[0][0]));
  // A new connection forgets the scheme filter, so LoadTable must be called again before
  // pvdConSave reads.
  FSchemeFilter.reset();
  try {
    // LoadRights runs after FCatalog is set, because it reads through Table and restricts through
    // Catalog().
    LoadRights();
  } catch (...) {
    FCatalog.reset();  // a session whose rights cannot be applied reads nothing
    throw;
  }
}

TPowerData TAppService::PowerData() {
  Catalog();
  return FRights;
}

namespace {

// Splits at ';' and drops empty pieces. For example, "A x;;B y;" gives "A x" and "B y".
std::vector<std::string> SplitLimits(const std::string& limits) {
  std::vector<std::string> out;
  for (size_t b = 0; b < limits.size();) {
    size_t e = limits.find(';', b);
    if (e == std::string::npos) e = limits.size();
    if (e > b) out.push_back(limits.substr(b, e - b));
    b = e + 1;
  }
  return out;
}

// The conditions one rights entry (MH003..MH007) puts on tables, one per table.
void AddRestrictions(const std::vector<TDbValue>& entry, std::map<std::string, std::string>& conditions) {
  // Conditions are kept per upper-case table name, each in parentheses and joined with AND. For
  // example, a filter TC027<>'V' on COPTC plus the limit "COPTC TC004 IN ('A')" gives (TC027<>'V')
  // AND (TC004 IN ('A')).
  auto add = [&](const std::string& table, const std::string& condition) {
    std::string& all = conditions[AsciiUpper(table)];
    all += (all.empty() ? "(" : " AND (") + condition + ")";
  };
  // Entry indexes 0 to 4 are MH003 to MH007: 1 is the row filter, 2 the limit flag, 3 the limits
  // and 4 the filter's table.
  const std::string filter = Trimmed(DbValueText(entry[1])), table = Trimmed(DbValueText(entry[4]));
  if (!filter.empty()) {
    if (table.empty()) throw EAppServerError("the row filter \"" + filter + "\" names no table");
    add(table, filter);
  }
  // The per-table limits apply only when the flag is exactly "Y"; the row filter applies
  // regardless.
  if (Trimmed(DbValueText(entry[2])) != "Y") return;
  for (const auto& limit : SplitLimits(Trimmed(DbValueText(entry[3])))) {
    const auto blank = limit.find(' ');
    if (blank == std::string::npos) throw EAppServerError("the table limit \"" + limit + "\" has no condition");
    // The table is the text before the first blank, and the condition is everything after it.
    add(limit.substr(0, blank), limit.substr(blank + 1));
  }
}

}  // namespace

// The user's rights for the program, read once at Connect; the row filter
// and the per-table limits become conditions of the catalogue, so that every
// statement reads through them whatever the client sent.
void TAppService::LoadRights() {
  // Column 0 is the display name and column 2 the flag that gives all rights when no entry exists.
  const auto user = FDb->Query("SELECT MF002, MF004, MF005 FROM " + Table("ADMMF") + " WHERE MF001 = ?", {FUser});
  if (user.Rows.empty()) throw EAppServerError("user " + FUser + " no longer exists");
  const std::string name = Trimmed(DbValueText(user.Rows[0][0]));
  const bool super = Trimmed(DbValueText(user.Rows[0][2])) == "Y";
  // The user's own entries win over the entries of his group.
  const std::string columns = "SELECT MH003, MH004, MH005, MH006, MH007 FROM " + Table("ADMMH") + " WHERE MH001 = ?";
  TRowSet rights;
  // The user's entry for the program is tried first; the group's entry is used only when the user
  // has none.
  for (const std::string& who : {FUser, FGroup}) {
    rights = FDb->Query(columns + " AND MH002 = ?", {who, FProgram});
    if (!rights.Rows.empty()) break;
  }
  TPowerData p;
  p.UserName = name;
  p.Group = FGroup;
  // Eight rights default to all 'Y' for the flagged user and all 'N' otherwise; a found entry
  // replaces them even for that user.
  p.Rights = super ? "YYYYYYYY" : "NNNNNNNN";
  p.LimitFlag = "N";
  if (!rights.Rows.empty()) {
    // Only the first matching row supplies the rights fields.
    const auto& r = rights.Rows[0];
    p.Rights = Trimmed(DbValueText(r[0]));
    p.RowFilter = Trimmed(DbValueText(r[1]));
    p.FilterTable = AsciiUpper(Trimmed(DbValueText(r[4])));
    p.LimitFlag = Trimmed(DbValueText(r[2])) == "Y" ? "Y" : "N";
    p.Limits = SplitLimits(Trimmed(DbValueText(r[3])));
  }
  // Comma-joined user, all-rights flag, entry-found flag, rights, name and group; the option-form
  // test writes this shape as "U002,N,Y,YYYYYY,,SALES".
  p.RightsFields = FUser + "," + (super ? "Y" : "N") + "," + (rights.Rows.empty() ? "N" : "Y") + "," + p.Rights +
                   "," + name + "," + FGroup;
  // A program without an entry opens no door the others keep shut: every
  // restriction of the user's (else his group's) entries holds there.
  TRowSet restrictions = rights;
  // Without an entry for the program, the user's entries for all programs are taken, or else the
  // group's, and every one of them adds its restrictions.
  for (const std::string& who : {FUser, FGroup}) {
    if (!restrictions.Rows.empty()) break;
    restrictions = FDb->Query(columns, {who});
  }
  std::map<std::string, std::string> conditions;
  for (const auto& entry : restrictions.Rows) AddRestrictions(entry, conditions);
  // Each table's AND-joined conditions go into the catalogue once, in the session's dialect.
  // FRights is replaced only after every restriction has been applied.
  for (const auto& [table, condition] : conditions) Catalog().Restrict(table, condition, FSqlType);
  FRights = std::move(p);
}

// One field per column of the row set. A field whose output column maps to a schema column takes
// that column's declared info and caption, keeping the output name. Any other field is labelled
// with its own name, and the rows are copied unchanged.
TDataPacket TAppService::Packet(const TRowSet& rows, const std::vector<TOutputColumn>& columns) const {
  TDataPacket packet;
  for (size_t i = 0; i < rows.Fields.size(); ++i) {
    TPacketField f{rows.Fields[i], {}};
    if (i < columns.size()) {
      f.Info.Name = columns[i].Name;
      const TSchemaTable* t = FSchema.Table(columns[i].Table);
      const TSchemaColumn* c = t ? t->Column(columns[i].Column) : nullptr;
      if (c) {
        // The declared type beats what an expression-typed backend reports.
        f.Info = c->Info;
        f.Info.Name = columns[i].Name;
        f.Label = c->Caption;
      }
    }
    if (f.Label.empty()) f.Label = f.Info.Name;
    packet.Fields.push_back(std::move(f));
  }
  packet.Rows = rows.Rows;
  return packet;
}

TDataPacket TAppService::DataRequest(const std::string& provider, const std::string& request) {
  // Provider names compare case-insensitively. pvdConSave ignores the request text and lists the
  // schemes of the user and program LoadTable set.
  if (strcasecmp(provider.c_str(), "pvdConSave") == 0) {
    if (!FSchemeFilter) throw EAppServerError("pvdConSave: call LoadTable first");
    std::vector<TOutputColumn> columns;
    std::string list;
    for (const char* c : {"NCONDITION", "CREATOR", "PROGRAMME", "SCONDITION", "VCONDITION", "CREATE_DATE"}) {
      columns.push_back({c, "GENES", c});
      list += (list.empty() ? "" : ", ") + std::string(c);
    }
    const auto rows = FDb->QueryReadOnly("SELECT " + list + " FROM " + Table("GENES") +
                                             " WHERE CREATOR = ? AND PROGRAMME = ? ORDER BY NCONDITION",
                                         {FSchemeFilter->first, FSchemeFilter->second});
    return Packet(rows, columns);
  }
  // The other three providers all translate the request the same way; any other name throws.
  if (strcasecmp(provider.c_str(), "Provider1") != 0 && strcasecmp(provider.c_str(), "Provider2") != 0 &&
      strcasecmp(provider.c_str(), "pvdTemp") != 0)
    throw EAppServerError("unknown data provider " + provider);
  const auto q = Translate(request);
  return Packet(Select(q), q.Columns);
}

// Allowed only when connected, and only for the session's own user.
void TAppService::LoadTable(const std::string& user, const std::string& program) {
  Catalog();
  if (Trimmed(user) != FUser) throw EAppServerError("只能读取当前用户的方案");
  FSchemeFilter.emplace(Trimmed(user), Trimmed(program));
}

// Errors come back as text, and an empty string means success. Arguments are name, user, date,
// program, controls and values, and a seventh is not read. Any exception inside the transaction is
// turned into its message.
std::string TAppService::InsertConTable(const std::vector<std::string>& args, bool replace) {
  if (args.size() < 6) return "InsertConTable expects [name, user, date, program, controls, values, replace]";
  const std::string name = Trimmed(args[0]), user = Trimmed(args[1]), program = Trimmed(args[3]);
  if (name.empty()) return "方案名称不可空白";
  if (user != FUser) return "方案只能保存给当前用户";
  try {
    TTransaction tx(*FDb);
    const std::string table = Table("GENES");
    // The name is fitted before the lookup, so the existence check and the write compare the same
    // converted value.
    const std::vector<TDbValue> key = {Fit("GENES", "NCONDITION", name), user, program};
    const bool exists = !FDb->Query("SELECT 1 FROM " + table + " WHERE NCONDITION = ? AND CREATOR = ? AND PROGRAMME = ?",
                                    key).Rows.empty();
    if (exists && !replace) return "方案[" + name + "]已经存在";
    if (exists)
      FDb->Execute("UPDATE " + table + " SET SCONDITION = ?, VCONDITION = ?, CREATE_DATE = ? "
                   "WHERE NCONDITION = ? AND CREATOR = ? AND PROGRAMME = ?",
                   {args[4], args[5], Fit("GENES", "CREATE_DATE", args[2]), key[0], key[1], key[2]});
    else
      FDb->Execute("INSERT INTO " + table + " (NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, CREATE_DATE) "
                   "VALUES (?, ?, ?, ?, ?, ?)",
                   {key[0], Fit("GENES", "CREATOR", user), Fit("GENES", "PROGRAMME", program), args[4], args[5],
                    Fit("GENES", "CREATE_DATE", args[2])});
    tx.Commit();
    return {};
  } catch (const Exception& e) {
    return e.Message();
  }
}

// Only the user is checked against the session; deleting no row reports that the scheme does not
// exist.
std::string TAppService::DeleteConTable(const TSchemeKey& key) {
  if (Trimmed(key.User) != FUser) return "只能删除当前用户的方案";
  try {
    const auto n = FDb->Execute("DELETE FROM " + Table("GENES") + " WHERE NCONDITION = ? AND CREATOR = ? AND PROGRAMME = ?",
                                {Trimmed(key.Name), Trimmed(key.User), Trimmed(key.Program)});
    return n > 0 ? std::string() : "方案[" + Trimmed(key.Name) + "]不存在";
  } catch (const Exception& e) {
    return e.Message();
  }
}

// Both keys must name the session's user, and an existing scheme under the new name blocks the
// rename. The update moves name and program together, and zero rows changed means the old scheme
// was missing.
std::string TAppService::ChangeConName(const TSchemeKey& oldKey, const TSchemeKey& newKey) {
  if (Trimmed(oldKey.User) != FUser || Trimmed(newKey.User) != FUser) return "只能更改当前用户的方案";
  const std::string newName = Trimmed(newKey.Name);
  if (newName.empty()) return "方案名称不可空白";
  try {
    TTransaction tx(*FDb);
    const std::string table = Table("GENES");
    if (!FDb->Query("SELECT 1 FROM " + table + " WHERE NCONDITION = ? AND CREATOR = ? AND PROGRAMME = ?",
                    {newName, Trimmed(newKey.User), Trimmed(newKey.Program)}).Rows.empty())
      return "方案[" + newName + "]已经存在";
    const auto n = FDb->Execute("UPDATE " + table + " SET NCONDITION = ?, PROGRAMME = ? "
                                "WHERE NCONDITION = ? AND CREATOR = ? AND PROGRAMME = ?",
                                {Fit("GENES", "NCONDITION", newName), Fit("GENES", "PROGRAMME", Trimmed(newKey.Program)),
                                 Trimmed(oldKey.Name), Trimmed(oldKey.User), Trimmed(oldKey.Program)});
    if (n == 0) return "方案[" + Trimmed(oldKey.Name) + "]不存在";
    tx.Commit();
    return {};
  } catch (const Exception& e) {
    return e.Message();
  }
}

// Answers nothing when no format row exists; the layout text is returned untrimmed.
std::optional<TStoredFormat> TAppService::GetBlobField(const std::string& className, const std::string& name) {
  Catalog();
  const auto rows = FDb->Query("SELECT NT003, NT005 FROM WARRANT WHERE NT001 = ? AND NT002 = ?",
                               {Trimmed(className), Trimmed(name)});
  if (rows.Rows.empty()) return std::nullopt;
  // The counter goes out without the CHAR padding: the client reads it as a number.
  return TStoredFormat{Trimmed(DbValueText(rows.Rows[0][0])), DbValueText(rows.Rows[0][1])};
}

namespace {

// The counter an overwrite writes after the one it replaces: 1 to 999, and
// 999 (or a counter that is not one of these) wraps to 1.
std::string NextCounter(const std::string& current) {
  // For example, "7" gives "8", while "999", "0", "12a" (not all digits used) and "" (stoi throws)
  // all give "1".
  int n = 0;
  try {
    size_t used = 0;
    n = std::stoi(current, &used);
    if (used != current.size()) n = 0;
  } catch (...) {
    n = 0;
  }
  return std::to_string(n >= 1 && n <= 998 ? n + 1 : 1);
}

}  // namespace

// The lock of an optimistic save: it holds while the stored counter is still
// the one the client read. The counter itself moves only with the layout, in
// the overwrite, so a client that read before another's save can never lock.
int TAppService::RunUpdFlagSQL(std::int64_t, const std::string& counterRead, const std::string& className,
                               const std::string& name) {
  // Requires the design right, which also requires a connected session.
  Require(TRight::Design, "save formats");
  const std::string cls = Trimmed(className), format = Trimmed(name), read = Trimmed(counterRead);
  // Any earlier lock on this format is dropped first, so a failed attempt leaves no lock.
  FLocks.erase({cls, format});
  const auto rows = FDb->Query("SELECT NT003 FROM WARRANT WHERE NT001 = ? AND NT002 = ?", {cls, format});
  // Answers -1 when the format is missing or its counter differs from the one the client read.
  if (rows.Rows.empty() || Trimmed(DbValueText(rows.Rows[0][0])) != read) return -1;
  FLocks[{cls, format}] = read;
  return 1;
}

// Requires exactly seven parameters, and the layout lines are joined with CR LF. An update is
// keyed by params[4] and params[5]; an insert reads class, name and counter from params[3],
// params[4] and params[5]. Both write params[6] and sizeKB.
int TAppService::RunInsUpdSQL(bool isUpdate, const std::vector<std::string>& lines,
                              const std::vector<std::string>& params, std::int64_t sizeKB) {
  Require(TRight::Design, "save formats");
  if (params.size() != 7) throw EAppServerError("RunInsUpdSQL expects 7 parameters, " + std::to_string(params.size()) + " given");
  std::string layout;
  for (size_t i = 0; i < lines.size(); ++i) layout += (i ? "\r\n" : "") + lines[i];
  // Company and creator are the session's, whatever the client wrote.
  if (isUpdate) {
    const std::pair<std::string, std::string> key{Trimmed(params[4]), Trimmed(params[5])};
    const auto lock = FLocks.find(key);
    if (lock == FLocks.end()) return -1;  // an overwrite needs the lock
    const std::string read = lock->second;
    // The lock is used up whether or not the update succeeds, so a retry needs a new
    // RunUpdFlagSQL.
    FLocks.erase(lock);
    // Counter and layout change together, and only over the counter the client read.
    const auto n = FDb->Execute(
        "UPDATE WARRANT SET COMPANY = ?, CREATOR = ?, MODIFIER = ?, MODI_DATE = ?, NT003 = ?, NT004 = ?, NT005 = ?, "
        "NT006 = ? WHERE NT001 = ? AND NT002 = ? AND NT003 = ?",
        {Fit("WARRANT", "COMPANY", FCompany), Fit("WARRANT", "CREATOR", FUser), Fit("WARRANT", "MODIFIER", FUser),
         TodayText(), Fit("WARRANT", "NT003", NextCounter(read)), params[6], layout, sizeKB, key.first, key.second,
         read});
    // The WHERE clause requires the counter the client read, so a save made meanwhile changes zero
    // rows, and the call answers -1.
    return n == 1 ? 1 : -1;
  }
  TTransaction tx(*FDb);
  if (!FDb->Query("SELECT 1 FROM WARRANT WHERE NT001 = ? AND NT002 = ?", {Trimmed(params[3]), Trimmed(params[4])})
           .Rows.empty())
    return -1;  // saved by someone else meanwhile
  FDb->Execute("INSERT INTO WARRANT (COMPANY, CREATOR, USR_GROUP, CREATE_DATE, NT001, NT002, NT003, NT004, NT005, NT006) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {Fit("WARRANT", "COMPANY", FCompany), Fit("WARRANT", "CREATOR", FUser),
                Fit("WARRANT", "USR_GROUP", FGroup), TodayText(), Fit("WARRANT", "NT001", Trimmed(params[3])),
                Fit("WARRANT", "NT002", Trimmed(params[4])), Fit("WARRANT", "NT003", params[5]), params[6], layout,
                sizeKB});
  tx.Commit();
  return 1;
}

// Answers the number of rows deleted, 0 when the format did not exist.
int TAppService::RunDeleteSQL(const std::string& className, const std::string& name) {
  Require(TRight::DeleteFormat, "delete formats");
  return static_cast<int>(
      FDb->Execute("DELETE FROM WARRANT WHERE NT001 = ? AND NT002 = ?", {Trimmed(className), Trimmed(name)}));
}

int TAppService::RunFreeSQL(const std::string& sql) {
  // Only the send-audit row: INSERT INTO $$ADMTA (<the 11 columns>) VALUES('...', ...),
  // every value a literal; it is written with parameters.
  Require(TRight::PrintAndPreview, "print or send");
  const auto t = Tokenize(sql);
  size_t i = 0;
  // refuse always throws; its int return type lets it appear where a value is expected.
  auto refuse = [](const std::string& why) -> int {
    throw ESqlError("free SQL is limited to the send-audit insert into $$ADMTA: " + why);
  };
  // Every expected token must match in order, and each match moves one token on.
  auto expect = [&](const char* word) {
    if (!t[i].Is(word)) refuse(std::string("\"") + word + "\" expected");
    ++i;
  };
  expect("INSERT");
  expect("INTO");
  // The table may be written with or without the $$ prefix, but it must be a single word token.
  if (t[i].Kind != TTokenKind::Word || !(t[i].Is("$$ADMTA") || t[i].Is("ADMTA"))) refuse("the table must be $$ADMTA");
  ++i;
  expect("(");
  // The columns must appear exactly in the order of kAuditColumns; an extra or missing column
  // stops at the next expect.
  for (size_t c = 0; c < std::size(kAuditColumns); ++c) {
    if (c) expect(",");
    if (t[i].Kind != TTokenKind::Word || !t[i].Is(kAuditColumns[c])) refuse(std::string("column ") + kAuditColumns[c] + " expected");
    ++i;
  }
  expect(")");
  expect("VALUES");
  expect("(");
  std::vector<TDbValue> values;
  // Each value must be a quoted literal, and it is fitted to its column as it is read, so an
  // unknown column or an unfit value throws before anything is written.
  for (size_t c = 0; c < std::size(kAuditColumns); ++c) {
    if (c) expect(",");
    if (t[i].Kind != TTokenKind::String) refuse("every value must be a quoted text");
    values.push_back(Fit("ADMTA", kAuditColumns[c], t[i++].Text));
  }
  // The row records who sent, as the session knows it.
  values[0] = Fit("ADMTA", "COMPANY", FCompany);
  values[1] = Fit("ADMTA", "CREATOR", FUser);
  values[2] = Fit("ADMTA", "USR_GROUP", FGroup);
  expect(")");
  // One trailing semicolon is allowed, and anything after it is refused.
  if (t[i].Is(";")) ++i;
  if (t[i].Kind != TTokenKind::End) refuse("nothing may follow the insert");
  std::string columns, marks;
  for (size_t c = 0; c < std::size(kAuditColumns); ++c) {
    columns += (c ? ", " : "") + std::string(kAuditColumns[c]);
    marks += c ? ", ?" : "?";
  }
  // The insert is written again from the fixed column list with parameter markers, so no text from
  // the client reaches the statement.
  FDb->Execute("INSERT INTO " + Table("ADMTA") + " (" + columns + ") VALUES (" + marks + ")", values);
  return 1;
}

// Needs the print right and at least the order type and number; the page key is not read.
int TAppService::UpdatePrintCount(const std::vector<std::string>& keys) {
  Require(TRight::PrintAndPreview, "print");
  if (keys.size() < 2) throw EAppServerError("UpdatePrintCount expects [order type, order number, page key]");
  // Only an order the user may read counts its prints.
  const std::vector<TDbValue> key = {Trimmed(keys[0]), Trimmed(keys[1])};
  // The order is looked up through the catalogue's restricted source, so an order the user cannot
  // read changes nothing and answers 0.
  if (FDb->Query("SELECT 1 FROM " + Catalog().ReadSource("COPTC") + " COPTC WHERE TC001 = ? AND TC002 = ?", key)
          .Rows.empty())
    return 0;
  // A null count is taken as 0, so the first print sets it to 1; the answer is the number of rows
  // updated.
  return static_cast<int>(FDb->Execute("UPDATE " + Table("COPTC") + " SET TC061 = COALESCE(TC061, 0) + 1 "
                                       "WHERE TC001 = ? AND TC002 = ?", key));
}

std::vector<std::vector<TDbValue>> TAppService::QueryNamed(const std::string& table, const std::string& key,
                                                          const std::vector<std::string>& params) {
  // The table name is upper-cased and trimmed and the key trimmed, so " coptc " with "02" selects
  // "COPTC 02"; each parameter is trimmed too.
  const std::string t = AsciiUpper(Trimmed(table)) + " " + Trimmed(key);
  auto p = [&](size_t i) { return TDbValue{Trimmed(TextAt(params, i))}; };
  Catalog();
  if (t == "ADMMB 01")  // element 7 is the English name
    return FDb->Query("SELECT MB002, MB003, MB004, MB005, MB006, MB007, MB008, MB009 FROM ADMMB WHERE MB001 = ?", {p(0)}).Rows;
  if (t == "CMSML 01") {
    // A company other than the session's gets no rows rather than an error.
    if (Trimmed(TextAt(params, 0)) != FCompany) return {};  // another company's record
    return FDb->Query("SELECT ML001, ML002, ML003, ML004, ML005, ML006, ML007, ML008, ML009 FROM CMSML WHERE ML001 = ?",
                      {p(0)}).Rows;
  }
  if (t == "CMSMT 01")  // element 12 is the program's default format
    return FDb->Query("SELECT MT001, MT002, MT003, MT004, MT005, MT006, MT007, MT008, MT009, MT010, MT011, MT012, MT013 "
                      "FROM " + Table("CMSMT") + " WHERE MT001 = ?", {p(0)}).Rows;
  if (t == "WARRANT 01")
    return FDb->Query("SELECT NT002, NT004 FROM WARRANT WHERE NT001 = ? ORDER BY NT002", {p(0)}).Rows;
  if (t == "WARRANT 03")
    return FDb->Query("SELECT NT002, NT003, NT006 FROM WARRANT WHERE NT001 = ? AND NT002 = ?", {p(0), p(1)}).Rows;
  if (t == "GENES 01") {
    if (Trimmed(TextAt(params, 1)) != FUser) return {};  // another user's schemes are not there for this one
    return FDb->Query("SELECT NCONDITION FROM " + Table("GENES") + " WHERE NCONDITION = ? AND CREATOR = ? AND PROGRAMME = ?",
                      {p(0), p(1), p(2)}).Rows;
  }
  // Reads orders through the restricted source and matches both number parts as prefixes. At most
  // 1000 rows come back, in number order.
  if (t == "COPTC 02")
    return FDb->Query("SELECT TC001, TC002, TC003, TC004, MA002, TC012, TC027 FROM " + Catalog().ReadSource("COPTC") +
                      " COPTC LEFT JOIN " +
                      Table("COPMA") + " ON MA001 = TC004 WHERE TC001 LIKE ? ESCAPE '\\' AND TC002 LIKE ? ESCAPE '\\' "
                      "ORDER BY TC001, TC002 LIMIT 1000",
                      {PrefixPattern(TextAt(params, 0)), PrefixPattern(TextAt(params, 1))}).Rows;
  // For example, the option form's array "2", "5101", "9" gives TA030 = '2', TA001 LIKE '5101%'
  // and TA002 LIKE '9%'. An empty kind drops the TA030 condition.
  if (t == "MOCTA 05") {
    const std::string kind = Trimmed(TextAt(params, 0));
    std::vector<TDbValue> args = {PrefixPattern(TextAt(params, 1)), PrefixPattern(TextAt(params, 2))};
    if (!kind.empty()) args.push_back(kind);
    return FDb->Query("SELECT TA001, TA002, TA003, TA006, TA026, TA027, TA030, TA013 FROM " +
                      Catalog().ReadSource("MOCTA") + " MOCTA WHERE TA001 LIKE ? ESCAPE '\\' AND TA002 LIKE ? ESCAPE '\\'" +
                      (kind.empty() ? "" : " AND TA030 = ?") + " ORDER BY TA001, TA002 LIMIT 1000",
                      args).Rows;
  }
  // An unknown table and key pair throws rather than answering nothing.
  throw EAppServerError("unknown query " + t);
}

// Answers only for the connected company. Keys are trimmed and values kept as stored, in key
// order.
std::vector<std::pair<std::string, std::string>> TAppService::GetSysInfo(const std::string& company) {
  const std::string code = Trimmed(company);
  if (code != Catalog().Company()) throw EAppServerError("the session is connected to company " + Catalog().Company());
  std::vector<std::pair<std::string, std::string>> settings;
  for (const auto& row : FDb->Query("SELECT SS001, SS002 FROM " + Table("ADMSS") + " ORDER BY SS001", {}).Rows)
    settings.emplace_back(Trimmed(DbValueText(row[0])), DbValueText(row[1]));
  return settings;
}

// Applies the same translation, restrictions and row and byte bounds as DataRequest, but returns
// bare rows without field information.
std::vector<std::vector<TDbValue>> TAppService::SimpleSql(const std::string& sql) { return Select(Translate(sql)).Rows; }

}  // namespace Appserver
