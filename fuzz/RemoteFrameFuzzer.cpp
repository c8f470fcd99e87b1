// Any bytes from a peer: cut into frames as the server reads them and each
// frame decoded as a call and as a reply; only protocol errors may come out.
#include "RemoteProtocol.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Decode(const std::string& body) {
  try {
    DecodeRemoteCall(body);
  } catch (const ERemoteProtocolError&) {
  }
  try {
    DecodeRemoteReply(body);
  } catch (const ERemoteProtocolError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Decode(bytes);
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) std::abort();
  // Inputs are small (libFuzzer's -max_len), so they fit the socket's buffer.
  if (!bytes.empty() && write(pair[0], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  shutdown(pair[0], SHUT_WR);
  try {
    for (std::string body; ReadRemoteFrame(pair[1], body, 64 * 1024);) Decode(body);
  } catch (const ERemoteProtocolError&) {
  }
  close(pair[0]);
  close(pair[1]);
  return 0;
}
