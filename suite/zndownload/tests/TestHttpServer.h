/*
 * Binds port 0 on loopback, so the kernel picks a free port, and reads the chosen port back with
 * getsockname. One thread accepts connections and answers them one at a time. The scripted replies
 * and the request log are shared between that thread and the test thread under one mutex. The
 * destructor shuts the listening socket down, which makes the blocked accept fail so the thread
 * can end before join.
 */
#pragma once
// A small HTTP/1.0 file server on 127.0.0.1 for the download tests. Each
// path answers from a queue of scripted replies (the last one repeats);
// a reply may be cut after some bytes of its body, the header still
// announcing the full length. Unknown paths answer 404.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

struct TTestReply {
  int Status = 200;
  std::string Body;
  // Bytes of the body sent before the connection is closed; -1 sends all.
  long CutAfter = -1;
};

class TTestHttpServer {
public:
  TTestHttpServer() {
    FListener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (FListener < 0 || ::bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(FListener, 8) != 0 || ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("test HTTP server cannot listen");
    FPort = ntohs(address.sin_port);
    // The thread starts only after FPort and FListener are set, because Serve reads the listener
    // at once.
    FThread = std::thread([this] { Serve(); });
  }
  ~TTestHttpServer() {
    ::shutdown(FListener, SHUT_RDWR);
    ::close(FListener);
    FThread.join();
  }
  TTestHttpServer(const TTestHttpServer&) = delete;
  TTestHttpServer& operator=(const TTestHttpServer&) = delete;

  // "http://127.0.0.1:<port>/"
  std::string URL() const { return "http://127.0.0.1:" + std::to_string(FPort) + "/"; }
  int Port() const { return FPort; }

  // Replaces the whole queue for Path. An empty vector makes the path answer 404, as NextReply
  // treats an empty queue like an unknown path.
  void Reply(const std::string& Path, std::vector<TTestReply> Replies) {
    std::lock_guard lock(FMutex);
    FReplies[Path] = std::move(Replies);
  }
  void Serve(const std::string& Path, const std::string& Body) { Reply(Path, {{200, Body}}); }
  // The request paths in arrival order.
  std::vector<std::string> Requests() const {
    std::lock_guard lock(FMutex);
    return FRequests;
  }

private:
  void Serve() {
    for (;;) {
      const int client = ::accept(FListener, nullptr, nullptr);
      if (client < 0) return;
      Answer(client);
      ::close(client);
    }
  }

  void Answer(int Client) {
    std::string request;
    char buffer[4096];
    // Reads only up to the end of the headers, since request bodies are never used. A client that
    // closes early gets no answer.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = ::recv(Client, buffer, sizeof buffer, 0);
      if (got <= 0) return;
      request.append(buffer, static_cast<std::size_t>(got));
    }
    // The path is the text between the first two spaces of the request line, as sent, so
    // percent-encoding is kept. For example, "GET /a%20b.zip HTTP/1.1" gives "/a%20b.zip".
    const std::size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    const TTestReply reply = NextReply(path);
    std::string body = reply.Body;
    // Content-Length is taken before the cut, so a cut reply still announces the full size and the
    // client sees a short body. A status below 400 is labelled "OK" and any other "Not Found".
    std::string head = "HTTP/1.0 " + std::to_string(reply.Status) + (reply.Status < 400 ? " OK" : " Not Found") +
                       "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    if (reply.CutAfter >= 0) body.resize(static_cast<std::size_t>(reply.CutAfter));
    Send(Client, head + body);
  }

  TTestReply NextReply(const std::string& Path) {
    std::lock_guard lock(FMutex);
    // Every request is logged, including those to unknown paths.
    FRequests.push_back(Path);
    auto found = FReplies.find(Path);
    if (found == FReplies.end() || found->second.empty()) return {404, "not found"};
    TTestReply reply = found->second.front();
    // Only the front reply is dropped, and only while others follow it, so the last reply repeats.
    // For example, {404, 404, 200} answers 404, 404, 200, 200 and so on.
    if (found->second.size() > 1) found->second.erase(found->second.begin());
    return reply;
  }

  static void Send(int Client, const std::string& Data) {
    for (std::size_t sent = 0; sent < Data.size();) {
      // MSG_NOSIGNAL turns a write to a client that already closed into an error return instead of
      // SIGPIPE; partial sends loop until all bytes are out.
      const ssize_t n = ::send(Client, Data.data() + sent, Data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

  int FListener = -1;
  int FPort = 0;
  std::thread FThread;
  mutable std::mutex FMutex;
  std::map<std::string, std::vector<TTestReply>> FReplies;
  std::vector<std::string> FRequests;
};
