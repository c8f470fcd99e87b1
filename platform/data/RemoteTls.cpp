/*
 * TLS for already connected sockets, used by both the application server and its clients. NewSsl
 * gives each SSL object a BIO of its own that reads and writes the socket directly, so writes
 * carry MSG_NOSIGNAL; TTlsStream then wraps that object as a TRemoteStream and frees it when
 * destroyed. The server side peeks at the first byte to tell a TLS client from a plain one and
 * answers the plain one in the plain protocol. The client side checks the server's certificate
 * against one CA file and the name it dialled. TlsWanted decides for each connection whether TLS
 * applies.
 */
#include "RemoteTls.h"

#include "RemoteProtocol.h"
#include "StrUtils.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// What OpenSSL last said, or the given text when it said nothing.
std::string TlsErrorText(const char* otherwise) {
  std::string text;
  // Drains the whole OpenSSL error queue so nothing is left for a later call; the last entry wins,
  // with its bare reason preferred over the formatted line.
  for (unsigned long code; (code = ERR_get_error()) != 0;) {
    char line[256];
    ERR_error_string_n(code, line, sizeof line);
    const char* reason = ERR_reason_error_string(code);
    text = reason ? reason : line;
  }
  return text.empty() ? otherwise : text;
}

// The socket under TLS, written with MSG_NOSIGNAL: a peer that hung up
// fails the write instead of raising SIGPIPE in the whole process.
int SocketOf(BIO* bio) { return static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(bio))); }

int BioWrite(BIO* bio, const char* data, int size) {
  BIO_clear_retry_flags(bio);
  for (;;) {
    const ssize_t n = send(SocketOf(bio), data, static_cast<std::size_t>(size), MSG_NOSIGNAL);
    // Only an interrupted call is retried; any other result, -1 with errno included, goes back to
    // OpenSSL unchanged.
    if (n >= 0 || errno != EINTR) return static_cast<int>(n);
  }
}

int BioRead(BIO* bio, char* data, int size) {
  BIO_clear_retry_flags(bio);
  for (;;) {
    const ssize_t n = recv(SocketOf(bio), data, static_cast<std::size_t>(size), 0);
    if (n >= 0 || errno != EINTR) return static_cast<int>(n);
  }
}

// Nothing is buffered here, so a flush succeeds at once; every other control answers 0.
long BioControl(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

int BioCreate(BIO* bio) {
  BIO_set_init(bio, 1);
  return 1;
}

const BIO_METHOD* SocketMethod() {
  // One method table for the process, built on first use; a static local is initialised once even
  // when several threads call at the same moment.
  static BIO_METHOD* const method = [] {
    BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "appserver socket");
    BIO_meth_set_write(m, BioWrite);
    BIO_meth_set_read(m, BioRead);
    BIO_meth_set_ctrl(m, BioControl);
    BIO_meth_set_create(m, BioCreate);
    return m;
  }();
  return method;
}

SSL* NewSsl(SSL_CTX* context, int socket) {
  SSL* ssl = SSL_new(context);
  BIO* bio = ssl ? BIO_new(SocketMethod()) : nullptr;
  // SSL_free accepts null, so this one branch covers a failure of either allocation.
  if (!bio) {
    SSL_free(ssl);
    throw EOSError("Cannot set up TLS: " + TlsErrorText("out of memory"));
  }
  // The socket number travels in the BIO's data pointer itself and SocketOf casts it back; one BIO
  // serves both directions, and from here the SSL object owns it.
  BIO_set_data(bio, reinterpret_cast<void*>(static_cast<std::intptr_t>(socket)));
  SSL_set_bio(ssl, bio, bio);
  return ssl;
}

class TTlsStream final : public TRemoteStream {
public:
  TTlsStream(int socket, SSL* ssl) : TRemoteStream(socket), FSsl(ssl) {}
  ~TTlsStream() override {
    ERR_clear_error();
    SSL_shutdown(FSsl);  // tells the peer the stream ends here; no wait for its answer
    SSL_free(FSsl);
    ERR_clear_error();
  }

