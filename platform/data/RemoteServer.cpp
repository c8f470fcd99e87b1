#include "RemoteServer.h"

#include "RemoteProtocol.h"
#include "StrUtils.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iostream>

namespace {

// Messages may quote what the client sent; bytes that are not UTF-8 go back
// as U+FFFD, never as they came.
std::string ValidUtf8(const std::string& text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) Utf8Append(out, Utf8Decode(text, pos));
  return out;
}

TRemoteReply ErrorReply(const std::string& cls, const std::string& message) {
  TRemoteReply reply;
  reply.Ok = false;
  reply.ErrorClass = ValidUtf8(cls);
  reply.ErrorMessage = ValidUtf8(message);
  return reply;
}

// An answer too large for one message becomes an error the client can show,
// instead of a connection that closes without a word.
std::string EncodeWithinLimit(const TRemoteReply& reply) {
  std::string body = EncodeRemoteReply(reply);
  if (body.size() <= RemoteMaxFrameSize) return body;
  return EncodeRemoteReply(ErrorReply("ERemoteProtocolError", "The answer of " + std::to_string(body.size()) +
                                                                  " bytes exceeds the message limit of " +
                                                                  std::to_string(RemoteMaxFrameSize) + " bytes"));
}

// One call: decode, invoke, and the reply with the by-ref arguments.
TRemoteReply Answer(IDispatch* object, const std::string& creationError, const std::string& body) {
  try {
    TRemoteCall call = DecodeRemoteCall(body);
    if (!object) return ErrorReply("EOleError", creationError);
    TVarArgs args;
    args.reserve(call.Args.size());
    // By-ref arguments refer to the decoded values, so the callee's changes land there.
    for (size_t i = 0; i < call.Args.size(); ++i) {
      if (call.ByRef[i]) args.push_back(VarRef(call.Args[i]));
      else args.emplace_back(call.Args[i]);
    }
    TRemoteReply reply;
    reply.Result = object->Invoke(call.Member, call.Kind, args);
    for (size_t i = 0; i < call.Args.size(); ++i)
      if (call.ByRef[i]) reply.Refs.emplace_back(static_cast<int>(i), call.Args[i]);
    return reply;
  } catch (const Exception& e) {
    return ErrorReply(e.ClassName(), e.Message());
  } catch (const std::exception& e) {
    return ErrorReply("Exception", e.what());
  }
}

// How long a refused client may take to read its refusal and hang up.
constexpr auto kRefusalGrace = std::chrono::seconds(2);
constexpr std::size_t kMaxRefused = 64;
// How long accepting pauses when no descriptor is left.
constexpr auto kAcceptPause = std::chrono::milliseconds(250);
// How long a stop waits for calls to end after cancelling them.
constexpr auto kStopGrace = std::chrono::seconds(3);

void SetTimeout(int socket, int option, std::chrono::seconds timeout) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(timeout.count());
  setsockopt(socket, SOL_SOCKET, option, &tv, sizeof tv);
}

}  // namespace

TRemoteServer::TRemoteServer(const std::string& address, int port, TFactory factory, TRemoteServerLimits limits)
    : TRemoteServer(address, port, [factory = std::move(factory)](const std::string&) { return factory(); }, limits) {}

TRemoteServer::TRemoteServer(const std::string& address, int port, TPeerFactory factory, TRemoteServerLimits limits,
                             TRemoteServerTls tls)
    : FFactory(std::move(factory)), FLimits(limits), FTls(std::move(tls)) {
  if (FTls.Mode != TTlsMode::Off && !FTls.Server) throw EOSError("TLS is wanted but no certificate is set");
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(address.empty() ? nullptr : address.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (rc != 0) throw EOSError("Cannot resolve the listen address " + address + ": " + gai_strerror(rc));
  std::string why = "no address";
  for (addrinfo* a = found; a && FListen < 0; a = a->ai_next) {
    const int s = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (s < 0) continue;
    const int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(s, a->ai_addr, a->ai_addrlen) == 0 && listen(s, 128) == 0) {
      FListen = s;
    } else {
      why = std::strerror(errno);
      close(s);
    }
  }
  freeaddrinfo(found);
  if (FListen < 0) throw EOSError("Cannot listen on " + address + ":" + std::to_string(port) + ": " + why);
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  getsockname(FListen, reinterpret_cast<sockaddr*>(&bound), &length);
  FPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                            : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  if (pipe2(FWake, O_CLOEXEC | O_NONBLOCK) != 0) {
    close(FListen);
    throw EOSError(std::string("Cannot create a pipe: ") + std::strerror(errno));
  }
  FSpare = open("/dev/null", O_RDONLY | O_CLOEXEC);
  // A client beyond the descriptors is refused in words, never left hanging.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
    const int room = std::max(1, static_cast<int>(files.rlim_cur) - FLimits.ReservedDescriptors -
                                     static_cast<int>(kMaxRefused));
    FLimits.MaxConnections = FLimits.MaxConnections > 0 ? std::min(FLimits.MaxConnections, room) : room;
  }
}

