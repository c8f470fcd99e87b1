/*
 * Runs a private cupsd for tests. Start checks that cupsd exists, makes a temporary folder, picks
 * a free loopback port, and writes the configuration, the pass-through filter and the PPD. It then
 * forks cupsd in the foreground, points this process's CUPS client at it with cupsSetServer, waits
 * until it accepts connections and adds the queue with lpadmin. The destructor stops and reaps
 * cupsd, resets the client's server and deletes the folder; it also runs when Start throws after
 * the object exists.
 */
#include "CupsTestServer.h"

#include <cups/cups.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "FreePort.h"
#include "RunProgram.h"

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";

// A pass-through "driver": the raster the module sends is what the queue
// writes, so the test can read the printed pages back.
constexpr const char* kFilter = "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat \"$6\"; else exec cat; fi\n";

// The PPD declares one Letter page of 612 x 792 and routes image/pwg-raster, at cost 0, to Filter,
// so the raster reaches the file device unchanged.
std::string Ppd(const std::string& Filter) {
  return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
         "*LanguageEncoding: ISOLatin1\n*PCFileName: \"KESRTEST.PPD\"\n*Manufacturer: \"Test\"\n"
         "*Product: \"(Test)\"\n*ModelName: \"Test Raster Queue\"\n*ShortNickName: \"Test Raster Queue\"\n"
         "*NickName: \"Test Raster Queue\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n"
         "*ColorDevice: True\n*DefaultColorSpace: RGB\n*FileSystem: False\n*Throughput: \"1\"\n"
         "*cupsVersion: 2.4\n*cupsFilter: \"image/pwg-raster 0 " + Filter + "\"\n"
         "*OpenUI *PageSize: PickOne\n*DefaultPageSize: Letter\n"
         "*PageSize Letter/Letter: \"<</PageSize[612 792]>>setpagedevice\"\n*CloseUI: *PageSize\n"
         "*DefaultPageRegion: Letter\n*DefaultImageableArea: Letter\n*ImageableArea Letter/Letter: \"0 0 612 792\"\n"
         "*DefaultPaperDimension: Letter\n*PaperDimension Letter/Letter: \"612 792\"\n";
}

// The temporary stream is flushed and closed at the end of its statement, before chmod runs; write
// failures are not reported.
void WriteText(const std::string& Path, const std::string& Text, mode_t Mode = 0644) {
  std::ofstream(Path) << Text;
  ::chmod(Path.c_str(), Mode);
}

}  // namespace

std::unique_ptr<TCupsTestServer> TCupsTestServer::Start(std::string& SkipReason) {
  // A missing cupsd makes the caller skip, not fail.
  if (::access(kCupsd, X_OK) != 0) {
    SkipReason = "cupsd is not installed (Debian package cups)";
    return nullptr;
  }
  std::unique_ptr<TCupsTestServer> server(new TCupsTestServer);
  // mkdtemp replaces the six X's in place, so pattern then names the new folder.
  char pattern[] = "/tmp/kesr-cups.XXXXXX";
  if (!::mkdtemp(pattern)) throw std::runtime_error("cannot make a folder for cupsd");
  server->FDir = std::string(pattern) + "/";
  // cupsd hands the folder to its own user for filters; the queue's filter must be readable.
  ::chmod(pattern, 0755);
  server->FAddress = "127.0.0.1:" + std::to_string(FreePort());
  server->WriteConfiguration();

  // The child execs cupsd in the foreground (-f) with the two written files. If exec fails,
  // _exit(127) ends the child without running the parent's cleanup.
  server->FPid = ::fork();
  if (server->FPid == 0) {
    const std::string conf = server->FDir + "cupsd.conf", files = server->FDir + "cups-files.conf";
    ::execl(kCupsd, kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (server->FPid < 0) throw std::runtime_error("cannot start cupsd");
  cupsSetServer(server->FAddress.c_str());
  // Up to 100 attempts 100 ms apart, each connect waiting at most 200 ms, so roughly 10 to 30
  // seconds pass before Start gives up; the queue is added only once cupsd answers.
  for (int i = 0; i < 100; ++i) {
    if (http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 200, nullptr)) {
      httpClose(http);
      server->AddQueue();
      return server;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  throw std::runtime_error("cupsd did not come up on " + server->FAddress);
}

// SIGTERM and then waitpid, so cupsd is gone before its folder is removed. remove_all reports
// errors through ignored instead of throwing.
TCupsTestServer::~TCupsTestServer() {
  if (FPid > 0) {
    ::kill(FPid, SIGTERM);
    int status = 0;
    ::waitpid(FPid, &status, 0);
  }
  cupsSetServer(nullptr);
  std::error_code ignored;
  if (!FDir.empty()) std::filesystem::remove_all(FDir, ignored);
}

void TCupsTestServer::WriteConfiguration() const {
  // These are the folders that cups-files.conf names, plus out for the device file.
  for (const char* sub : {"spool", "tmp", "cache", "state", "ppd", "out"}) ::mkdir((FDir + sub).c_str(), 0755);
  // cupsd listens only on the chosen address, with no authentication and every location open.
  WriteText(FDir + "cupsd.conf", "Listen " + FAddress +
                                     "\nLogLevel warn\nBrowsing No\nDefaultAuthType None\n"
                                     "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n"
                                     "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n");
  // As root cupsd runs its filters as lp; as another user it stays that user.
  const bool root = ::geteuid() == 0;
  // Every state and log path is inside the folder; FileDevice Yes lets the queue use a file:
  // device URI.
  WriteText(FDir + "cups-files.conf",
            "ServerRoot " + FDir + "\nRequestRoot " + FDir + "spool\nTempDir " + FDir + "tmp\nCacheDir " + FDir +
                "cache\nStateDir " + FDir + "state\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                "AccessLog " + FDir + "access_log\nErrorLog " + FDir + "error_log\nPageLog " + FDir +
                "page_log\nFileDevice Yes\nPrintcapFormat bsd\nSandboxing Relaxed\n" +
                (root ? "SystemGroup root\nUser lp\nGroup lp\n" : ""));
  WriteText(FDir + "passthrough", kFilter, 0755);
  WriteText(FDir + "queue.ppd", Ppd(FDir + "passthrough"));
}

void TCupsTestServer::AddQueue() const {
  const TProgramRun run = RunProgram("lpadmin -h " + FAddress + " -p " + FQueue + " -E -v file://" + OutputFile() +
                                     " -P " + FDir + "queue.ppd");
  if (run.Status != 0) throw std::runtime_error("lpadmin failed: " + run.Err);
}

// Polls the queue's completed jobs every 100 ms until the deadline; myjobs 0 asks for the jobs of
// every user.
bool TCupsTestServer::WaitForCompletion(int JobId, int Seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, FQueue.c_str(), 0, CUPS_WHICHJOBS_COMPLETED);
    bool done = false;
    for (int i = 0; i < count; ++i) done = done || (jobs[i].id == JobId && jobs[i].state == IPP_JSTATE_COMPLETED);
    cupsFreeJobs(count, jobs);
    if (done) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// All jobs of the queue, in whatever state, as the scheduler lists them.
std::vector<int> TCupsTestServer::JobIds() const {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, FQueue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  std::vector<int> ids;
  for (int i = 0; i < count; ++i) ids.push_back(jobs[i].id);
  cupsFreeJobs(count, jobs);
  return ids;
}
