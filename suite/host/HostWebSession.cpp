/*
 * Runs one browser tab's session on the UI thread: Run alternates the message loop with Serve,
 * which sends a snapshot or the mirror's changes and then blocks on the socket until a frame
 * queues an event or asks for a resync. Each queued event posts WM_WEBEVENT to the session's own
 * window, so DispatchWindowMessage applies events in message order, and the highest seq done goes
 * out as "ack" on the next snapshot or update. Inside a modal loop Act calls Serve, so the
 * browser's answer comes in the same way. A socket failure or a bad frame sets FClosed and asks
 * the application to terminate.
 */
#include "HostWebSession.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "Forms.h"
#include "HostWebEvents.h"

namespace json = boost::json;

namespace {
// Posted once per queued event; each delivery takes one event off the front of FEvents.
constexpr unsigned WM_WEBEVENT = WM_USER + 1;
}  // namespace

// FSession copies Session before FMirror takes it by move; this works because FSession is declared
// before FMirror and members initialize in declaration order.
TWebSession::TWebSession(int Socket, std::string Session)
    : FSocket(Socket), FSession(Session), FMirror(std::make_unique<TWebMirror>(std::move(Session))),
      FWindow(AllocateHWnd(this)), FDriverScope(*this) {
  FPreviousShell = SetShell(this);
}

TWebSession::~TWebSession() {
  // Puts back the shell that was current before the constructor's SetShell.
  SetShell(FPreviousShell);
  DeallocateHWnd(FWindow);
  close(FSocket);
}

// Writes the whole frame, retrying on EINTR and after short writes; any other error or a zero-byte
// write marks the session closed, and later sends are dropped.
void TWebSession::SendFrame(char Kind, std::string_view Body) {
  if (FClosed) return;
  const std::string frame = EncodeWebFrame(Kind, Body);
  for (std::size_t sent = 0; sent < frame.size();) {
    const ssize_t n = write(FSocket, frame.data() + sent, frame.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      FClosed = true;
      return;
    }
    sent += static_cast<std::size_t>(n);
  }
}

void TWebSession::Send(const json::object& Message) { SendFrame(WebJsonFrame, json::serialize(Message)); }

void TWebSession::SendError(const std::string& Message) { Send({{"type", "error"}, {"message", Message}}); }

// Blocks until the socket is readable, then reads up to 64 KiB into the frame reader; false on a
// poll or read error other than EINTR, or on end of file.
bool TWebSession::ReadSome() {
  pollfd wait{FSocket, POLLIN, 0};
  while (poll(&wait, 1, -1) < 0)
    if (errno != EINTR) return false;
  char buffer[65536];
  ssize_t n;
  while ((n = read(FSocket, buffer, sizeof buffer)) < 0)
    if (errno != EINTR) return false;
  if (n == 0) return false;
  FReader.Feed(buffer, static_cast<std::size_t>(n));
  return true;
}

bool TWebSession::Serve() {
  if (FClosed) return false;
  // A pending snapshot takes the place of this round's update; after event seq 7, for example, the
  // next round sends "ack":7 even if nothing changed, and FAck goes back to -1.
  if (FSnapshotWanted) {
    json::object snapshot = FMirror->Snapshot();
    // Events done in this round are acknowledged by the snapshot instead.
    if (FAck >= 0) snapshot["ack"] = FAck;
    Send(snapshot);
    FSnapshotWanted = false;
    FAck = -1;
  } else {
    json::object update = FMirror->Update();
    const bool empty = update["added"].as_array().empty() && update["changed"].as_array().empty() &&
                       update["removed"].as_array().empty();
    if (FAck >= 0) update["ack"] = FAck;
    if (!empty || FAck >= 0) Send(update);
    FAck = -1;
  }
  // Wait until something is queued for the UI thread (or a snapshot is due).
  while (!FClosed && FEvents.empty() && !FSnapshotWanted) {
    if (!ReadSome()) {
      FClosed = true;
      break;
    }
    char kind;
    std::string body;
    try {
      while (FReader.Next(kind, body)) {
        // Frames of any other kind are skipped.
        if (kind != WebJsonFrame) continue;
        boost::system::error_code error;
        json::value message = json::parse(body, error);
        // A malformed message gets an error reply, and the session keeps serving.
        if (error || !message.is_object()) SendError("malformed message");
        else Handle(message.as_object());
      }
    } catch (const EWebFrameError&) {
      // A frame error ends the whole session, not just the message.
      FClosed = true;
    }
  }
  if (FClosed) Application->Terminate();
  return !FClosed;
}