TRemoteServer::~TRemoteServer() {
  StopAll();
  for (const auto& r : FRefused) close(r.Socket);
  for (int fd : {FListen, FWake[0], FWake[1], FSpare})
    if (fd >= 0) close(fd);
}

void TRemoteServer::Stop() noexcept {
  const char byte = 1;
  [[maybe_unused]] const auto n = write(FWake[1], &byte, 1);
}

void TRemoteServer::Run() {
  for (;;) {
    // The wake pipe, the listening socket unless accepting pauses, the
    // sockets of running calls (a hang-up cancels the call) and refused clients.
    std::vector<pollfd> fds = {{FWake[0], POLLIN, 0}};
    const bool accepting = std::chrono::steady_clock::now() >= FAcceptPausedUntil;
    if (accepting) fds.push_back({FListen, POLLIN, 0});
    std::vector<TConnection*> running;
    {
      std::lock_guard lock(FLock);
      for (auto& c : FConnections)
        if (c.Busy && !c.Cancelled && !c.Done) {
          fds.push_back({c.Socket, POLLRDHUP, 0});
          running.push_back(&c);
        }
    }
    const std::size_t refusedAt = fds.size();
    for (const auto& r : FRefused) fds.push_back({r.Socket, POLLIN, 0});
    if (poll(fds.data(), fds.size(), 200) < 0) {
      if (errno == EINTR) continue;
      throw EOSError(std::string("poll failed: ") + std::strerror(errno));
    }
    if (fds[0].revents) break;
    // Connections leave the list only here, so the pointers above still hold.
    for (std::size_t i = 0; i < running.size(); ++i)
      if (fds[1 + accepting + i].revents & (POLLRDHUP | POLLHUP | POLLERR)) Cancel(*running[i]);
    for (std::size_t i = FRefused.size(); i-- > 0;) Drain(i, fds[refusedAt + i].revents);
    Reap(false);
    if (accepting && (fds[1].revents & POLLIN)) Accept();
  }
  StopAll();
}

void TRemoteServer::Accept() {
  if (FSpare < 0) FSpare = open("/dev/null", O_RDONLY | O_CLOEXEC);
  sockaddr_storage from{};
  socklen_t fromLength = sizeof from;
  const int client = accept4(FListen, reinterpret_cast<sockaddr*>(&from), &fromLength, SOCK_CLOEXEC);
  if (client < 0) {
    if (errno != EMFILE && errno != ENFILE && errno != ENOBUFS && errno != ENOMEM) return;  // the client went away
    // Out of descriptors: the waiting clients stay queued while accepting
    // pauses, instead of a loop that spins on them; the spare descriptor lets
    // one of them hear why.
    FAcceptPausedUntil = std::chrono::steady_clock::now() + kAcceptPause;
    if (FSpare < 0) return;
    close(FSpare);
    FSpare = -1;
    const int waiting = accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
    if (waiting >= 0) Refuse(waiting, "The application server has no file descriptors left; try again later");
    return;
  }
  if (FLimits.MaxConnections > 0 && LiveConnections() >= FLimits.MaxConnections) {
    Refuse(client, "The application server already serves its limit of " + std::to_string(FLimits.MaxConnections) +
                       " connections; try again later");
    return;
  }
  if (FLimits.IdleTimeout.count() > 0) {
    // Bounds the wait for the next call and for a message's bytes; a reply
    // that its client does not take is given up after the same time.
    SetTimeout(client, SO_RCVTIMEO, FLimits.IdleTimeout);
    SetTimeout(client, SO_SNDTIMEO, FLimits.IdleTimeout);
  }
  char peer[NI_MAXHOST] = "";
  getnameinfo(reinterpret_cast<sockaddr*>(&from), fromLength, peer, sizeof peer, nullptr, 0, NI_NUMERICHOST);
  std::lock_guard lock(FLock);
  TConnection& c = FConnections.emplace_back();
  c.Socket = client;
  c.Peer = peer;
  c.Thread = std::thread([this, &c] { Serve(c); });
}

