#pragma once
// erp-host web: serves the browser app and one session process per browser
// tab over HTTP and WebSocket on a network thread of its own. The server
// never touches a control: each session's forms live in its own process.
#include <string>

struct TWebServerOptions {
  std::string Address = "127.0.0.1";
  int Port = 8052;  // 0: any free port
  // The browser app's files; empty: "web" beside erp-host, then
  // ../share/erp-host/web from there.
  std::string WebRoot;
  // How long a session waits for its tab to come back after the WebSocket
  // closed (a reload) before its process ends.
  int LingerSeconds = 10;
  // What each session process runs: erp-host with these arguments before
  // "web-session".
  std::string Program;
  std::string Module;
  std::string Config;
};

// Serves until SIGINT or SIGTERM; prints the address once it listens.
// Returns the exit status.
int RunWebServer(const TWebServerOptions& Options);
