// The connection to the application server: TCP through the address or an
// object broker's server list, an object given in process, and the reasons
// an open fails.
#include <gtest/gtest.h>

#include "ErrorText.h"
#include "RemoteFixture.h"
#include "SimpleObjectBroker.h"
#include "SocketConnection.h"

namespace {

// A port nobody listens on: bound, never listened on, closed again.
int DeadPort() {
  // probe goes out of scope when the function returns, so only the port number survives.
  TServedObjects probe([] { return std::shared_ptr<IDispatch>(); });
  return probe.Port();
}

class SocketConnectionTest : public ::testing::Test {
protected:
  // Connection is declared last, so it is destroyed first, before the server it may be connected
  // to.
  std::shared_ptr<TRequestLog> Log = std::make_shared<TRequestLog>();
  TServedObjects Server{[log = Log] { return std::make_shared<TOrderServer>(log); }};
  TSocketConnection Connection{nullptr};
};

TEST_F(SocketConnectionTest, OpensOverTcpAndHandsOutTheServer) {
  int connects = 0, disconnects = 0;
  struct TCounter {
    int* Count;
    void Hit(TObject*) { ++*Count; }
  } onConnect{&connects}, onDisconnect{&disconnects};
  Connection.AfterConnect = TNotifyEvent(&onConnect, &TCounter::Hit);
  Connection.AfterDisconnect = TNotifyEvent(&onDisconnect, &TCounter::Hit);
  Connection.SetAddress("localhost");
  Connection.SetPort(Server.Port());
  EXPECT_TRUE(Connection.AppServer().IsEmpty());
  Connection.Open();
  // The second Open returns at once, so connects ends at 1.
  Connection.Open();  // already open: nothing more
  ASSERT_TRUE(Connection.Connected());
  EXPECT_FALSE(Connection.IsLocal());
  const Variant packet = OleCall(Connection.AppServer(), "DataRequest", {"Provider1", "SELECT 1"});
  EXPECT_EQ(VarArrayHighBound(packet[1], 1), 3);
  EXPECT_EQ(Log->Requests, std::vector<std::string>{"Provider1|SELECT 1"});
  // Changing where it points drops the session.
  Connection.SetPort(Server.Port() + 1);
  EXPECT_FALSE(Connection.Connected());
  EXPECT_TRUE(Connection.AppServer().IsEmpty());
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(disconnects, 1);
}

TEST_F(SocketConnectionTest, OpenFailsWithTheReasonAndStaysClosed) {
  const int dead = DeadPort();
  struct TCase {
    const char* Address;
    int Port;
    const char* Expected;  // part of the message
  } cases[] = {
      {"", 211, "no server address is set"},
      {"localhost", dead, "Cannot connect to the application server localhost:"},
      {"no-such-host.invalid", 211, "Cannot find the application server no-such-host.invalid"},
  };
  // Each case uses its own connection, and only part of the message is compared. The .invalid
  // domain is reserved and never resolves.
  for (const auto& c : cases) {
    TSocketConnection connection(nullptr);
    connection.SetAddress(c.Address);
    connection.SetPort(c.Port);
    const std::string text = ErrorTextOf<ESocketConnectionError>([&] { connection.Open(); });
    EXPECT_NE(text.find(c.Expected), std::string::npos) << c.Address << ": " << text;
    EXPECT_FALSE(connection.Connected()) << c.Address;
  }
}

TEST_F(SocketConnectionTest, BrokerServersAreTriedInTurnAndDeadOnesPassedOver) {
  // The dead server is listed first. Open tries it, marks it failed, then takes the live server on
  // the second of its two attempts.
  TSimpleObjectBroker broker(nullptr);
  broker.AddServer("localhost", DeadPort());
  broker.AddServer("localhost", Server.Port());
  Connection.SetObjectBroker(&broker);
  Connection.Open();
  EXPECT_TRUE(Connection.Connected());
  EXPECT_TRUE(broker.Servers(0).HasFailed);
  EXPECT_FALSE(broker.Servers(1).HasFailed);
  // An address of its own wins over the broker.
  Connection.Close();
  Connection.SetAddress("localhost");
  Connection.SetPort(DeadPort());
  // The address is set, so the broker's live server is not tried.
  EXPECT_THROW(Connection.Open(), ESocketConnectionError);
  // No enabled server at all.
  Connection.SetAddress("");
  // With both servers disabled, NextServer returns nullptr at once and the message is the broker
  // one.
  broker.Servers(0).Enabled = broker.Servers(1).Enabled = false;
  EXPECT_NE(ErrorTextOf<ESocketConnectionError>([&] { Connection.Open(); }).find("no enabled server"),
            std::string::npos);
}

TEST(SimpleObjectBroker, FirstUsableServerOrInTurnWhenLoadBalanced) {
  TSimpleObjectBroker broker(nullptr);
  EXPECT_EQ(broker.NextServer(), nullptr);
  broker.AddServer("a", 1);
  broker.AddServer("b", 2);
  broker.AddServer("c", 3).Enabled = false;
  const auto next = [&] { return broker.NextServer()->ComputerName; };
  // Not balanced: a comes first every time, since FNext is ignored.
  EXPECT_EQ(next(), "a");
  EXPECT_EQ(next(), "a");
  broker.SetConnectStatus("a", 1, false);
  // a failed, so b comes next. With b also failed nothing is usable, so the marks are cleared and
  // the search restarts at a.
  EXPECT_EQ(next(), "b");
  broker.SetConnectStatus("b", 2, false);
  EXPECT_EQ(next(), "a");  // every server failed: the marks are cleared
  EXPECT_FALSE(broker.Servers(1).HasFailed);
  broker.SetLoadBalanced(true);
  // Balanced: the last pick, a, left FNext at 1, so b comes next; then c is skipped as disabled
  // and the rotation wraps to a.
  EXPECT_EQ(next(), "b");
  EXPECT_EQ(next(), "a");
  // Index 3 is one past the three servers.
  EXPECT_THROW(broker.Servers(3), EListError);
}

TEST_F(SocketConnectionTest, AnObjectGivenInProcessNeedsNoSocket) {
  Connection.SetAddress("localhost");
  Connection.SetPort(DeadPort());
  Connection.SetAppServer(Variant(std::make_shared<TOrderServer>(Log)));
  ASSERT_TRUE(Connection.Connected());
  EXPECT_TRUE(Connection.IsLocal());
  Connection.Open();  // connected already: the dead port is never tried
  EXPECT_NO_THROW(OleCall(Connection.AppServer(), "DataRequest", {"Provider1", ""}));
  // SetAppServer closes before checking the value, so the rejected number also drops the
  // in-process server.
  EXPECT_THROW(Connection.SetAppServer(Variant(3)), ESocketConnectionError);
  EXPECT_FALSE(Connection.Connected());
}

TEST_F(SocketConnectionTest, ForgetsAFreedBroker) {
  auto* broker = new TSimpleObjectBroker(nullptr);
  Connection.SetObjectBroker(broker);
  delete broker;
  // Deleting the broker clears the connection's reference, so Open has neither an address nor a
  // broker and fails.
  EXPECT_EQ(Connection.ObjectBroker(), nullptr);
  EXPECT_THROW(Connection.Open(), ESocketConnectionError);
}

}  // namespace
