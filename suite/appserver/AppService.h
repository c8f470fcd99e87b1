#pragma once
// The application server's operations for one client session, with the
// arguments and answers the report module relies on. A session from the
// network first proves its user with a password (Login); nothing is answered
// before Connect, and then only for the connected user's company. Data
// requests are one read-only SELECT, read through the user's row filter and
// per-table limits; writes need the user's rights and are parameterised;
// free SQL is only the send-audit insert; a format overwrite succeeds only
// for the counter the client read, and advances it with the layout.
#include "Catalog.h"

#include <map>
#include <memory>
#include <optional>

namespace Appserver {

KESR_DECLARE_EXCEPTION(EAppServerError, Exception);

class TLoginThrottle;

// The most one answer to a SELECT may carry: a larger answer is refused with
// a clear error before it can exhaust the server or outgrow a message.
constexpr std::uint64_t kMaxAnswerRows = 200000;
constexpr std::size_t kMaxAnswerBytes = 32u * 1024u * 1024u;

struct TPacketField {
  TColumnInfo Info;
  std::string Label;  // the column's caption in the ERP's dictionary, else its name
};

// What a provider hands to the client's data set.
struct TDataPacket {
  std::vector<TPacketField> Fields;
  std::vector<std::vector<TDbValue>> Rows;
};

// The user's rights as PowerData answers them (elements 0 to 5).
struct TPowerData {
  std::string RowFilter;
  // user code, super user "Y"/"N", rights found "Y"/"N", rights string, user name, group
  std::string RightsFields;
  std::string UserName;
  std::string Group;
  std::string LimitFlag;  // "Y" when per-table limits apply
  std::vector<std::string> Limits;  // "<table> <condition>"
  std::string Rights;       // the rights string (field 4 above)
  std::string FilterTable;  // the table RowFilter restricts
};

struct TSchemeKey {
  std::string Name, User, Program;
};

// Characters of the rights string the server enforces (counted from 1).
enum class TRight { Design = 2, DeleteFormat = 3, PrintAndPreview = 6 };

struct TStoredFormat {
  std::string Counter;  // LockCounter as a plain number text
  std::string Layout;   // lines joined by CR LF
};

class TAppService {
public:
  // SqlType: the dialect the clients are told to write (0 MS SQL, 1 Oracle/DB2).
  // RequireLogin: Connect only for the user a Login proved; a session created
  // in process, by a program that reads the database's own password, is not asked.
  TAppService(std::unique_ptr<IDatabase> db, const TErpSchema& schema, int sqlType, bool requireLogin = false);

  // Checks the password against the user's stored hash; a failure ends any
  // earlier login and connection of the session.
  void Login(const std::string& user, const std::string& company, const std::string& password);
  // Logins of this session count against the shared throttle, as from address.
  void LimitLogins(std::shared_ptr<TLoginThrottle> throttle, std::string address);
  // [program, user, company, data source, main table]
  void Connect(const std::vector<std::string>& args);
  bool Connected() const { return FCatalog != nullptr; }
  TPowerData PowerData();
  // Told only to a session that proved its user: the dialect names the backend.
  int SQLType() const;

  // "Provider1", "Provider2", "pvdTemp": the request is one SELECT;
  // "pvdConSave": the schemes that LoadTable selected.
  TDataPacket DataRequest(const std::string& provider, const std::string& request);

  void LoadTable(const std::string& user, const std::string& program);
  // The seven elements: name, user, date, program, control list, values, replace.
  std::string InsertConTable(const std::vector<std::string>& args, bool replace);
  std::string DeleteConTable(const TSchemeKey& key);
  std::string ChangeConName(const TSchemeKey& oldKey, const TSchemeKey& newKey);

  std::optional<TStoredFormat> GetBlobField(const std::string& className, const std::string& name);
  // counter: the client's reckoning of the text it read (999 and non-numbers
  // as 0); the text decides. The lock lasts until this session's overwrite.
  int RunUpdFlagSQL(std::int64_t counter, const std::string& counterRead, const std::string& className,
                    const std::string& name);
  // Params as the format store sends them (7 texts, by insert or overwrite).
  int RunInsUpdSQL(bool isUpdate, const std::vector<std::string>& lines, const std::vector<std::string>& params,
                   std::int64_t sizeKB);
  int RunDeleteSQL(const std::string& className, const std::string& name);
  int RunFreeSQL(const std::string& sql);
  int UpdatePrintCount(const std::vector<std::string>& keys);

  // Named queries of the host's validator and look-up window by (table, key).
  std::vector<std::vector<TDbValue>> QueryNamed(const std::string& table, const std::string& key,
                                                const std::vector<std::string>& params);
  // The company's settings as name/value pairs.
  std::vector<std::pair<std::string, std::string>> GetSysInfo(const std::string& company);
  // The "SimpleSql" counter query: the rows of one SELECT.
  std::vector<std::vector<TDbValue>> SimpleSql(const std::string& sql);

  IDatabase& Database() { return *FDb; }

private:
  TCompanyCatalog& Catalog();
  void Require(TRight right, const char* what);
  void LoadRights();
  std::string Table(const std::string& name) { return Catalog().Physical(name); }
  TDbValue Fit(const std::string& table, const std::string& column, const std::string& value) const;
  TDataPacket Packet(const TRowSet& rows, const std::vector<TOutputColumn>& columns) const;
  TTranslatedQuery Translate(const std::string& sql);
  // Runs a translated query, refusing an answer beyond the limits above.
  TRowSet Select(const TTranslatedQuery& query);

  std::unique_ptr<IDatabase> FDb;
  const TErpSchema& FSchema;
  int FSqlType;
  std::unique_ptr<TCompanyCatalog> FCatalog;
  std::string FProgram, FUser, FCompany, FDataSource, FMainTable, FGroup;
  std::optional<std::pair<std::string, std::string>> FSchemeFilter;
  bool FRequireLogin;
  std::optional<std::pair<std::string, std::string>> FLogin;  // user, company
  std::shared_ptr<TLoginThrottle> FThrottle;
  std::string FAddress;
  TPowerData FRights;
  // Formats this session locked: (class, name) -> the counter it read.
  std::map<std::pair<std::string, std::string>, std::string> FLocks;
};

// Today as "YYYYMMDD" and the time as "hh:nn:ss", local time.
std::string TodayText();

}  // namespace Appserver
