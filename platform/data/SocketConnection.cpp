/*
 * Connects a component to an application server over a socket, through its own address or else an
 * object broker's servers, or to an object the caller made in process. Connected only means
 * FAppServer holds something, so Open, Close and SetAppServer all fill or empty that variant, and
 * FRemote tells the two kinds apart.
 */
#include "SocketConnection.h"

#include <memory>

#include "RemoteClient.h"
#include "SimpleObjectBroker.h"
#include "TypInfo.h"

TSocketConnection::TSocketConnection(TComponent* AOwner) : TComponent(AOwner) {}

TSocketConnection::~TSocketConnection() {
  // FAppServer is emptied directly instead of through Close, so AfterDisconnect is not fired
  // during destruction.
  SetObjectBroker(nullptr);
  FAppServer = Unassigned();
}

void TSocketConnection::SetAddress(const std::string& Value) {
  // An unchanged value keeps the session. Any other value closes it, including an object given
  // with SetAppServer, and Open must be called again.
  if (Value == FAddress) return;
  Close();
  FAddress = Value;
}

void TSocketConnection::SetPort(int Value) {
  if (Value == FPort) return;
  Close();
  FPort = Value;
}

void TSocketConnection::SetObjectBroker(TSimpleObjectBroker* Value) {
  if (Value == FObjectBroker) return;
  FObjectBroker = Value;
}

void TSocketConnection::SetConnected(bool Value) {
  if (Value)
    Open();
  else
    Close();
}

Variant TSocketConnection::ConnectTo(const std::string& Host, int Port) {
  // A failure to reach the server arrives as an exception from this call; Open turns it into
  // ESocketConnectionError with the same message.
  return Variant(std::static_pointer_cast<IDispatch>(std::make_shared<TRemoteObject>(
      Host, Port, std::vector<std::string>{"Connect"}, FTls)));
}

void TSocketConnection::Open() {
  if (Connected()) return;
  if (!FAddress.empty()) {
    try {
      FAppServer = ConnectTo(FAddress, FPort);
    } catch (const Exception& e) {
      throw ESocketConnectionError(e.Message());
    }
  } else if (FObjectBroker) {
    // Each enabled server once, passing over those that do not answer.
    std::string why = "Cannot open the connection: the object broker has no enabled server";
    // At most ServerCount attempts, each a fresh NextServer, so the failure mark set on the
    // previous server steers the next pick. why keeps the last failure's message, or the broker
    // message when NextServer returns nothing at once.
    for (int tries = FObjectBroker->ServerCount(); tries > 0 && FAppServer.IsEmpty(); --tries) {
      const TServerItem* server = FObjectBroker->NextServer();
      if (!server) break;
      const std::string host = server->ComputerName;
      const int port = server->Port;
      try {
        FAppServer = ConnectTo(host, port);
        FObjectBroker->SetConnectStatus(host, port, true);
      } catch (const Exception& e) {
        FObjectBroker->SetConnectStatus(host, port, false);
        why = e.Message();
      }
    }
    if (FAppServer.IsEmpty()) throw ESocketConnectionError(why);
  } else {
    throw ESocketConnectionError("Cannot open the connection: no server address is set");
  }
  // Set only after a socket session succeeded; IsLocal reads this as remote.
  FRemote = true;
  AfterConnect(this);
}

void TSocketConnection::Close() {
  if (!Connected()) return;
  FAppServer = Unassigned();
  FRemote = false;
  // Fired after the state is cleared, so a handler already sees Connected as false.
  AfterDisconnect(this);
}

void TSocketConnection::SetAppServer(const Variant& Value) {
  Close();
  if (Value.IsEmpty()) return;
  // Close has already run, so a rejected value leaves the connection closed.
  if (!Value.IsObject()) throw ESocketConnectionError("The application server must be an automation object");
  FAppServer = Value;
  FRemote = false;
  AfterConnect(this);
}

const TClass& TSocketConnection::StaticClass() {
  static const TClass Class =
      TClassBuilder<TSocketConnection>("TSocketConnection")
          .Property("Address", &TSocketConnection::Address, &TSocketConnection::SetAddress)
          .Property("Port", &TSocketConnection::Port, &TSocketConnection::SetPort).Default(211)
          .Property("ServerName", &TSocketConnection::ServerName, &TSocketConnection::SetServerName)
          .Property("ObjectBroker", &TSocketConnection::ObjectBroker, &TSocketConnection::SetObjectBroker)
          .Property("Connected", &TSocketConnection::Connected, &TSocketConnection::SetConnected)
          .Property("AfterConnect", &TSocketConnection::AfterConnect, &TSocketConnection::AfterConnect)
          .Property("AfterDisconnect", &TSocketConnection::AfterDisconnect, &TSocketConnection::AfterDisconnect)
          .Build();
  return Class;
}

namespace {
const bool kRegistered = (RegisterClass(TSocketConnection::StaticClass()), true);
}
