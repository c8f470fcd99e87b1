/*
 * Reads the server profile into a TServerConfig, checking each key, and opens databases from the
 * result. Read lays the [DBE Setting], [DBPasswordCtrl] and [TLS] values over the struct's
 * defaults, with Number, ReadTls and DecodeSQLSa doing the checking, and raises EConfigError on
 * the first bad value. OpenDatabase and OpenPool then use SqlitePath or PgConninfo to reach SQLite
 * or PostgreSQL. A database without the ERP schema is first filled with the schema and demo data.
 * EncodeSQLSa and DecodeSQLSa are the two directions of the password scrambling kept in the
 * profile.
 */
#include "ServerConfig.h"

#include "AsciiText.h"

#include "IniFile.h"

#include "PgDatabase.h"
#include "SqliteDatabase.h"

#include <cctype>
#include <filesystem>
#include <mutex>
#include <strings.h>

namespace Appserver {

// DecodeSQLSa returns this for input that is not hexadecimal, and Read compares the decoded
// password against it to reject the key.
const char* const PasswordErrorText = "ZN_Say_Password_Error";

namespace {

// An empty password is scrambled as this text, so its stored key is not empty; DecodeSQLSa turns
// it back into an empty string.
const char* const kEmptyPassword = "ZN_Say_NoPassWord_ThePassWordIsEmpty";

std::string Value(const TIniFile& ini, const char* section, const char* key, const std::string& fallback) {
  return ini.ReadString(section, key, fallback);
}

// A missing or blank key gives fallback. Otherwise the whole text must parse as an int within
// lo..hi. With lo 0 and hi 100, "12" gives 12, while "12x" stops with used at 2 and is rejected.
int Number(const TIniFile& ini, const char* section, const char* key, int fallback, int lo, int hi) {
  const std::string text = Value(ini, section, key, "");
  if (text.empty()) return fallback;
  try {
    size_t used = 0;
    const int v = std::stoi(text, &used);
    // Because used must equal the length, trailing characters are rejected; stoi skips leading
    // whitespace, so " 5" is accepted.
    if (used == text.size() && v >= lo && v <= hi) return v;
  } catch (...) {
  }
  // Both a stoi exception and a failed range or length check end here.
  throw EConfigError(std::string("OrvaneS.ini: ") + key + "=" + text + " is not a number from " + std::to_string(lo) +
                     " to " + std::to_string(hi));
}

// Rotates one byte circularly, with bits taken modulo 8. For example, 0x81 rotated right by 1
// gives 0xC0.
unsigned char Rotate(unsigned char b, int bits, bool right) {
  bits %= 8;
  if (!bits) return b;
  return right ? static_cast<unsigned char>((b >> bits) | (b << (8 - bits)))
               : static_cast<unsigned char>((b << bits) | (b >> (8 - bits)));
}

// A libpq connection value, quoted.
std::string PgValue(const std::string& v) {
  // Wraps the value in single quotes and puts a backslash before each quote or backslash, so o'k
  // becomes 'o\'k'.
  std::string out = "'";
  for (char ch : v) {
    if (ch == '\'' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "'";
}

// [TLS]: a certificate turns TLS on for connections from other machines
// unless Mode says otherwise; a mode that encrypts needs the certificate.
void ReadTls(const TIniFile& ini, TServerConfig& c) {
  const char* tls = "TLS";
  // A relative CertificateFile or KeyFile is resolved against c.Folder, so Read must set Folder
  // before calling this. A blank key stays blank.
  const auto path = [&](const char* key) {
    const std::string text = Value(ini, tls, key, "");
    if (text.empty()) return text;
    const std::filesystem::path p(text);
    return p.is_absolute() ? text : (std::filesystem::path(c.Folder) / p).string();
  };
  c.TlsCertificateFile = path("CertificateFile");
  c.TlsKeyFile = path("KeyFile");
  std::string mode = Value(ini, tls, "Mode", "");
  // Without a Mode key, the mode is off when no certificate is given and non-loopback when one is.
  if (mode.empty()) mode = c.TlsCertificateFile.empty() ? "off" : "non-loopback";
  try {
    c.TlsMode = TlsModeFromText(mode);
  } catch (const EConvertError&) {
    throw EConfigError("OrvaneS.ini: [TLS] Mode=" + mode + " is none of off, non-loopback, all");
  }
  // The check also covers a defaulted mode, so a certificate without a KeyFile fails here.
  if (c.TlsMode != TTlsMode::Off && (c.TlsCertificateFile.empty() || c.TlsKeyFile.empty()))
    throw EConfigError("OrvaneS.ini: [TLS] Mode=" + mode + " needs CertificateFile and KeyFile");
}

}  // namespace

// The character at 1-based position i is rotated right by i mod 8 and written as two upper-case
// hex digits, so the output is twice the input length. For example, "A" (0x41) at position 1
// becomes 0xA0, written "A0". Position 8 rotates by 0.
std::string EncodeSQLSa(const std::string& password) {
  const std::string text = password.empty() ? kEmptyPassword : password;
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = Rotate(static_cast<unsigned char>(text[i]), static_cast<int>((i + 1) % 8), true);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Reads two digits at a time and rotates each byte left by the amount EncodeSQLSa rotated it
// right. A trailing odd digit is ignored, and an empty input gives an empty password.
std::string DecodeSQLSa(const std::string& scrambled) {
  std::string work;
  // i counts pairs from 1, which matches the (i + 1) in EncodeSQLSa, and the condition stops
  // before a pair that would run past the end.
  for (size_t i = 1; scrambled.size() >= 2 * i; ++i) {
    const char pair[3] = {scrambled[2 * i - 2], scrambled[2 * i - 1], 0};
    if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
      return PasswordErrorText;
    work += static_cast<char>(Rotate(static_cast<unsigned char>(std::strtoul(pair, nullptr, 16)), static_cast<int>(i % 8), false));
  }
  return work == kEmptyPassword ? std::string() : work;
}

// Each key falls back to the field's current default. MainDBType is upper-cased first, so "sqlite"
// is accepted.
TServerConfig TServerConfig::Read(const std::string& iniPath) {
  TServerConfig c;
  c.Folder = std::filesystem::absolute(iniPath).parent_path().string();
  // Folder is set before this return, so a missing file still gives a relative SQLite path that
  // lands beside where the ini would be.
  if (!std::filesystem::exists(iniPath)) return c;
  const TIniFile ini(iniPath);
  const char* db = "DBE Setting";
  c.DbType = AsciiUpper(Value(ini, db, "MainDBType", c.DbType));
  if (c.DbType != "SQLITE" && c.DbType != "POSTGRESQL")
    throw EConfigError("OrvaneS.ini: MainDBType=" + c.DbType + " is not served; use SQLITE or POSTGRESQL");
  c.ServerName = Value(ini, db, "MainServerName", c.ServerName);
  c.DbName = Value(ini, db, "MainDBName", c.DbName);
  c.UserName = Value(ini, db, "MainUserName", c.UserName);
  // A missing key decodes from "" to an empty password.
  c.Password = DecodeSQLSa(Value(ini, db, "XXXXXX", ""));
  if (c.Password == PasswordErrorText)
    throw EConfigError("OrvaneS.ini: the scrambled password (key XXXXXX) is not valid hexadecimal text");
  c.SqlType = Number(ini, db, "MainSQLType", c.SqlType, 0, 1);
  c.DemoOrders = Number(ini, db, "DemoOrders", c.DemoOrders, 1, 1000000);
  c.CommandTimeOut = Number(ini, db, "MainCommandTimeOut", c.CommandTimeOut, 0, 86400);
  c.Sessions = Number(ini, db, "MainSessions", c.Sessions, 1, 1000);
  const char* listen = "DBPasswordCtrl";
  c.ListenAddress = Value(ini, listen, "ComputerName", c.ListenAddress);
  // The profile accepts port 0 here, while the daemon's --port option accepts only 1 to 65535.
  c.ListenPort = Number(ini, listen, "ServerPort", c.ListenPort, 0, 65535);  // 0: any free port
  c.MaxClients = Number(ini, listen, "MaxClients", c.MaxClients, 1, 10000);
  c.ClientIdleTimeOut = Number(ini, listen, "ClientIdleTimeOut", c.ClientIdleTimeOut, 0, 86400 * 7);
  c.Logins.MaxFailures = Number(ini, listen, "LoginFailures", c.Logins.MaxFailures, 0, 1000);
  c.Logins.AddressFailures = Number(ini, listen, "LoginAddressFailures", c.Logins.AddressFailures, 0, 100000);
  c.Logins.Window = std::chrono::seconds(
      Number(ini, listen, "LoginFailWindow", static_cast<int>(c.Logins.Window.count()), 1, 86400));
  c.Logins.LockTime = std::chrono::seconds(
      Number(ini, listen, "LoginLockTime", static_cast<int>(c.Logins.LockTime.count()), 1, 86400));
  ReadTls(ini, c);
  // This check runs only after every other key has passed.
  if (c.DbName.empty()) throw EConfigError("OrvaneS.ini: MainDBName is empty");
  return c;
}

std::string TServerConfig::DefaultPath() {
  // A non-empty environment variable wins. Otherwise the program's folder is found through the
  // /proc/self/exe link, or the working directory is used when that link cannot be read.
  if (const char* path = std::getenv("KESR_APPSERVER_INI"); path && *path) return path;
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ((ec ? std::filesystem::current_path() : exe.parent_path()) / "OrvaneS.ini").string();
}

std::string TServerConfig::SqlitePath() const {
  const std::filesystem::path p(DbName);
  // An absolute DbName is used as it is. A relative one is joined to Folder, so /srv/erp with
  // erp.db gives /srv/erp/erp.db.
  return p.is_absolute() ? p.string() : (std::filesystem::path(Folder) / p).string();
}

std::string TServerConfig::PgConninfo() const {
  std::string host = ServerName.empty() ? "127.0.0.1" : ServerName, port;
  if (const auto colon = host.rfind(':'); colon != std::string::npos) {
    port = host.substr(colon + 1);
    host = host.substr(0, colon);
  }
  std::string c = "host=" + PgValue(host) + " dbname=" + PgValue(DbName) + " user=" + PgValue(UserName);
  if (!port.empty()) c += " port=" + PgValue(port);
  if (!Password.empty()) c += " password=" + PgValue(Password);
  return c + " connect_timeout=10";
}

std::unique_ptr<IDatabase> TServerConfig::OpenDatabase(const TErpSchema& schema) const {
  if (DbType == "POSTGRESQL") {
    auto db = std::make_unique<TPgDatabase>(PgConninfo(), StatementLimit());
    // For PostgreSQL only the tables and demo data are created; the database itself must already
    // exist.
    if (!HasErpSchema(*db)) {
      TDemoOptions options;
      options.OrdersPerCompany = DemoOrders;
      CreateDemoDatabase(*db, schema, options);
    }
    return db;
  }
  // Sessions open the file at the same time: only one of them creates it.
  static std::mutex creating;
  // The mutex is static, so every SQLite open in this process waits here. This keeps the existence
  // check and any creation together.
  std::lock_guard lock(creating);
  const std::string path = SqlitePath();
  // This is sampled before the constructor runs, because opening creates the file.
  const bool exists = std::filesystem::exists(path);
  auto db = std::make_unique<TSqliteDatabase>(path, StatementLimit());
  if (!exists || !HasErpSchema(*db)) {
    TDemoOptions options;
    options.OrdersPerCompany = DemoOrders;
    // Customers is capped at max(20, DemoOrders / 4), which gives 20 for 40 orders and 3750 for
    // 15000, unless the default is already smaller.
    options.Customers = std::min(options.Customers, std::max(20, DemoOrders / 4));
    CreateDemoDatabase(*db, schema, options);
  }
  return db;
}

std::shared_ptr<TDatabasePool> TServerConfig::OpenPool(const TErpSchema& schema) const {
  // The first connection, and any database creation, happens now, so failures surface before the
  // pool exists. It is shared so the factory can hand it out once.
  auto first = std::make_shared<std::unique_ptr<IDatabase>>(OpenDatabase(schema));
  // A client waits for a free session no longer than a minute, or than a statement may run.
  const std::chrono::milliseconds wait =
      CommandTimeOut ? std::min<std::chrono::milliseconds>(StatementLimit(), std::chrono::minutes(1))
                     : std::chrono::minutes(1);
  // The config is copied into the factory, so later sessions do not depend on this object's
  // lifetime.
  return TDatabasePool::Create(
      [first, config = *this]() -> std::unique_ptr<IDatabase> {
        // The first call hands out the pre-opened connection and leaves *first null. Later calls
        // open new connections without the schema check.
        if (*first) return std::move(*first);
        if (config.DbType == "POSTGRESQL") return std::make_unique<TPgDatabase>(config.PgConninfo(), config.StatementLimit());
        return std::make_unique<TSqliteDatabase>(config.SqlitePath(), config.StatementLimit());
      },
      static_cast<std::size_t>(Sessions), wait);
}

}  // namespace Appserver
