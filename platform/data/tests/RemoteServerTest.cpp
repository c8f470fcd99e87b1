// The object server when the process has no descriptor left: accepting
// pauses instead of spinning, a waiting client hears why, and serving goes
// on once descriptors come free. The server runs in a child process whose
// descriptors the test exhausts.
#include <gtest/gtest.h>

#include "AutoObject.h"
#include "LoopbackSocket.h"
#include "ProcessActivity.h"
#include "RemoteProtocol.h"
#include "RemoteServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

class TAnswer final : public TAutoObject {
public:
  TAnswer() {
    AddProperty("Answer", [] { return Variant(42); });
  }
};

bool Readable(int socket, int milliseconds) {
  pollfd fd{socket, POLLIN, 0};
  return poll(&fd, 1, milliseconds) > 0;
}

// In the child: a server whose process then takes every descriptor left,
// and gives them back when the test writes to release.
[[noreturn]] void ServeWithoutDescriptors(int report, int release) {
  const rlimit limit{64, 64};
  setrlimit(RLIMIT_NOFILE, &limit);
  TRemoteServer server("127.0.0.1", 0, [] { return std::make_shared<TAnswer>(); });
  std::thread releaser([&] {
    std::vector<int> held;
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held.push_back(fd);
    const int port = server.Port();
    [[maybe_unused]] auto n = write(report, &port, sizeof port);
    char byte;
    n = read(release, &byte, 1);
    for (int fd : held) close(fd);
  });
  server.Run();
  _exit(0);
}

TEST(RemoteServer, PausesAcceptingWithoutDescriptorsAndServesWhenTheyComeBack) {
  int report[2], release[2];
  ASSERT_EQ(pipe(report), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  if (child == 0) ServeWithoutDescriptors(report[1], release[0]);
  int port = 0;
  ASSERT_EQ(read(report[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));

  // The first waiting client is told through the spare descriptor.
  const int told = LoopbackConnect(port);
  ASSERT_TRUE(Readable(told, 5000));
  std::string body;
  ASSERT_TRUE(ReadRemoteFrame(told, body));
  EXPECT_EQ(DecodeRemoteReply(body).ErrorMessage, "The application server has no file descriptors left; try again later");
  // The next one waits, and the server does not spin on it.
  const int waiting = LoopbackConnect(port);
  TVarArgs none;
  WriteRemoteFrame(waiting, EncodeRemoteCall("Answer", TInvokeKind::PropertyGet, none));
  EXPECT_FALSE(KeepsWorking(child));
  EXPECT_FALSE(Readable(waiting, 0));
  // Descriptors come back: the waiting client is served.
  ASSERT_EQ(write(release[1], "x", 1), 1);
  ASSERT_TRUE(Readable(waiting, 5000));
  ASSERT_TRUE(ReadRemoteFrame(waiting, body));
  EXPECT_EQ(DecodeRemoteReply(body).Result.AsInteger(), 42);

  close(told);
  close(waiting);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  for (int fd : {report[0], report[1], release[0], release[1]}) close(fd);
}

}  // namespace
