// The daemon toward the network: TLS for connections from other machines
// (a throw-away CA and server certificate made here), and password guessers
// locked out after a few failed logins.
#include "Daemon.h"
#include "ErrorText.h"
#include "ModuleStatements.h"
#include "RemoteClient.h"
#include "RunProgram.h"
#include "TempDir.h"
#include "TestDatabases.h"

#include "ComObj.h"
#include "VarArray.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <thread>

using namespace std::chrono_literals;

namespace {

// An IPv4 address of this machine other than loopback; empty when it has none.
std::string OutwardAddress() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return {};
  std::string found;
  for (const ifaddrs* a = list; a && found.empty(); a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK))
      continue;
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
    found = text;
  }
  freeifaddrs(list);
  return found;
}

// A CA and a server certificate it signed for the given addresses, and a
// second CA that signed nothing here.
struct TCertificates {
  TTempDir Dir;
  std::string CA, OtherCA, Certificate, Key;

  explicit TCertificates(const std::vector<std::string>& addresses) {
    const std::string d = Dir.Path();
    std::string names = "subjectAltName=";
    for (const auto& a : addresses) names += (names.back() == '=' ? "IP:" : ",IP:") + a;
    Dir.Write("names.cnf", names + "\n");
    const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const TProgramRun run = RunProgram(
        "set -e; cd " + d + "\n" +
        "openssl req -x509 " + key + " -keyout ca.key -out ca.pem -days 2 -subj /CN=TestCA\n" +
        "openssl req -x509 " + key + " -keyout other.key -out other.pem -days 2 -subj /CN=OtherCA\n" +
        "openssl req " + key + " -keyout server.key -out server.csr -subj /CN=appserver\n" +
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 "
        "-extfile names.cnf -out server.pem\n");
    if (run.Status != 0) throw std::runtime_error("openssl failed: " + run.Err);
    CA = d + "ca.pem", OtherCA = d + "other.pem", Certificate = d + "server.pem", Key = d + "server.key";
  }
};

std::vector<std::string> Profile(const std::vector<std::string>& more) {
  std::vector<std::string> ini = {"[DBE Setting]", "MainDBType=SQLITE", "MainDBName=" + TestDatabases::SqlitePath()};
  ini.insert(ini.end(), more.begin(), more.end());
  return ini;
}

Variant Client(const std::string& host, int port, TTlsClientSettings tls = {}) {
  return Variant(std::make_shared<TRemoteObject>(host, port, std::vector<std::string>{"Login", "Connect"}, tls));
}

void LogIn(const Variant& s, const std::string& password = "ds") {
  OleCall(s, "Login", {VarArrayOf({"DS", "DEMOA", password})});
}

// Login, Connect and the sales-order report statement: the rows it found.
int ReportRows(const Variant& s) {
  LogIn(s);
  OleCall(s, "Connect", {VarArrayOf({"KESR52", "DS", "DEMOA", "DEMO", "COPTC"})});
  ModuleStatements::TReportConditions conditions;
  conditions.Approval.clear();
  const Variant packet = OleCall(s, "DataRequest", {"Provider1", ModuleStatements::Build(conditions)});
  return VarArrayHighBound(packet[1], 1) + 1;
}

class TDaemonTls : public ::testing::Test {
protected:
  // Listening everywhere, TLS only for what comes from outside; on a machine
  // with loopback alone, TLS for everything on loopback.
  const std::string Outward = OutwardAddress();
  const std::string Address = Outward.empty() ? "127.0.0.1" : Outward;
  TCertificates Certificates{{"127.0.0.1", Address}};
  TDaemon Daemon{Profile({"[DBPasswordCtrl]", Outward.empty() ? "ComputerName=127.0.0.1" : "ComputerName=0.0.0.0",
                          "ClientIdleTimeOut=1", "[TLS]", "CertificateFile=" + Certificates.Certificate,
                          "KeyFile=" + Certificates.Key, Outward.empty() ? "Mode=all" : "Mode="})};
  const TTlsClientSettings Trusting{TTlsMode::NonLoopback, Certificates.CA};
};

