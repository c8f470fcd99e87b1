#pragma once
// TLS for the application server's connections. The server presents its
// certificate; the client trusts only the certificates of its CA file and
// checks that the certificate names the host (name or address) it dialled.
// Connections that stay on this machine may stay plain.
#include "RemoteStream.h"

#include <memory>
#include <string>

struct ssl_ctx_st;

// Which connections are encrypted: none, those that leave this machine, all.
enum class TTlsMode { Off, NonLoopback, All };
// "off", "non-loopback", "all" in any case; other texts raise EConvertError.
TTlsMode TlsModeFromText(const std::string& Text);
// Whether a connected socket is encrypted under Mode: by its local address.
bool TlsWanted(TTlsMode Mode, int Socket);

class TTlsServer {
public:
  // A certificate (chain) file or key file that cannot be used raises
  // EOSError naming the file and the reason.
  TTlsServer(const std::string& CertificateFile, const std::string& KeyFile);
  ~TTlsServer();
  TTlsServer(const TTlsServer&) = delete;
  TTlsServer& operator=(const TTlsServer&) = delete;

  // The handshake on an accepted socket (the socket stays the caller's).
  // A client that sends a plain message instead is told in a plain reply
  // that this server wants TLS; that and a failed handshake raise EOSError.
  std::unique_ptr<TRemoteStream> Accept(int Socket) const;

private:
  ssl_ctx_st* FContext = nullptr;
};

struct TTlsClientSettings {
  TTlsMode Mode = TTlsMode::Off;
  std::string CAFile;  // the certificates trusted for the server's
};

// The client's handshake on a connected socket (which stays the caller's).
// An untrusted certificate or one for another host raises EOleError
// saying so.
std::unique_ptr<TRemoteStream> ConnectTls(int Socket, const std::string& Host, const std::string& CAFile);