  std::size_t Receive(char* data, std::size_t size) override {
    ERR_clear_error();
    // With errno cleared, SSL_ERROR_SYSCALL while errno is still 0 marks a peer that closed the
    // socket without a TLS close; that counts as an end of stream, like a proper close.
    errno = 0;
    std::size_t got = 0;
    const int rc = SSL_read_ex(FSsl, data, size, &got);
    if (rc == 1) return got;
    const int error = SSL_get_error(FSsl, rc);
    if (error == SSL_ERROR_ZERO_RETURN || (error == SSL_ERROR_SYSCALL && errno == 0)) return 0;
    throw EOSError("Cannot read from the connection: " + Reason(error));
  }

  void Send(const char* data, std::size_t size) override {
    for (std::size_t done = 0; done < size;) {
      ERR_clear_error();
      errno = 0;
      std::size_t sent = 0;
      const int rc = SSL_write_ex(FSsl, data + done, size - done, &sent);
      // Any failure, a send time-out included, raises; otherwise done advances by what OpenSSL
      // reports written.
      if (rc != 1) throw EOSError("Cannot write to the connection: " + Reason(SSL_get_error(FSsl, rc)));
      done += sent;
    }
  }

private:
  static std::string Reason(int error) {
    if (error == SSL_ERROR_SYSCALL && errno != 0) return std::strerror(errno);
    return TlsErrorText("the TLS session failed");
  }
  SSL* FSsl;
};

const char* const kPlainClientRefused =
    "The application server accepts only TLS connections here; set TLSMode and TLSCAFile under [Server Information] "
    "in the client's OrvaneC.ini";

// A plain client is told in its own protocol why, after which its request
// is read and dropped so that it reads the reply instead of a reset.
void RefusePlainClient(int socket) {
  TRemoteReply reply;
  reply.Ok = false;
  reply.ErrorClass = "EOleError";
  reply.ErrorMessage = kPlainClientRefused;
  try {
    WriteRemoteFrame(socket, EncodeRemoteReply(reply));
  } catch (const std::exception&) {
  }
  // The half-close ends the stream after the reply; reading until the client closes, fails or
  // stays silent for two seconds keeps its unread request from turning the close into a reset.
  shutdown(socket, SHUT_WR);
  timeval grace{2, 0};
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &grace, sizeof grace);
  for (char discard[4096]; recv(socket, discard, sizeof discard, 0) > 0;) {
  }
}

bool IsIpAddress(const std::string& host) {
  in6_addr any{};
  return inet_pton(AF_INET, host.c_str(), &any) == 1 || inet_pton(AF_INET6, host.c_str(), &any) == 1;
}

}  // namespace

TTlsMode TlsModeFromText(const std::string& Text) {
  const std::string mode = LowerCase(Trim(Text));
  if (mode == "off") return TTlsMode::Off;
  if (mode == "non-loopback") return TTlsMode::NonLoopback;
  if (mode == "all") return TTlsMode::All;
  throw EConvertError("TLSMode \"" + Text + "\" is none of off, non-loopback, all");
}

bool TlsWanted(TTlsMode Mode, int Socket) {
  // Off and All need no socket; only NonLoopback looks at the local address the client reached.
  if (Mode != TTlsMode::NonLoopback) return Mode == TTlsMode::All;
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  // An address that cannot be read leads to TLS, not to skipping it.
  if (getsockname(Socket, reinterpret_cast<sockaddr*>(&local), &length) != 0) return true;
  if (local.ss_family == AF_INET)
    return (ntohl(reinterpret_cast<const sockaddr_in&>(local).sin_addr.s_addr) >> 24) != 127;
  if (local.ss_family == AF_INET6) {
    const in6_addr& a = reinterpret_cast<const sockaddr_in6&>(local).sin6_addr;
    return !(IN6_IS_ADDR_LOOPBACK(&a) || (IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127));
  }
  return local.ss_family != AF_UNIX;
}