void TWebSession::Handle(const json::object& Message) {
  const json::value* type = Message.if_contains("type");
  if (!type || !type->is_string()) return SendError("the message has no type");
  if (*type == "event") return QueueEvent(Message);
  if (*type == "resync") {
    FSnapshotWanted = true;
    return;
  }
  if (*type == "ping") return Send({{"type", "pong"}});
  if (*type == "paint" || *type == "glyph") {
    // Asked by the server for /paint/<session>/<id>.png or /glyph/<session>/<list>/<index>.png.
    auto number = [&](const char* Name) {
      const json::value* value = Message.if_contains(Name);
      return value && value->is_int64() ? static_cast<int>(value->as_int64()) : -1;
    };
    const std::string png = *type == "paint" ? FMirror->PaintPicture(number("id"))
                                             : FMirror->GlyphPicture(number("list"), number("index"));
    // The reply echoes the request's "req", or null if it had none; the PNG follows as its own
    // binary frame. A missing or non-integer id, list or index is passed as -1.
    Send({{"type", "png"}, {"req", Message.contains("req") ? Message.at("req") : json::value(nullptr)}});
    return SendFrame(WebBinaryFrame, png);
  }
  SendError("unknown message type");
}

void TWebSession::QueueEvent(json::object Event) {
  const json::value* seq = Event.if_contains("seq");
  // The seq becomes the ack, so an event without an integer seq is refused.
  if (!seq || !seq->is_int64()) return SendError("the event has no \"seq\"");
  FEvents.push_back(std::move(Event));
  PostMessage(FWindow, WM_WEBEVENT);
}

void TWebSession::DispatchWindowMessage(TMessage& Message) {
  // Each message handles at most one event; one that arrives with the queue empty does nothing.
  if (Message.Msg != WM_WEBEVENT || FEvents.empty()) return;
  const json::object event = std::move(FEvents.front());
  FEvents.pop_front();
  // Set before the event runs, so a failing event is acked too, and the ack stays the largest seq
  // even if seqs arrive out of order.
  FAck = std::max(FAck, event.at("seq").as_int64());
  try {
    // Ids name what lives now, not what lived when the event was read.
    FMirror->Refresh();
    ApplyWebEvent(*FMirror, event);
  } catch (const EWebEventError& E) {
    // The failure goes to the browser, and the session goes on.
    SendError(E.what());
  }
}

bool TWebSession::Act(TCustomForm&, int) { return Serve(); }

void TWebSession::Run() {
  while (!FClosed) {
    Application->ProcessMessages();
    Serve();
  }
  // One last pass handles messages posted during the final Serve.
  Application->ProcessMessages();
}

bool TWebSession::OpenDocument(const std::string& FileName) {
  // Download ids count up from 1 within a session; the browser gets a URL under
  // /download/<session>/<id>, and the message also carries the file's absolute path.
  const std::string id = std::to_string(++FDownloads);
  Send({{"type", "download"},
        {"url", "/download/" + FSession + "/" + id},
        {"name", std::filesystem::path(FileName).filename().string()},
        {"file", id},
        {"path", std::filesystem::absolute(FileName).string()}});
  return true;
}

bool TWebSession::ShowProperties(const std::string& FileName) {
  Application->MessageBox(FileProperties(FileName), std::filesystem::path(FileName).filename().string());
  // Reports whether the file exists, not what the message box returned.
  return std::filesystem::exists(FileName);
}
