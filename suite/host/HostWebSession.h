#pragma once
// One browser tab's session, in a process of its own: the module's forms
// live here on the one UI thread, and the server talks to it over a socket
// in frames. Browser events are queued as messages and done when the queue
// reaches them; after each round the browser gets what changed. Inside a
// modal loop the session is the modal driver: it waits for the browser's
// answer. Files the module opens (an export) become downloads.
#include <boost/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "HostWebFrames.h"
#include "HostWebMirror.h"
#include "MessageQueue.h"
#include "ModalDriver.h"
#include "Shell.h"

class TWebSession : public TModalDriver, public TShell, public TWindowTarget {
public:
  // Socket: this process's end of the server's socket pair.
  TWebSession(int Socket, std::string Session);
  ~TWebSession() override;
  TWebSession(const TWebSession&) = delete;
  TWebSession& operator=(const TWebSession&) = delete;

  // Serves the browser until the server closes the socket.
  void Run();
  // Tells the browser something went wrong outside of an event.
  void SendError(const std::string& Message);

  bool Act(TCustomForm& Form, int Round) override;
  bool OpenDocument(const std::string& FileName) override;
  bool ShowProperties(const std::string& FileName) override;
  void DispatchWindowMessage(TMessage& Message) override;

private:
  // Sends what changed, then waits for the server and queues what it says;
  // false once the server has gone.
  bool Serve();
  void Handle(const boost::json::object& Message);
  void QueueEvent(boost::json::object Event);
  void Send(const boost::json::object& Message);
  void SendFrame(char Kind, std::string_view Body);
  bool ReadSome();

  int FSocket;
  std::string FSession;
  std::unique_ptr<TWebMirror> FMirror;
  TWebFrameReader FReader;
  HWND FWindow = 0;
  std::deque<boost::json::object> FEvents;
  bool FClosed = false;
  bool FSnapshotWanted = true;
  std::int64_t FAck = -1;  // highest seq done since the last update; -1 none
  int FDownloads = 0;
  TShell* FPreviousShell = nullptr;
  TModalDriverScope FDriverScope;
};
