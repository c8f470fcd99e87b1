#pragma once
// Serves late-bound objects over TCP: one object per connection, a thread
// per connection, every failure answered to the client as an error. The
// server bounds what clients can hold: a number of connections (never more
// than the process's descriptors allow), the time a connection may wait
// between calls; should descriptors run out all the same, accepting pauses.
#include "Automation.h"
#include "RemoteTls.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A served object whose running call can be stopped from another thread:
// the server stops it when the call's client goes away and when it stops.
class ICancellableCall {
public:
  virtual ~ICancellableCall() = default;
  virtual void CancelCall() noexcept = 0;
};

struct TRemoteServerLimits {
  int MaxConnections = 0;                 // 0: as many as descriptors allow; more are refused with an error reply
  std::chrono::seconds IdleTimeout{0};    // between calls; 0: no limit
  // Descriptors the process needs besides its connections (database
  // sessions, files): connections stop short of the process's limit by these.
  int ReservedDescriptors = 32;
};

// Connections that Mode encrypts present Server's certificate.
struct TRemoteServerTls {
  TTlsMode Mode = TTlsMode::Off;
  std::shared_ptr<const TTlsServer> Server;
};

class TRemoteServer {
public:
  using TFactory = std::function<std::shared_ptr<IDispatch>()>;
  // Told the client's numeric address.
  using TPeerFactory = std::function<std::shared_ptr<IDispatch>(const std::string& peer)>;
  // Binds and listens at once; port 0 takes a free port.
  TRemoteServer(const std::string& address, int port, TFactory factory, TRemoteServerLimits limits = {});
  TRemoteServer(const std::string& address, int port, TPeerFactory factory, TRemoteServerLimits limits = {},
                TRemoteServerTls tls = {});
  ~TRemoteServer();
  TRemoteServer(const TRemoteServer&) = delete;
  TRemoteServer& operator=(const TRemoteServer&) = delete;

  int Port() const { return FPort; }
  // Accepts until Stop; then cancels running calls and closes every connection.
  void Run();
  // Safe from a signal handler.
  void Stop() noexcept;

private:
  struct TConnection {
    int Socket = -1;
    std::string Peer;
    std::thread Thread;
    std::shared_ptr<IDispatch> Object;  // guarded by FLock
    std::atomic<bool> Busy{false}, Done{false};
    bool Cancelled = false;             // by the accepting thread only
  };
  // A refused client: its request is read and dropped until it hangs up,
  // so that it reads the refusal instead of a reset connection.
  struct TRefused {
    int Socket;
    std::chrono::steady_clock::time_point Until;
  };
  void Serve(TConnection& connection);
  void Accept();
  void Refuse(int socket, const std::string& message);
  void Drain(std::size_t index, short events);
  void Cancel(TConnection& connection);
  void StopAll();
  void Reap(bool all);
  int LiveConnections();

  TPeerFactory FFactory;
  TRemoteServerLimits FLimits;
  TRemoteServerTls FTls;
  int FListen = -1, FWake[2] = {-1, -1}, FPort = 0;
  int FSpare = -1;  // given up at the descriptor limit to answer one waiting client
  std::chrono::steady_clock::time_point FAcceptPausedUntil;
  std::mutex FLock;
  std::list<TConnection> FConnections;
  std::vector<TRefused> FRefused;
};
