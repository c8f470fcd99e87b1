/*
 * Serves a browser front end over HTTP and WebSocket on one io_context: app files, session
 * pictures and downloads by GET, and one WebSocket per tab that carries JSON between the browser
 * and a child process running the session. TServer keeps sessions by id, and each TSession owns
 * its child, a weak link to the connection now serving it, a linger timer, and the bookkeeping of
 * event seqs and pending paint requests. A TConnection accepts the upgrade, attaches to or creates
 * a session, forwards events while capping how many wait unanswered, and writes the child's
 * replies from an outbox one at a time. When the outbox passes its limits, queued updates are
 * dropped, a resync is asked of the child, and the next snapshot carries the highest ack the
 * dropped updates held. Reading pauses while the outbox is congested and resumes once writes drain
 * it.
 */
#include "HostWebServer.h"

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <boost/json.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <utility>

#include "BinaryFile.h"
#include "HostWebChild.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace json = boost::json;
using tcp = asio::ip::tcp;

namespace {

// Longer text frames are still read whole (up to MaxFrame) but are answered with an error instead
// of being parsed.
constexpr std::size_t MaxMessage = 64 * 1024;
// Anything longer is not worth reading to refuse it: the connection closes.
constexpr std::size_t MaxFrame = 1024 * 1024;
// Events sent on to the session and not yet answered.
constexpr std::size_t MaxEventsInFlight = 64;
// Beyond these the browser is too slow: what is queued gives way to one snapshot.
constexpr std::size_t MaxQueuedMessages = 256;
constexpr std::size_t MaxQueuedBytes = 8 * 1024 * 1024;

// 32 hex digits at 4 bits each from random_device; the id keys FSessions and is the part of every
// /paint, /glyph and /download address that picks the session.
std::string NewSessionId() {
  static std::random_device random;
  static const char digits[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id += digits[random() % 16];
  return id;
}

// Any failure (not a regular file, or an exception while reading) returns false and leaves Body as
// it was, so callers answer 404 instead of letting the exception out.
bool TryReadFileText(const std::string& Path, std::string& Body) {
  try {
    if (!std::filesystem::is_regular_file(Path)) return false;
    const std::vector<std::uint8_t> bytes = ReadBinaryFile(Path);
    Body.assign(bytes.begin(), bytes.end());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

json::object ErrorMessage(const std::string& Text) { return {{"type", "error"}, {"message", Text}}; }

class TConnection;

// One browser tab's session: its process and the connection it has now.
struct TSession {
  std::string Id;
  // Started in Attach; its text and binary frames reach OnFrame and its end reaches End.
  std::shared_ptr<TWebChild> Child;
  // Weak so neither side keeps the other alive; Detach compares it with the closing connection to
  // tell whether that one is still current.
  std::weak_ptr<TConnection> Connection;
  // Set by Detach; destroying it (Attach resets it) cancels the wait, so its handler sees an error
  // and leaves the child running.
  std::unique_ptr<asio::steady_timer> Linger;
  // Acknowledge pops from the front, so this relies on seqs being pushed in rising order.
  std::deque<long long> InFlight;  // seqs of events not yet acknowledged
  std::vector<long long> Refused;  // seqs of events refused here, not yet acknowledged
  // Filled from the child's "download" messages; Route looks up the file id from the address.
  std::map<std::string, std::string> Downloads;  // file id -> path
  // Paint requests waiting for their picture, by request number.
  std::map<long long, std::function<void(std::string)>> Paints;
  // Starts at 1, so no request number ever equals the -1 that PngRequest holds when nothing is
  // expected.
  long long NextRequest = 1;
  // Set by a "png" text frame and cleared by the binary frame that follows; a binary frame with no
  // header before it looks up -1, finds nothing and is dropped.
  long long PngRequest = -1;  // the request the next binary frame answers

  // The session has done everything up to Ack: answers the ack to send on,
  // which also covers the events refused here before the oldest still
  // waiting (the browser waits for an ack of every event it sent).
  long long Acknowledge(long long Ack) {
    while (!InFlight.empty() && InFlight.front() <= Ack) InFlight.pop_front();
    // Example: InFlight {5,7}, Refused {6,9}, Ack 5: InFlight becomes {7}, oldest is 7, 6 is
    // removed and Ack rises to 6, while 9 stays until 7 is acknowledged.
    const long long oldest = InFlight.empty() ? std::numeric_limits<long long>::max() : InFlight.front();
    std::erase_if(Refused, [&](long long Seq) {
      if (Seq >= oldest) return false;
      Ack = std::max(Ack, Seq);
      return true;
    });
    return Ack;
  }
};

class TServer;

// Each pending async handler captures shared_from_this, which keeps the connection alive; Start
// must run after it is owned by a shared_ptr.
class TConnection : public std::enable_shared_from_this<TConnection> {
public:
  TConnection(TServer& Server, websocket::stream<beast::tcp_stream> Socket)
      : FServer(Server), FSocket(std::move(Socket)) {}
  void Start(http::request<http::string_body> Request);
  // Queues a message for the browser; never waits for it.
  void Post(std::string Text);
  // Queues an update, which acknowledges Ack (-1: none). When the browser
  // falls behind, the updates waiting give way to a snapshot.
  void PostUpdate(std::string Text, long long Ack);
  // A snapshot that stands in for dropped updates acknowledges what they did:
  // their highest ack, -1 when none was dropped.
  long long TakeDroppedAck();
  // Sends a going-away close; the pending read then fails and runs Detach.
  void Close();

private:
  // Ack is what an update acknowledges; Update marks the only messages DropUpdates may discard.
  struct TOutgoing {
    std::string Text;
    long long Ack = -1;
    bool Update = false;
  };
  void Read();
  void OnMessage(const std::string& Text);
  void Queue(TOutgoing Message);
  void DropUpdates();
  bool Congested() const;
  void WriteNext();

  TServer& FServer;
  websocket::stream<beast::tcp_stream> FSocket;
  beast::flat_buffer FBuffer;
  // While FWriting is true the front is the message being written and stays in place until its
  // write completes; FQueuedBytes counts it too.
  std::deque<TOutgoing> FOutbox;
  std::size_t FQueuedBytes = 0;
  bool FWriting = false;
  // Updates were dropped: later ones would build on what the browser never got.
  bool FSnapshotDue = false;
  // The highest ack among updates dropped or skipped since the last snapshot, handed on by
  // TakeDroppedAck.
  long long FDroppedAck = -1;
  // The browser reads nothing while it sends on: its messages wait in the
  // network until the answers to the earlier ones are written.
  bool FReadPaused = false;
  // Null until Attach succeeds, and reset when the read fails.
  std::shared_ptr<TSession> FSession;
};

// All handlers run on the single thread that runs the io_context, so the maps here are used
// without locks.
class TServer {
public:
  TServer(asio::io_context& Io, const TWebServerOptions& Options) : FIo(Io), FOptions(Options) {}

  std::shared_ptr<TSession> Attach(const std::string& Id, const std::shared_ptr<TConnection>& Connection);
  void Detach(const std::shared_ptr<TSession>& Session, const TConnection* Connection);
  void Forward(TSession& Session, const json::object& Message) { Session.Child->Send(json::serialize(Message)); }
  void Serve(tcp::socket Socket);
  void StopAll();
  const TWebServerOptions& Options() const { return FOptions; }
  std::string WebRoot() const;

private:
  void OnFrame(const std::shared_ptr<TSession>& Session, char Kind, std::string Body);
  void End(const std::string& Id);
  void HandleHttp(std::shared_ptr<beast::tcp_stream> Stream, std::shared_ptr<beast::flat_buffer> Buffer,
                  std::shared_ptr<http::request<http::string_body>> Request);
  void Respond(std::shared_ptr<beast::tcp_stream> Stream, std::shared_ptr<beast::flat_buffer> Buffer,
               http::response<http::string_body> Response);
  void Route(const http::request<http::string_body>& Request,
             std::function<void(http::response<http::string_body>)> Reply);

  asio::io_context& FIo;
  TWebServerOptions FOptions;
  // Entries leave only in End and StopAll.
  std::map<std::string, std::shared_ptr<TSession>> FSessions;
};

// ------------------------------------------------------------ connection

void TConnection::Start(http::request<http::string_body> Request) {
  // A longer frame fails the read, which ends the connection through the error path in Read.
  FSocket.read_message_max(MaxFrame);
  // Beast's suggested server timeouts, which end the read when the peer stops answering.
  FSocket.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
  FSocket.async_accept(Request, [self = shared_from_this(), Request](beast::error_code Error) {
    if (Error) return;
    std::string id;
    const std::string target(Request.target());
    // Example: "/ws?session=ab12&x=1" gives "ab12"; with no parameter the id is empty, which
    // matches no 32-digit key, so Attach starts a new session.
    if (const auto at = target.find("session="); at != std::string::npos) {
      id = target.substr(at + 8);
      id = id.substr(0, id.find('&'));
    }
    self->FSession = self->FServer.Attach(id, self);
    // Attach could not start a child: the error is posted and no read is started.
    if (!self->FSession) {
      self->Post(json::serialize(ErrorMessage("the session could not start")));
      return;
    }
    self->Read();
  });
}

void TConnection::Read() {
  FSocket.async_read(FBuffer, [self = shared_from_this()](beast::error_code Error, std::size_t) {
    if (Error) {
      if (self->FSession) self->FServer.Detach(self->FSession, self.get());
      self->FSession.reset();
      return;
    }
    // Copy the frame, then empty the buffer so the next read starts clean.
    const std::string text = beast::buffers_to_string(self->FBuffer.data());
    self->FBuffer.consume(self->FBuffer.size());
    if (!self->FSocket.got_text()) self->Post(json::serialize(ErrorMessage("messages are JSON text")));
    else self->OnMessage(text);
    // A browser that does not read its answers stops being read; WriteNext resumes reading once
    // the outbox is under the limits.
    if (self->Congested()) self->FReadPaused = true;
    else self->Read();
  });
}

// Each check that fails posts an error and drops the message; FSession is set here because Read
// starts only after Attach succeeded.
void TConnection::OnMessage(const std::string& Text) {
  if (Text.size() > MaxMessage) return Post(json::serialize(ErrorMessage("the message is over 64 KiB")));
  boost::system::error_code error;
  json::value parsed = json::parse(Text, error);
  if (error || !parsed.is_object()) return Post(json::serialize(ErrorMessage("malformed message")));
  const json::object& message = parsed.as_object();
  const json::value* type = message.if_contains("type");
  if (!type || !type->is_string()) return Post(json::serialize(ErrorMessage("the message has no type")));
  // Answered here without the child.
  if (*type == "ping") return Post(R"({"type":"pong"})");
  if (*type == "resync") return FServer.Forward(*FSession, {{"type", "resync"}});
  if (*type != "event") return Post(json::serialize(ErrorMessage("unknown message type")));
  const json::value* seq = message.if_contains("seq");
  if (!seq || !seq->is_int64()) return Post(json::serialize(ErrorMessage("the event has no \"seq\"")));
  // The refused seq is kept so a later ack can cover it: the browser waits for an ack of every
  // event, refused or not.
  if (FSession->InFlight.size() >= MaxEventsInFlight) {
    FSession->Refused.push_back(seq->as_int64());
    return Post(json::serialize(ErrorMessage("too many events waiting; this one was dropped")));
  }
  FSession->InFlight.push_back(seq->as_int64());
  FServer.Forward(*FSession, message);
}

// Plain messages are never Update, so DropUpdates keeps them.
void TConnection::Post(std::string Text) { Queue({std::move(Text)}); }

void TConnection::PostUpdate(std::string Text, long long Ack) {
  // While a snapshot is due, an update would build on state the browser never received: only its
  // ack is kept, for the snapshot to carry.
  if (FSnapshotDue) {
    FDroppedAck = std::max(FDroppedAck, Ack);
    return;
  }
  Queue({std::move(Text), Ack, true});
}

// Called when a snapshot goes out; clearing FSnapshotDue lets later updates queue again.
long long TConnection::TakeDroppedAck() {
  FSnapshotDue = false;
  return std::exchange(FDroppedAck, -1);
}

// The new message is counted and queued before the congestion check, so it may be dropped at once
// if it is an update.
void TConnection::Queue(TOutgoing Message) {
  FQueuedBytes += Message.Text.size();
  FOutbox.push_back(std::move(Message));
  if (Congested()) DropUpdates();
  if (!FWriting) WriteNext();
}

// The browser is behind: the updates waiting (not the one being written) give
// way to one snapshot. Pongs, errors, downloads and snapshots all stay: the
// browser waits for them and nothing else stands in for them.
void TConnection::DropUpdates() {
  // The front is skipped while written, since async_write still uses its text.
  const auto first = FOutbox.begin() + (FWriting ? 1 : 0);
  // Example: [U1 (writing), U2, P, U3] partitions the tail to [P, U2, U3]; U2 and U3 are erased,
  // FDroppedAck takes their highest ack, and U1 and P remain in order.
  const auto kept = std::stable_partition(first, FOutbox.end(), [](const TOutgoing& M) { return !M.Update; });
  // Only non-updates are queued, so nothing can be dropped and no resync is asked.
  if (kept == FOutbox.end()) return;
  for (auto at = kept; at != FOutbox.end(); ++at) {
    FQueuedBytes -= at->Text.size();
    FDroppedAck = std::max(FDroppedAck, at->Ack);
  }
  FOutbox.erase(kept, FOutbox.end());
  // Only the first drop before a snapshot asks for a resync; later drops just raise FDroppedAck.
  if (!FSnapshotDue && FSession) FServer.Forward(*FSession, {{"type", "resync"}});
  FSnapshotDue = true;
}

// Over 256 messages or over 8 MiB queued.
bool TConnection::Congested() const { return FOutbox.size() > MaxQueuedMessages || FQueuedBytes > MaxQueuedBytes; }

void TConnection::WriteNext() {
  if (FOutbox.empty()) {
    FWriting = false;
    return;
  }
  FWriting = true;
  // Every outgoing frame is text.
  FSocket.text(true);
  FSocket.async_write(asio::buffer(FOutbox.front().Text), [self = shared_from_this()](beast::error_code Error, std::size_t) {
    // Popped only after the write completes, whether or not it failed.
    self->FQueuedBytes -= self->FOutbox.front().Text.size();
    self->FOutbox.pop_front();
    if (Error) {
      // After a write error nothing more is sent; the queue is emptied and its bytes cleared.
      self->FOutbox.clear();
      self->FQueuedBytes = 0;
      self->FWriting = false;
      // No read is waiting to notice the broken connection: let the session go now.
      if (self->FReadPaused && self->FSession) self->FServer.Detach(self->FSession, self.get());
      return;
    }
    // Writes have drained the outbox under the limits, so the read paused in Read starts again.
    if (self->FReadPaused && !self->Congested()) {
      self->FReadPaused = false;
      self->Read();
    }
    self->WriteNext();
  });
}

void TConnection::Close() {
  FSocket.async_close(websocket::close_code::going_away, [self = shared_from_this()](beast::error_code) {});
}

// ---------------------------------------------------------------- server

std::shared_ptr<TSession> TServer::Attach(const std::string& Id, const std::shared_ptr<TConnection>& Connection) {
  // A known id is a reconnect: the session and its child are reused.
  auto found = FSessions.find(Id);
  std::shared_ptr<TSession> session;
  if (found != FSessions.end()) {
    session = found->second;
    // The old connection's later Detach finds a different Connection and leaves the session alone.
    if (auto previous = session->Connection.lock()) previous->Close();
    session->Linger.reset();
    // Seqs from the old connection are forgotten; they will not be acknowledged on the new one.
    session->InFlight.clear();
    session->Refused.clear();
  } else {
    session = std::make_shared<TSession>();
    // An unknown id, empty included, gets a fresh id instead of the one the browser sent.
    session->Id = NewSessionId();
    try {
      session->Child = TWebChild::Start(FIo, FOptions.Program,
                                        {"--module", FOptions.Module, "--config", FOptions.Config, "web-session",
                                         session->Id});
    } catch (const std::exception& E) {
      std::cerr << "erp-host: " << E.what() << '\n';
      // Nothing is stored; the caller posts the error.
      return nullptr;
    }
    FSessions[session->Id] = session;
    // The frame callback holds the session; the end callback holds only its id, so End finds
    // nothing once the entry is gone.
    session->Child->Listen([this, session](char Kind, std::string Body) { OnFrame(session, Kind, std::move(Body)); },
                           [this, id = session->Id] { End(id); });
  }
  session->Connection = Connection;
  // The browser learns the id to put in "session=" when it reconnects.
  Connection->Post(json::serialize(json::object{{"type", "hello"}, {"session", session->Id}}));
  // The new connection has seen nothing, so the child is asked for a full snapshot.
  if (found != FSessions.end()) Forward(*session, {{"type", "resync"}});
  return session;
}

void TServer::Detach(const std::shared_ptr<TSession>& Session, const TConnection* Connection) {
  // A connection that was replaced leaves the session to its successor.
  if (Session->Connection.lock().get() != Connection) return;
  Session->Connection.reset();
  // After LingerSeconds with no new connection the child is stopped.
  Session->Linger = std::make_unique<asio::steady_timer>(FIo, std::chrono::seconds(FOptions.LingerSeconds));
  Session->Linger->async_wait([this, Session](beast::error_code Error) {
    // Error is set when Attach destroyed the timer; the expired check also covers a reconnect that
    // came just in time.
    if (!Error && Session->Connection.expired()) Session->Child->Stop();
  });
}

void TServer::End(const std::string& Id) {
  const auto found = FSessions.find(Id);
  if (found == FSessions.end()) return;
  const std::shared_ptr<TSession> session = found->second;
  // The local shared_ptr keeps the session alive after its entry is erased.
  FSessions.erase(found);
  // An empty picture makes each waiting paint request answer 404.
  for (auto& [request, reply] : session->Paints) reply("");
  session->Paints.clear();
  if (auto connection = session->Connection.lock()) {
    connection->Post(json::serialize(ErrorMessage("the session has ended")));
    connection->Close();
  }
}

void TServer::OnFrame(const std::shared_ptr<TSession>& Session, char Kind, std::string Body) {
  // A binary frame is the picture for the request named by the last "png" frame.
  if (Kind == WebBinaryFrame) {
    const auto waiting = Session->Paints.find(Session->PngRequest);
    Session->PngRequest = -1;
    if (waiting == Session->Paints.end()) return;
    auto reply = std::move(waiting->second);
    Session->Paints.erase(waiting);
    return reply(std::move(Body));
  }
  boost::system::error_code error;
  json::value parsed = json::parse(Body, error);
  if (error || !parsed.is_object()) return;
  json::object& message = parsed.as_object();
  // A missing type makes it null, and such a message falls through to the plain Post at the end.
  const json::value type = message["type"];
  if (type == "png") {
    const json::value& request = message["req"];
    Session->PngRequest = request.is_int64() ? request.as_int64() : -1;
    return;
  }
  if (type == "download") {
    // The path stays here: the browser only learns the address.
    Session->Downloads[json::value_to<std::string>(message["file"])] = json::value_to<std::string>(message["path"]);
    message.erase("path");
    message.erase("file");
  }
  long long acked = -1;
  // The ack is rewritten to also cover refused seqs, as traced in Acknowledge.
  if (const json::value* ack = message.if_contains("ack"); ack && ack->is_int64()) {
    acked = Session->Acknowledge(ack->as_int64());
    message["ack"] = acked;
  }
  const auto connection = Session->Connection.lock();
  // No connection: the message is lost, but the acks above are already counted.
  if (!connection) return;
  if (type == "update") return connection->PostUpdate(json::serialize(message), acked);
  if (type == "snapshot")
    if (const long long dropped = connection->TakeDroppedAck(); dropped > acked) message["ack"] = dropped;
  connection->Post(json::serialize(message));
}

void TServer::StopAll() {
  for (auto& [id, session] : FSessions) {
    if (auto connection = session->Connection.lock()) connection->Close();
    session->Child->Stop();
  }
  FSessions.clear();
}

// The option wins; else "web" beside the program, else the shared web folder one level up; if
// neither exists the first path is returned anyway.
std::string TServer::WebRoot() const {
  if (!FOptions.WebRoot.empty()) return FOptions.WebRoot;
  const std::filesystem::path program = std::filesystem::path(FOptions.Program).parent_path();
  for (const auto& candidate : {program / "web", program / ".." / "share" / "erp-host" / "web"})
    if (std::filesystem::is_directory(candidate)) return candidate.string();
  return (program / "web").string();
}

std::string ContentType(const std::string& Path) {
  static const std::map<std::string, std::string> types{
      {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},   {".png", "image/png"},
      {".svg", "image/svg+xml"},             {".json", "application/json"},
      {".ico", "image/x-icon"},              {".woff2", "font/woff2"}};
  // The extension match is case-sensitive; anything not listed is sent as octet-stream.
  const auto found = types.find(std::filesystem::path(Path).extension().string());
  return found == types.end() ? "application/octet-stream" : found->second;
}

// A file name inside the app folder: letters, digits and ._- in plain
// names, "/" between them, nothing that climbs out.
bool SafeRelativePath(const std::string& Path) {
  // Any "..", even inside a name such as "a..b", is refused, as is a leading "/".
  if (Path.empty() || Path.front() == '/' || Path.find("..") != std::string::npos) return false;
  for (char c : Path)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' || c == '/')) return false;
  return true;
}

http::response<http::string_body> Plain(http::status Status, const std::string& Text, unsigned Version) {
  http::response<http::string_body> response{Status, Version};
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  // prepare_payload sets the Content-Length for the body with its added newline.
  response.body() = Text + "\n";
  response.prepare_payload();
  return response;
}

http::response<http::string_body> Content(const std::string& Body, const std::string& Type, unsigned Version) {
  http::response<http::string_body> response{http::status::ok, Version};
  response.set(http::field::content_type, Type);
  // no-store makes the browser fetch again each time.
  response.set(http::field::cache_control, "no-store");
  response.body() = Body;
  response.prepare_payload();
  return response;
}

// The parts of a path after a prefix: "/paint/a/b.png" -> {"a", "b.png"}.
std::vector<std::string> PathParts(std::string_view Path) {
  std::vector<std::string> parts;
  // Example: "/paint/s/3.png" gives "", "paint", "s", "3.png"; the <= also records a last empty
  // part, so "/a/" gives "", "a", "".
  for (std::size_t at = 0; at <= Path.size();) {
    const std::size_t end = std::min(Path.find('/', at), Path.size());
    parts.emplace_back(Path.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

void TServer::Route(const http::request<http::string_body>& Request,
                    std::function<void(http::response<http::string_body>)> Reply) {
  const unsigned version = Request.version();
  if (Request.method() != http::verb::get) return Reply(Plain(http::status::method_not_allowed, "GET only", version));
  std::string path(Request.target());
  // The query is dropped before matching.
  path = path.substr(0, path.find('?'));
  if (path == "/") path = "/app/index.html";
  if (path.rfind("/app/", 0) == 0) {
    // The file name after "/app/", checked by SafeRelativePath before any read.
    const std::string file = path.substr(5);
    std::string body;
    if (!SafeRelativePath(file) || !TryReadFileText(WebRoot() + "/" + file, body))
      return Reply(Plain(http::status::not_found, "no such file", version));
    return Reply(Content(body, ContentType(file), version));
  }
  const std::vector<std::string> parts = PathParts(path);  // "", kind, session, item...
  // parts[2] is the session id; shorter paths name no session.
  const auto session = parts.size() >= 4 ? FSessions.find(parts[2]) : FSessions.end();
  if (session == FSessions.end()) return Reply(Plain(http::status::not_found, "no such session or address", version));
  // Pictures are the session's to paint: /paint/<sid>/<id>.png, /glyph/<sid>/<list>/<index>.png.
  const bool paint = parts[1] == "paint" && parts.size() == 4, glyph = parts[1] == "glyph" && parts.size() == 5;
  if ((paint || glyph) && parts.back().ends_with(".png")) {
    json::object ask{{"type", parts[1]}};
    try {
      std::size_t used = 0;
      // used counts the characters stoi parsed; with the check below, "12.png" passes (2 + 4 = 6)
      // and "12x.png" fails.
      ask[paint ? "id" : "index"] = std::stoi(parts.back(), &used);
      if (glyph) ask["list"] = std::stoi(parts[3]);
      if (used + 4 != parts.back().size()) throw std::invalid_argument("not a number");
    } catch (const std::exception&) {
      return Reply(Plain(http::status::not_found, "no such picture", version));
    }
    // The reply waits in Paints until OnFrame gets the picture or End answers it empty; Reply
    // holds the HTTP stream until then.
    const long long request = session->second->NextRequest++;
    session->second->Paints[request] = [Reply, version](std::string Png) {
      Reply(Png.empty() ? Plain(http::status::not_found, "no such picture", version)
                        : Content(Png, "image/png", version));
    };
    ask["req"] = request;
    return Forward(*session->second, ask);
  }
  if (parts[1] == "download" && parts.size() == 4) {
    const auto file = session->second->Downloads.find(parts[3]);
    std::string body;
    if (file == session->second->Downloads.end() || !TryReadFileText(file->second, body))
      return Reply(Plain(http::status::not_found, "no such file", version));
    auto response = Content(body, "application/octet-stream", version);
    response.set(http::field::content_disposition,
                 "attachment; filename=\"" + std::filesystem::path(file->second).filename().string() + "\"");
    return Reply(std::move(response));
  }
  Reply(Plain(http::status::not_found, "no such address", version));
}

void TServer::Serve(tcp::socket Socket) {
  auto stream = std::make_shared<beast::tcp_stream>(std::move(Socket));
  auto buffer = std::make_shared<beast::flat_buffer>();
  auto request = std::make_shared<http::request<http::string_body>>();
  // A client must send its request within 60 seconds or the read fails and the stream is dropped.
  stream->expires_after(std::chrono::seconds(60));
  http::async_read(*stream, *buffer, *request, [this, stream, buffer, request](beast::error_code Error, std::size_t) {
    if (!Error) HandleHttp(stream, buffer, request);
  });
}

void TServer::HandleHttp(std::shared_ptr<beast::tcp_stream> Stream, std::shared_ptr<beast::flat_buffer> Buffer,
                         std::shared_ptr<http::request<http::string_body>> Request) {
  std::string path(Request->target());
  if (websocket::is_upgrade(*Request) && path.rfind("/ws", 0) == 0) {
    // The WebSocket sets its own timeouts in Start, so the HTTP deadline is lifted.
    Stream->expires_never();
    auto connection =
        std::make_shared<TConnection>(*this, websocket::stream<beast::tcp_stream>(std::move(*Stream)));
    return connection->Start(std::move(*Request));
  }
  Route(*Request, [this, Stream, Buffer](http::response<http::string_body> Response) {
    Respond(Stream, Buffer, std::move(Response));
  });
}

void TServer::Respond(std::shared_ptr<beast::tcp_stream> Stream, std::shared_ptr<beast::flat_buffer> Buffer,
                      http::response<http::string_body> Response) {
  // Held in a shared_ptr because async_write uses it until the handler runs.
  auto response = std::make_shared<http::response<http::string_body>>(std::move(Response));
  http::async_write(*Stream, *response, [this, Stream, Buffer, response](beast::error_code Error, std::size_t) {
    if (Error) return;
    // Keep-alive: the next request on the same connection.
    auto request = std::make_shared<http::request<http::string_body>>();
    Stream->expires_after(std::chrono::seconds(60));
    http::async_read(*Stream, *Buffer, *request, [this, Stream, Buffer, request](beast::error_code E, std::size_t) {
      if (!E) HandleHttp(Stream, Buffer, request);
    });
  });
}

void Accept(tcp::acceptor& Acceptor, TServer& Server) {
  // Each accepted socket re-arms the accept; an error, such as the acceptor being closed, stops
  // the loop.
  Acceptor.async_accept([&Acceptor, &Server](beast::error_code Error, tcp::socket Socket) {
    if (Error) return;
    Server.Serve(std::move(Socket));
    Accept(Acceptor, Server);
  });
}

}  // namespace

int RunWebServer(const TWebServerOptions& Options) {
  asio::io_context io;
  TServer server(io, Options);
  tcp::acceptor acceptor(io);
  try {
    const tcp::endpoint endpoint(asio::ip::make_address(Options.Address), static_cast<unsigned short>(Options.Port));
    acceptor.open(endpoint.protocol());
    // Lets a restart bind the port again at once.
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen();
  } catch (const std::exception& E) {
    std::cerr << "erp-host: cannot listen on " << Options.Address << " port " << Options.Port << ": " << E.what()
              << '\n';
    return 1;
  }
  const tcp::endpoint bound = acceptor.local_endpoint();
  // IPv6 addresses are bracketed so the printed URL can be used as is.
  const std::string host = bound.address().is_v6() ? "[" + bound.address().to_string() + "]" : bound.address().to_string();
  std::cout << "erp-host: serving http://" << host << ":" << bound.port() << "/ (no login: anyone who reaches "
            << "this address works as the configured user)" << std::endl;
  Accept(acceptor, server);
  asio::signal_set signals(io, SIGINT, SIGTERM);
  // Closing the acceptor ends the accept loop, StopAll closes sockets and stops children, and
  // io.stop ends run so the join returns.
  signals.async_wait([&](beast::error_code, int) {
    acceptor.close();
    server.StopAll();
    io.stop();
  });
  // The network runs on a thread of its own; this one only waits for it.
  std::thread network([&io] { io.run(); });
  network.join();
  return 0;
}
