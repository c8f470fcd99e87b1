#pragma once
// The byte stream under the application server's messages: a connected
// socket as it is, or (RemoteTls.h) TLS over it. Blocking; the socket's own
// time-outs and shutdowns end a wait as they would on the bare socket.
#include <cstddef>

class TRemoteStream {
public:
  // Does not own the socket.
  explicit TRemoteStream(int socket) : FSocket(socket) {}
  virtual ~TRemoteStream() = default;
  TRemoteStream(const TRemoteStream&) = delete;
  TRemoteStream& operator=(const TRemoteStream&) = delete;

  int Socket() const { return FSocket; }
  // Up to size bytes as they arrive; 0 at the end of the stream. Failures
  // (a time-out included) raise EOSError.
  virtual std::size_t Receive(char* data, std::size_t size);
  // All of the bytes; failures raise EOSError.
  virtual void Send(const char* data, std::size_t size);

private:
  int FSocket;
};

// The bare socket's loops behind TRemoteStream, for a caller that holds no
// stream object: a server out of file descriptors refuses a client through
// them (a sanitizer's check of a virtual call needs a descriptor of its own).
std::size_t ReceiveFromSocket(int socket, char* data, std::size_t size);
void SendToSocket(int socket, const char* data, std::size_t size);
