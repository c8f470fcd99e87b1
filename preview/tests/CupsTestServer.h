#pragma once
// A CUPS scheduler of the test's own: cupsd in a temporary folder on a free
// loopback port, with one queue that writes every job it is sent into a
// file of that folder. The process's CUPS calls go to it while it runs; it
// is stopped and its folder removed with the object.
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

class TCupsTestServer {
public:
  // nullptr, with the reason in SkipReason, when cupsd is not installed;
  // std::runtime_error when it is but does not come up.
  static std::unique_ptr<TCupsTestServer> Start(std::string& SkipReason);
  ~TCupsTestServer();
  TCupsTestServer(const TCupsTestServer&) = delete;
  TCupsTestServer& operator=(const TCupsTestServer&) = delete;

  const std::string& Queue() const { return FQueue; }
  // What the queue printed, with every job written over the last one.
  std::string OutputFile() const { return FDir + "out/printed.pwg"; }
  // Waits up to Seconds for the job to complete; false when it did not.
  bool WaitForCompletion(int JobId, int Seconds) const;
  // The ids of the jobs the scheduler has accepted so far, finished or not.
  std::vector<int> JobIds() const;

private:
  TCupsTestServer() = default;
  void WriteConfiguration() const;
  void AddQueue() const;

  std::string FDir;
  std::string FAddress;
  std::string FQueue = "KesrTestQueue";
  pid_t FPid = -1;
};
