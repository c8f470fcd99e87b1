// appserver: serves "ZovizerE.Class1" sessions to the ERP clients over TCP
// (appserver --help).
#include "DaemonOptions.h"
#include "RemoteServer.h"
#include "ZovizerServer.h"

#include <csignal>
#include <iostream>

namespace {

// Set only while Run is in progress, so the signal handler has a server to stop; cleared
// afterwards so a late signal does nothing.
TRemoteServer* gServer = nullptr;

// Does nothing but ask the running server to stop; Run then returns and Serve prints its last
// line.
void OnSignal(int) {
  if (gServer) gServer->Stop();
}

int Serve(const TDaemonOptions& Options) {
  const auto config = Appserver::TServerConfig::Read(Options.Config);
  // Open (and, for a new SQLite file, create) the database before taking
  // clients; the clients share the pool's sessions.
  const auto pool = config.OpenPool(Appserver::TErpSchema::Shipped());
  TRemoteServerLimits limits;
  limits.MaxConnections = config.MaxClients;
  limits.IdleTimeout = std::chrono::seconds(config.ClientIdleTimeOut);
  // For example, 8 sessions reserve 32 + 32 = 64 descriptors.
  limits.ReservedDescriptors = 32 + 4 * config.Sessions;  // a SQLite session holds up to three files
  TRemoteServerTls tls{config.TlsMode, nullptr};
  if (tls.Mode != TTlsMode::Off) tls.Server = std::make_shared<TTlsServer>(config.TlsCertificateFile, config.TlsKeyFile);
  const auto throttle = std::make_shared<Appserver::TLoginThrottle>(config.Logins);
  // The factory gets the peer's address. Each call makes a session over a new pool client and ties
  // it to the throttle shared by all clients, keyed by that peer.
  TRemoteServer server(
      config.ListenAddress, Options.Port ? Options.Port : config.ListenPort,
      [pool, throttle, sqlType = config.SqlType](const std::string& peer) {
        auto session = std::make_shared<TZovizerServer>(pool->NewClient(), sqlType, true);
        session->LimitLogins(throttle, peer);
        return session;
      },
      limits, tls);
  gServer = &server;
  // Handlers are installed only after gServer points at a constructed server.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // The test helper reads the port from the last colon of this first line, so its shape matters;
  // server.Port() gives the bound port.
  std::cout << "appserver listening on " << config.ListenAddress << ":" << server.Port() << " (" << config.DbType
            << ")" << std::endl;
  server.Run();
  gServer = nullptr;
  std::cout << "appserver stopped" << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  TDaemonOptions options;
  try {
    // argv[0] is skipped; Parse throws EUsageError for bad arguments or a missing profile.
    options = TDaemonOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const EUsageError& e) {
    std::cerr << "appserver: " << e.what() << '\n' << DaemonUsage << "appserver --help describes every option.\n";
    // Status 2 means a usage error; failures while serving give 1.
    return 2;
  }
  if (options.Help) {
    std::cout << DaemonHelp;
    return 0;
  }
  // Scrambling prints the encoded password and exits without reading any profile.
  if (options.Scramble) {
    std::cout << Appserver::EncodeSQLSa(options.Password) << "\n";
    return 0;
  }
  try {
    return Serve(options);
  } catch (const std::exception& e) {
    std::cerr << "appserver: " << e.what() << std::endl;
    return 1;
  }
}
