#pragma once
// "ZovizerE.Class1": the application server as a late-bound object, created
// in-process (CreateOleObject) or served to remote clients by the daemon.
// One object is one client session.
#include "AppService.h"
#include "AutoObject.h"
#include "RemoteServer.h"
#include "ServerConfig.h"

class TZovizerServer final : public TAutoObject, public ICancellableCall {
public:
  // Opens the configured database (created with demo data when missing).
  // RequireLogin: a session served to the network proves its user first (Login).
  TZovizerServer(const Appserver::TServerConfig& config, bool requireLogin);
  TZovizerServer(std::unique_ptr<Appserver::IDatabase> db, int sqlType, bool requireLogin);

  static constexpr const char* ProgId = "ZovizerE.Class1";
  // Stops the running statement; the session answers nothing more.
  void CancelCall() noexcept override { FService.Database().Cancel(); }
  // Logins count against the daemon's shared throttle, as from address.
  void LimitLogins(std::shared_ptr<Appserver::TLoginThrottle> throttle, std::string address) {
    FService.LimitLogins(std::move(throttle), std::move(address));
  }

private:
  void AddMembers();
  Appserver::TAppService FService;
};

// Answers of the server as the client's data set and look-ups read them.
Variant DbValueToVariant(const Appserver::TDbValue& value);
Variant RowsToVariant(const std::vector<std::vector<Appserver::TDbValue>>& rows);
// [fields, rows]; a field is [name, type name, width, scale, caption].
Variant DataPacketToVariant(const Appserver::TDataPacket& packet);
