/*
 * Keeps one TCP connection to the application server, using TLS when the settings ask for it, and
 * sends each call over it as one request frame and one reply frame. Invoke holds FLock for the
 * whole call. It first drops a connection the server closed while idle, then reconnects if there
 * is no connection, logging in with the process-wide login and replaying the remembered session
 * calls, and only then sends the call. Failures that leave the stream unusable call Close, which
 * resets FSocket to -1 so the next call reconnects.
 */
#include "RemoteClient.h"

#include "RemoteProtocol.h"
#include "VarArray.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

std::mutex gLoginLock;
// Shared by every TRemoteObject in the process and guarded by gLoginLock, because any thread may
// set it.
std::optional<TRemoteLogin> gLogin;

}  // namespace

void SetRemoteLogin(std::optional<TRemoteLogin> login) {
  std::lock_guard lock(gLoginLock);
  gLogin = std::move(login);
}

TRemoteObject::TRemoteObject(const std::string& host, int port, std::vector<std::string> SessionCalls,
                             TTlsClientSettings Tls)
    : FHost(host), FPort(port), FSessionMembers(std::move(SessionCalls)), FTls(std::move(Tls)) {
  Open();
}

TRemoteObject::~TRemoteObject() { Close(); }

void TRemoteObject::Open() {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(FHost.c_str(), std::to_string(FPort).c_str(), &hints, &found);
  if (rc != 0) throw EOleError("Cannot find the application server " + FHost + ": " + gai_strerror(rc));
  std::string why = "no address";
  // Tries each resolved address in turn and keeps the first one that connects; why holds the last
  // failure for the error message.
  for (addrinfo* a = found; a; a = a->ai_next) {
    const int s = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (s < 0) continue;
    if (connect(s, a->ai_addr, a->ai_addrlen) == 0) {
      FSocket = s;
      break;
    }
    why = std::strerror(errno);
    close(s);
  }
  freeaddrinfo(found);
  if (FSocket < 0)
    throw EOleError("Cannot connect to the application server " + FHost + ":" + std::to_string(FPort) + ": " + why);
  try {
    FStream = TlsWanted(FTls.Mode, FSocket) ? ConnectTls(FSocket, FHost, FTls.CAFile)
                                            : std::make_unique<TRemoteStream>(FSocket);
  } catch (...) {
    // If the TLS setup throws, Close releases the socket that is already connected.
    Close();
    throw;
  }
  std::optional<TRemoteLogin> login;
  {
    std::lock_guard lock(gLoginLock);
    // Copied under the lock, so the login exchange below runs without holding gLoginLock.
    login = gLogin;
  }
  if (!login) return;
  try {
    TVarArgs args = {VarArrayOf({login->User, login->Company, login->Password})};
    Exchange("Login", TInvokeKind::Method, args);
  } catch (...) {
    Close();
    throw;
  }
}

void TRemoteObject::Close() {
  FStream.reset();
  if (FSocket >= 0) close(FSocket);
  FSocket = -1;
}

void TRemoteObject::CheckIdleConnection() {
  pollfd fd{FSocket, POLLIN | POLLRDHUP, 0};
  // With a zero timeout: when nothing is readable and no hang-up is pending, the idle connection
  // is kept.
  if (poll(&fd, 1, 0) <= 0) return;
  std::string body;
  try {
    if (ReadRemoteFrame(*FStream, body)) {
      // Unasked: the server's refusal, sent before it hung up.
      Close();
      const TRemoteReply reply = DecodeRemoteReply(body);
      throw EOleError(reply.Ok ? "The application server sent a message nobody asked for" : reply.ErrorMessage);
    }
  } catch (const ERemoteProtocolError&) {
  } catch (const EOSError&) {
  }
  // On end of stream or a read fault the connection is dropped, and Invoke then opens a new one
  // for this call.
  Close();
}

Variant TRemoteObject::Exchange(const std::string& name, TInvokeKind kind, TVarArgs& args) {
  std::string body;
  try {
    WriteRemoteFrame(*FStream, EncodeRemoteCall(name, kind, args));
    if (!ReadRemoteFrame(*FStream, body)) throw EOleError("the server closed the connection");
  } catch (const Exception& e) {
    // A half-written call or half-read reply leaves the stream out of step:
    // a later call would read this call's answer, so the socket goes.
    Close();
    throw EOleError("The connection to the application server " + FHost + ":" + std::to_string(FPort) +
                    " broke during " + name + " (" + e.Message() + "); the next call connects again");
  }
  // Decoded outside the try: the whole frame has been read, so a bad reply or a server error
  // leaves the stream in step and the connection open.
  TRemoteReply reply = DecodeRemoteReply(body);
  if (!reply.Ok) throw EOleError(reply.ErrorMessage);
  // Only by-ref arguments take the server's answers; an index out of range or one naming a
  // by-value argument is ignored.
  for (auto& [index, value] : reply.Refs)
    if (index >= 0 && static_cast<size_t>(index) < args.size() && args[index].IsByRef())
      args[index].Value() = std::move(value);
  return reply.Result;
}

void TRemoteObject::Remember(TSessionCall call) {
  const auto same =
      std::find_if(FSession.begin(), FSession.end(), [&](const TSessionCall& c) { return c.Member == call.Member; });
  // A repeated session call replaces the earlier one in its place, so replay keeps the order of
  // first calls but uses the latest arguments.
  if (same != FSession.end()) *same = std::move(call);
  else FSession.push_back(std::move(call));
}

Variant TRemoteObject::Invoke(const std::string& name, TInvokeKind kind, TVarArgs& args) {
  std::lock_guard lock(FLock);
  if (FSocket >= 0) CheckIdleConnection();
  if (FSocket < 0) {
    Open();
    // The new connection is a new session on the server: open it as the old one was.
    for (auto& call : FSession) {
      TVarArgs replay;
      // Replays a copy, so by-ref answers during replay leave the remembered arguments as they
      // were first sent.
      for (auto& a : call.Args) replay.emplace_back(a);
      try {
        Exchange(call.Member, call.Kind, replay);
      } catch (const Exception& e) {
        Close();
        throw EOleError("Connected to the application server again, but its session could not be opened: " +
                        e.Message());
      }
    }
  }
  const bool opensSession = std::find(FSessionMembers.begin(), FSessionMembers.end(), name) != FSessionMembers.end();
  TSessionCall call{name, kind, {}};
  if (opensSession)
    for (const auto& a : args) call.Args.push_back(a.Value());  // as sent, before by-ref answers change them
  Variant result = Exchange(name, kind, args);
  // Remembered only after Exchange returns, so a failed call is never replayed.
  if (opensSession) Remember(std::move(call));
  return result;
}