TEST_F(TDaemonTls, ServesReportsOverTlsAndRefusesWhatItCannotTrust) {
  TTlsClientSettings tls = Trusting;
  if (Outward.empty()) tls.Mode = TTlsMode::All;
  Variant secure = Client(Address, Daemon.Port(), tls);
  EXPECT_GT(ReportRows(secure), 0);
  // Messages larger than a TLS record arrive whole.
  const Variant wide = OleCall(secure, "DataRequest", {"Provider1", "SELECT * FROM $$COPTC"});
  EXPECT_GT(VarArrayHighBound(wide[1], 1), 100);
  // The server closes an idle connection; the client opens a new TLS session
  // and logs in again on its own.
  std::this_thread::sleep_for(2500ms);
  EXPECT_EQ(OleGetProperty(secure, "SQLType").AsInteger(), 0);

  TTlsClientSettings distrusting = tls;
  distrusting.CAFile = Certificates.OtherCA;
  EXPECT_NE(ErrorTextOf<Exception>([&] { Client(Address, Daemon.Port(), distrusting); })
                .find("The certificate of the application server " + Address + " is not trusted"),
            std::string::npos);
  TTlsClientSettings noCA = tls;
  noCA.CAFile.clear();
  EXPECT_NE(ErrorTextOf<Exception>([&] { Client(Address, Daemon.Port(), noCA); }).find("set TLSCAFile"),
            std::string::npos);

  // A plain client is told why at its first call, never left waiting.
  Variant plain = Client(Address, Daemon.Port());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NE(ErrorTextOf<Exception>([&] { LogIn(plain); }).find("accepts only TLS connections"), std::string::npos);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);

  if (Outward.empty()) return;
  // Loopback stays plain in this mode.
  EXPECT_GT(ReportRows(Client("127.0.0.1", Daemon.Port())), 0);
  EXPECT_GT(ReportRows(Client("127.0.0.1", Daemon.Port(), Trusting)), 0);
}

// The certificate must name the host the client dialled.
TEST(DaemonTlsHost, ACertificateForAnotherHostIsRefused) {
  TCertificates certificates({"127.0.0.1"});
  TDaemon daemon(Profile({"[TLS]", "CertificateFile=" + certificates.Certificate, "KeyFile=" + certificates.Key,
                          "Mode=all"}));
  const TTlsClientSettings tls{TTlsMode::All, certificates.CA};
  EXPECT_GT(ReportRows(Client("127.0.0.1", daemon.Port(), tls)), 0);
  EXPECT_NE(ErrorTextOf<Exception>([&] { Client("localhost", daemon.Port(), tls); })
                .find("is not trusted: hostname mismatch"),
            std::string::npos);
}

TEST(DaemonTlsConfig, RefusesToStartWithoutAUsableCertificate) {
  TTempDir dir;
  const std::string bad = dir.Write("bad.pem", "not a certificate\n");
  for (const auto& tls : std::vector<std::vector<std::string>>{
           {"[TLS]", "Mode=all"}, {"[TLS]", "CertificateFile=" + bad, "KeyFile=" + bad}, {"[TLS]", "Mode=sometimes"}})
    EXPECT_THROW(TDaemon{Profile(tls)}, std::runtime_error) << tls.back();
}

// A guesser is locked out after three failures within the window, whatever
// password comes next, until the lock time has passed; a correct login
// clears the user's count. An address that tries one user after another is
// locked out too.
TEST(DaemonLogins, FailedLoginsLockTheUserAndTheAddressForAWhile) {
  TDaemon daemon(Profile({"[DBPasswordCtrl]", "LoginFailures=3", "LoginAddressFailures=8", "LoginFailWindow=60",
                          "LoginLockTime=2"}));
  Variant s = Client("127.0.0.1", daemon.Port());
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 2; ++i) EXPECT_THROW(LogIn(s, "guess"), Exception);
    LogIn(s);
  }
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(ErrorTextOf<Exception>([&] { LogIn(s, "guess"); }).find("password is wrong"), std::string::npos);
  const std::string locked = ErrorTextOf<Exception>([&] { LogIn(s); });
  EXPECT_NE(locked.find("too many failed logins for user DS of DEMOA; try again in"), std::string::npos) << locked;
  EXPECT_EQ(ErrorTextOf<Exception>([&] { OleCall(s, "Login", {VarArrayOf({"U001", "DEMOA", "u001"})}); }),
            "(no exception)");  // other users are not held up
  std::this_thread::sleep_for(2100ms);
  LogIn(s);  // the lock has passed

  // Seven failures so far from this address; the eighth locks it for everyone.
  for (const char* user : {"U002", "U003"})
    EXPECT_THROW(OleCall(s, "Login", {VarArrayOf({user, "DEMOA", "guess"})}), Exception);
  EXPECT_NE(ErrorTextOf<Exception>([&] { OleCall(s, "Login", {VarArrayOf({"GUEST", "DEMOA", "guest"})}); })
                .find("too many failed logins for address 127.0.0.1; try again in"),
            std::string::npos);
}

}  // namespace
