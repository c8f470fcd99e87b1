#pragma once
// A late-bound object on the application server daemon, reached over TCP:
// every call is one framed request and one framed reply on the connection.
#include "Automation.h"

#include <mutex>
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
  TRemoteObject(const std::string& host, int port);
  ~TRemoteObject() override;
  TRemoteObject(const TRemoteObject&) = delete;
  TRemoteObject& operator=(const TRemoteObject&) = delete;

  Variant Invoke(const std::string& name, TInvokeKind kind, TVarArgs& args) override;

private:
  int FSocket = -1;
  std::mutex FLock;
};
