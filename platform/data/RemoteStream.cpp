/*
 * Blocking loops over a bare socket, which the plain TRemoteStream forwards to unchanged: each
 * retries after a signal interruption and turns any other failure into EOSError.
 */
#include "RemoteStream.h"

#include "Exceptions.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <string>

std::size_t ReceiveFromSocket(int socket, char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = recv(socket, data, size, 0);
    // Zero passes through as the end of the stream; a time-out set through SO_RCVTIMEO comes back
    // as an error and raises.
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) throw EOSError(std::string("Cannot read from the connection: ") + std::strerror(errno));
  }
}

void SendToSocket(int socket, const char* data, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = send(socket, data + done, size - done, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EOSError(std::string("Cannot write to the connection: ") + std::strerror(errno));
    }
    done += static_cast<std::size_t>(n);
  }
}

std::size_t TRemoteStream::Receive(char* data, std::size_t size) { return ReceiveFromSocket(FSocket, data, size); }

void TRemoteStream::Send(const char* data, std::size_t size) { SendToSocket(FSocket, data, size); }
