/*
 * Runs one session process and talks to it over a Unix socket pair with Boost.Asio. Start spawns
 * the program with its socket end at descriptor 3 and its standard output sent to /dev/null.
 * Listen chains asynchronous reads through the frame reader. Send queues JSON frames, which
 * WriteNext writes one at a time. Stop closes the socket, and Reap polls for the exit on a timer.
 * Each asynchronous handler holds shared_from_this, so the object lives while an operation is
 * pending. The destructor only deals with a process that has not been reaped yet.
 */
#include "HostWebChild.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace asio = boost::asio;

std::shared_ptr<TWebChild> TWebChild::Start(asio::io_context& Io, const std::string& Program,
                                            const std::vector<std::string>& Arguments) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
    throw EWebFrameError(std::string("cannot make a session socket: ") + std::strerror(errno));
  // Above 3, so that the duplicate made for the child is a fresh descriptor
  // without close-on-exec.
  const int childEnd = fcntl(pair[1], F_DUPFD_CLOEXEC, 10);
  close(pair[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, childEnd, 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv{const_cast<char*>(Program.c_str())};
  for (const std::string& argument : Arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // When the duplicate failed, fcntl's errno is the failure and no process is started.
  const int failed = childEnd < 0 ? errno : posix_spawn(&pid, Program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent keeps only pair[0]; with its copy of the child's end closed, the child's exit or
  // close ends the parent's reads.
  if (childEnd >= 0) close(childEnd);
  if (failed) {
    close(pair[0]);
    throw EWebFrameError("cannot start " + Program + ": " + std::strerror(failed));
  }
  // The socket object takes over pair[0].
  return std::make_shared<TWebChild>(Io, pid, pair[0]);
}

TWebChild::TWebChild(asio::io_context& Io, pid_t Pid, int Socket)
    : FSocket(Io, asio::local::stream_protocol(), Socket), FReaper(Io), FPid(Pid) {}

TWebChild::~TWebChild() {
  if (FReaped) return;
  // The server is going away: the process has two seconds to free its forms.
  boost::system::error_code ignored;
  FSocket.close(ignored);
  // Twenty tries 100 ms apart give the two seconds, and they block the calling thread; a process
  // still running after that is killed and waited for.
  for (int i = 0; i < 20; ++i) {
    if (waitpid(FPid, nullptr, WNOHANG) == FPid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(FPid, SIGKILL);
  waitpid(FPid, nullptr, 0);
}

void TWebChild::Listen(TFrameHandler OnFrame, std::function<void()> OnEnd) {
  FSocket.async_read_some(asio::buffer(FBuffer), [self = shared_from_this(), OnFrame = std::move(OnFrame),
                                                  OnEnd = std::move(OnEnd)](boost::system::error_code Error,
                                                                            std::size_t Size) mutable {
    // A read error, the end of the stream or a bad frame all fall through to Stop and a single
    // OnEnd; after a good read, the return after re-arming skips them.
    if (!Error) {
      self->FReader.Feed(self->FBuffer.data(), Size);
      char kind;
      std::string body;
      try {
        while (self->FReader.Next(kind, body)) OnFrame(kind, std::move(body));
        return self->Listen(std::move(OnFrame), std::move(OnEnd));
      } catch (const EWebFrameError&) {
      }
    }
    self->Stop();
    OnEnd();
  });
}

void TWebChild::Send(std::string_view Json) {
  // Once the socket is closed, sends are dropped without an error.
  if (!FSocket.is_open()) return;
  // FWriting keeps only one async_write in flight. The front string stays where it is while later
  // frames are pushed, because a deque's push_back leaves existing elements in place.
  FOutbox.push_back(EncodeWebFrame(WebJsonFrame, Json));
  if (!FWriting) WriteNext();
}

void TWebChild::WriteNext() {
  if (FOutbox.empty() || !FSocket.is_open()) {
    FWriting = false;
    return;
  }
  FWriting = true;
  asio::async_write(FSocket, asio::buffer(FOutbox.front()),
                    [self = shared_from_this()](boost::system::error_code Error, std::size_t) {
                      // After a write error the rest of the queue is dropped, so the WriteNext
                      // call that follows finds it empty and clears FWriting.
                      self->FOutbox.pop_front();
                      if (Error) self->FOutbox.clear();
                      self->WriteNext();
                    });
}

void TWebChild::Stop() {
  if (!FSocket.is_open()) return;
  boost::system::error_code ignored;
  FSocket.close(ignored);
  FOutbox.clear();
  Reap(0);
}

void TWebChild::Reap(int Tries) {
  // Tries counts 100 ms steps: at 50 (five seconds) the process is killed, and polling goes on
  // until waitpid reports it. A timer that ends with an error stops the polling.
  if (waitpid(FPid, nullptr, WNOHANG) == FPid) {
    FReaped = true;
    return;
  }
  // The module frees its forms first; after five seconds it is stuck.
  if (Tries == 50) kill(FPid, SIGKILL);
  FReaper.expires_after(std::chrono::milliseconds(100));
  FReaper.async_wait([self = shared_from_this(), Tries](boost::system::error_code Error) {
    if (!Error) self->Reap(Tries + 1);
  });
}
