#pragma once
// A late-bound object on the application server daemon, reached over TCP:
// every call is one framed request and one framed reply on the connection.
// A connection that breaks fails the call it carried with one clear message;
// the next call connects again and first repeats the calls that opened the
// session (Connect), so the caller goes on as before.
#include "Automation.h"
#include "RemoteTls.h"

#include <memory>
#include <mutex>
#include <vector>
#include <optional>

// Who this process is to the application server. Once set, every new
// connection logs in with it (the server's "Login" [user, company, password])
// before any other call; a refused login fails the connection. nullopt: none.
struct TRemoteLogin {
  std::string User, Company, Password;
};
void SetRemoteLogin(std::optional<TRemoteLogin> login);

class TRemoteObject final : public IDispatch {
public:
  // Connects at once; failures raise EOleError with the reason.
  // SessionCalls: the members whose last successful call a new connection repeats.
  // Tls: when the connection is encrypted, and the CA file that vouches for the server.
  TRemoteObject(const std::string& host, int port, std::vector<std::string> SessionCalls = {"Connect"},
                TTlsClientSettings Tls = {});
  ~TRemoteObject() override;
  TRemoteObject(const TRemoteObject&) = delete;
  TRemoteObject& operator=(const TRemoteObject&) = delete;

  Variant Invoke(const std::string& name, TInvokeKind kind, TVarArgs& args) override;

private:
  struct TSessionCall {
    std::string Member;
    TInvokeKind Kind;
    std::vector<Variant> Args;
  };
  void Open();
  void Close();
  // The server hung up while the connection was idle (idle time-out, a
  // restart) or said why it refused us; nothing of this call was sent yet.
  void CheckIdleConnection();
  Variant Exchange(const std::string& name, TInvokeKind kind, TVarArgs& args);
  void Remember(TSessionCall call);

  std::string FHost;
  int FPort;
  std::vector<std::string> FSessionMembers;
  std::vector<TSessionCall> FSession;
  TTlsClientSettings FTls;
  int FSocket = -1;
  std::unique_ptr<TRemoteStream> FStream;  // over FSocket while it is open
  std::mutex FLock;
};
