#pragma once
// The server's side of one session process: starts erp-host web-session
// with one end of a socket pair, sends it frames without ever blocking the
// network thread, hands each frame it sends back to a callback, and ends it
// (closing its socket, then killing it when it does not leave) and reaps it.
#include <sys/types.h>

#include <boost/asio.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HostWebFrames.h"

class TWebChild : public std::enable_shared_from_this<TWebChild> {
public:
  using TFrameHandler = std::function<void(char Kind, std::string Body)>;

  // Starts Program with Arguments; the process finds its socket as file
  // descriptor 3. EWebFrameError when it cannot be started.
  static std::shared_ptr<TWebChild> Start(boost::asio::io_context& Io, const std::string& Program,
                                          const std::vector<std::string>& Arguments);
  TWebChild(boost::asio::io_context& Io, pid_t Pid, int Socket);
  ~TWebChild();

  // Reads until the process closes its end; OnFrame for each frame, OnEnd
  // once at the end.
  void Listen(TFrameHandler OnFrame, std::function<void()> OnEnd);
  void Send(std::string_view Json);
  // Closes the socket; the process then ends by itself, or is killed.
  void Stop();
  pid_t Pid() const { return FPid; }

private:
  void WriteNext();
  void Reap(int Tries);

  boost::asio::local::stream_protocol::socket FSocket;
  boost::asio::steady_timer FReaper;
  pid_t FPid;
  bool FReaped = false;
  TWebFrameReader FReader;
  std::deque<std::string> FOutbox;
  bool FWriting = false;
  std::array<char, 65536> FBuffer{};
};
