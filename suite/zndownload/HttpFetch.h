#pragma once
// One HTTP or HTTPS transfer into a file that appears only when complete.
#include <cstdint>
#include <string>

struct TFetchResult {
  bool Done = false;
  std::uint64_t Bytes = 0;  // written into the file
  long Status = 0;          // the HTTP status; 0 when none came
  std::string Error;        // why it failed
};

// Fetches URL into Target: the body goes into a temporary file beside
// Target, which replaces Target only after the whole body arrived with a
// status below 400. A refused connection, an error status, a transfer cut
// short or one stalled for TimeOutSeconds leaves Target as it was.
TFetchResult FetchToFile(const std::string& URL, const std::string& Target, long TimeOutSeconds,
                         const std::string& UserAgent);