void TRemoteServer::Refuse(int socket, const std::string& message) {
  try {
    // A fresh socket's buffer takes a message this small at once.
    WriteRemoteFrame(socket, EncodeRemoteReply(ErrorReply("EOleError", message)));
  } catch (const std::exception&) {
  }
  shutdown(socket, SHUT_WR);
  if (FRefused.size() >= kMaxRefused) {
    close(socket);
    return;
  }
  FRefused.push_back({socket, std::chrono::steady_clock::now() + kRefusalGrace});
}

void TRemoteServer::Drain(std::size_t index, short events) {
  TRefused& r = FRefused[index];
  bool done = std::chrono::steady_clock::now() >= r.Until || (events & (POLLERR | POLLNVAL));
  if (!done && (events & (POLLIN | POLLHUP))) {
    char discard[4096];
    const ssize_t n = recv(r.Socket, discard, sizeof discard, MSG_DONTWAIT);
    done = n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR);
  }
  if (!done) return;
  close(r.Socket);
  FRefused.erase(FRefused.begin() + static_cast<std::ptrdiff_t>(index));
}

void TRemoteServer::Cancel(TConnection& c) {
  c.Cancelled = true;
  std::shared_ptr<IDispatch> object;
  {
    std::lock_guard lock(FLock);
    object = c.Object;
  }
  if (auto* call = dynamic_cast<ICancellableCall*>(object.get())) call->CancelCall();
}

int TRemoteServer::LiveConnections() {
  std::lock_guard lock(FLock);
  return static_cast<int>(std::count_if(FConnections.begin(), FConnections.end(), [](const TConnection& c) { return !c.Done; }));
}

void TRemoteServer::StopAll() {
  std::vector<TConnection*> all;
  {
    std::lock_guard lock(FLock);
    for (auto& c : FConnections) {
      shutdown(c.Socket, SHUT_RD);  // ends the wait for the next call
      all.push_back(&c);
    }
  }
  // A running call (also one whose message was read just before) answers
  // its cancel at once; a reply its client does not read must not hold the
  // stop up either.
  const auto until = std::chrono::steady_clock::now() + kStopGrace;
  for (;;) {
    for (TConnection* c : all)
      if (c->Busy && !c->Cancelled) Cancel(*c);
    if (std::chrono::steady_clock::now() >= until ||
        std::all_of(all.begin(), all.end(), [](const TConnection* c) { return c->Done.load(); }))
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (TConnection* c : all)
    if (!c->Done) shutdown(c->Socket, SHUT_RDWR);
  Reap(true);
}

void TRemoteServer::Reap(bool all) {
  std::list<TConnection> finished;
  {
    std::lock_guard lock(FLock);
    for (auto it = FConnections.begin(); it != FConnections.end();) {
      auto next = std::next(it);
      if (all || it->Done) finished.splice(finished.end(), FConnections, it);
      it = next;
    }
  }
  for (auto& c : finished) {
    c.Thread.join();
    close(c.Socket);
  }
}

void TRemoteServer::Serve(TConnection& c) {
  std::shared_ptr<IDispatch> object;
  std::string creationError;
  // The session object comes with the first call: a connection that never
  // calls costs no session.
  const auto create = [&] {
    try {
      object = FFactory(c.Peer);
    } catch (const std::exception& e) {
      creationError = std::string("The application server cannot open its session: ") + e.what();
      std::cerr << "appserver: " << creationError << std::endl;
    }
    std::lock_guard lock(FLock);
    c.Object = object;
  };
  try {
    std::unique_ptr<TRemoteStream> stream;
    if (TlsWanted(FTls.Mode, c.Socket)) {
      try {
        stream = FTls.Server->Accept(c.Socket);
      } catch (const Exception& e) {
        std::cerr << "appserver: " << c.Peer << ": " << e.Message() << std::endl;
        throw;
      }
    } else {
      stream = std::make_unique<TRemoteStream>(c.Socket);
    }
    for (std::string body;;) {
      try {
        if (!ReadRemoteFrame(*stream, body)) break;
      } catch (const ERemoteProtocolError& e) {
        // The stream is out of step (an oversize or cut frame): say why and hang up.
        WriteRemoteFrame(*stream, EncodeRemoteReply(ErrorReply(e.ClassName(), e.Message())));
        break;
      }
      if (!object && creationError.empty()) create();
      c.Busy = true;
      const std::string reply = EncodeWithinLimit(Answer(object.get(), creationError, body));
      c.Busy = false;
      WriteRemoteFrame(*stream, reply);
    }
  } catch (const std::exception&) {
    // The client went away mid-reply, stayed idle too long, or failed the
    // TLS handshake; nothing is left to answer.
  }
  c.Busy = false;
  {
    std::lock_guard lock(FLock);
    c.Object.reset();
  }
  object.reset();  // the session's database connection closes with its thread
  c.Done = true;
}