TTlsServer::TTlsServer(const std::string& CertificateFile, const std::string& KeyFile) {
  FContext = SSL_CTX_new(TLS_server_method());
  if (!FContext) throw EOSError("Cannot set up TLS: " + TlsErrorText("out of memory"));
  // SSL_OP_IGNORE_UNEXPECTED_EOF makes a peer that closes without a TLS close read as an ordinary
  // end of stream rather than an error.
  SSL_CTX_set_min_proto_version(FContext, TLS1_2_VERSION);
  SSL_CTX_set_options(FContext, SSL_OP_IGNORE_UNEXPECTED_EOF);
  // No session tickets: nothing arrives at a client that it did not ask for.
  SSL_CTX_set_num_tickets(FContext, 0);
  std::string problem;
  if (SSL_CTX_use_certificate_chain_file(FContext, CertificateFile.c_str()) != 1)
    problem = "Cannot use the TLS certificate file " + CertificateFile + ": " + TlsErrorText("unreadable");
  else if (SSL_CTX_use_PrivateKey_file(FContext, KeyFile.c_str(), SSL_FILETYPE_PEM) != 1)
    problem = "Cannot use the TLS key file " + KeyFile + ": " + TlsErrorText("unreadable");
  else if (SSL_CTX_check_private_key(FContext) != 1)
    problem = "The TLS key file " + KeyFile + " does not belong to the certificate " + CertificateFile;
  // A constructor that throws gets no destructor call, so the context is freed here before the
  // error leaves.
  if (problem.empty()) return;
  SSL_CTX_free(FContext);
  throw EOSError(problem);
}

TTlsServer::~TTlsServer() { SSL_CTX_free(FContext); }

std::unique_ptr<TRemoteStream> TTlsServer::Accept(int Socket) const {
  unsigned char first = 0;
  ssize_t n;
  // MSG_PEEK leaves the byte in the socket, so SSL_accept still reads it as part of the handshake.
  do n = recv(Socket, &first, 1, MSG_PEEK);
  while (n < 0 && errno == EINTR);
  if (n <= 0) throw EOSError("The client left before the TLS handshake");
  constexpr unsigned char kHandshakeRecord = 0x16;
  if (first != kHandshakeRecord) {
    RefusePlainClient(Socket);
    throw EOSError("Refused a client that does not use TLS");
  }
  ERR_clear_error();
  SSL* ssl = NewSsl(FContext, Socket);
  // The handshake blocks like any read on the socket, so the socket's time-outs, when set, bound
  // it.
  if (SSL_accept(ssl) != 1) {
    const std::string why = TlsErrorText("the client broke off");
    SSL_free(ssl);
    throw EOSError("The TLS handshake failed: " + why);
  }
  return std::make_unique<TTlsStream>(Socket, ssl);
}

std::unique_ptr<TRemoteStream> ConnectTls(int Socket, const std::string& Host, const std::string& CAFile) {
  if (CAFile.empty())
    throw EOleError("TLS to the application server " + Host +
                    " needs the CA file that signed its certificate: set TLSCAFile in OrvaneC.ini");
  ERR_clear_error();
  // The unique_ptr frees the context on every throw below; the SSL object holds its own reference,
  // so releasing it on return leaves the stream working.
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
  if (!context) throw EOleError("Cannot set up TLS: " + TlsErrorText("out of memory"));
  SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
  SSL_CTX_set_options(context.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
  if (SSL_CTX_load_verify_locations(context.get(), CAFile.c_str(), nullptr) != 1)
    throw EOleError("Cannot read the CA file " + CAFile + ": " + TlsErrorText("unreadable"));
  // With SSL_VERIFY_PEER and no callback, a chain that does not lead to the CA file fails the
  // handshake itself.
  SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
  SSL* ssl = NewSsl(context.get(), Socket);
  // The certificate must name what was dialled: the address itself, or the host name.
  if (IsIpAddress(Host)) {
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), Host.c_str());
  } else {
    SSL_set1_host(ssl, Host.c_str());
    SSL_set_tlsext_host_name(ssl, Host.c_str());
  }
  if (SSL_connect(ssl) != 1) {
    // The verify result tells a rejected certificate apart from a handshake that failed for some
    // other reason, and each gets its own message.
    const long verified = SSL_get_verify_result(ssl);
    const std::string why = TlsErrorText("the server broke off");
    SSL_free(ssl);
    if (verified != X509_V_OK)
      throw EOleError("The certificate of the application server " + Host + " is not trusted: " +
                      X509_verify_cert_error_string(verified) + " (CA file " + CAFile + ")");
    throw EOleError("The TLS handshake with the application server " + Host + " failed: " + why +
                    "; does the server use TLS?");
  }
  return std::make_unique<TTlsStream>(Socket, ssl);
}
