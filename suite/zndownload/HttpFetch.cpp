/*
 * Downloads one URL with libcurl into a temporary file beside the target and renames it over the
 * target only after a transfer with no error. TCurlGlobal brackets libcurl's global setup around
 * this single transfer. TPartFile owns the temporary and deletes it on every early return, and
 * WriteBody streams each received chunk straight into it. Failures come back as text in
 * TFetchResult, together with whatever HTTP status arrived.
 */
#include "HttpFetch.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "Paths.h"

namespace {

// libcurl's global state lives only as long as a transfer, so unloading
// the library leaves nothing behind.
class TCurlGlobal {
public:
  TCurlGlobal() : FCode(curl_global_init(CURL_GLOBAL_DEFAULT)) {}
  ~TCurlGlobal() {
    // Cleanup runs only when the matching initialisation succeeded.
    if (FCode == CURLE_OK) curl_global_cleanup();
  }
  TCurlGlobal(const TCurlGlobal&) = delete;
  TCurlGlobal& operator=(const TCurlGlobal&) = delete;
  CURLcode Code() const { return FCode; }

private:
  CURLcode FCode;
};

struct TEasyFree {
  void operator()(CURL* Handle) const { curl_easy_cleanup(Handle); }
};

// The temporary file the body goes into; removed unless kept.
class TPartFile {
public:
  // mkstemp replaces the six X characters with a unique suffix and creates the file exclusively,
  // so two fetches of the same target never share a temporary.
  explicit TPartFile(const std::string& Target) : FName(Target + ".part-XXXXXX") {
    const int fd = mkstemp(FName.data());
    if (fd >= 0) FFile = fdopen(fd, "wb");
    // If fdopen fails the descriptor is closed here; FFile stays null, and the destructor still
    // removes the created name.
    if (fd >= 0 && !FFile) ::close(fd);
  }
  ~TPartFile() {
    if (FFile) std::fclose(FFile);
    if (!FKept) std::remove(FName.c_str());
  }
  TPartFile(const TPartFile&) = delete;
  TPartFile& operator=(const TPartFile&) = delete;

  std::FILE* File() const { return FFile; }
  // Closes the file and renames it to Target; false when either fails.
  bool KeepAs(const std::string& Target) {
    // Closing before the rename flushes buffered data; a failed close leaves FKept false, so the
    // destructor deletes the file instead.
    const bool closed = std::fclose(FFile) == 0;
    FFile = nullptr;
    FKept = closed && std::rename(FName.c_str(), Target.c_str()) == 0;
    return FKept;
  }

private:
  std::string FName;
  std::FILE* FFile = nullptr;
  bool FKept = false;
};

size_t WriteBody(char* Data, size_t Size, size_t Count, void* File) {
  // A short return makes libcurl abort the transfer, so a failed disk write ends the fetch with an
  // error.
  return std::fwrite(Data, Size, Count, static_cast<std::FILE*>(File));
}

}  // namespace

TFetchResult FetchToFile(const std::string& URL, const std::string& Target, long TimeOutSeconds,
                         const std::string& UserAgent) {
  TFetchResult result;
  const std::string folder = ExtractFilePath(Target);
  if (!folder.empty() && !DirectoryExists(folder) && !ForceDirectories(folder)) {
    result.Error = "Cannot create the folder " + folder;
    return result;
  }
  TPartFile part(Target);
  if (!part.File()) {
    result.Error = "Cannot create a file beside " + Target;
    return result;
  }
  // global is declared after part and before curl, so the easy handle is cleaned up before the
  // global cleanup, and the temporary file is closed last.
  const TCurlGlobal global;
  std::unique_ptr<CURL, TEasyFree> curl{global.Code() == CURLE_OK ? curl_easy_init() : nullptr};
  if (!curl) {
    result.Error = "Cannot start a transfer";
    return result;
  }
  char curlError[CURL_ERROR_SIZE] = {};
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, URL.c_str());
  // Restricting both the first request and any redirects to http and https keeps a redirect from
  // switching to another scheme.
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
  // With this set, a status of 400 or above makes curl_easy_perform fail instead of writing the
  // error page into the file.
  curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, TimeOutSeconds);
  // A transfer slower than 1 byte per second for TimeOutSeconds is abandoned; there is no overall
  // limit, so a slow but moving download continues.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, TimeOutSeconds);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, UserAgent.c_str());
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, curlError);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, part.File());

  const CURLcode code = curl_easy_perform(handle);
  // The status is read before the result is checked, so a failed request still reports, for
  // example, 404.
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.Status);
  curl_off_t received = 0;
  curl_easy_getinfo(handle, CURLINFO_SIZE_DOWNLOAD_T, &received);
  if (code != CURLE_OK) {
    // Prefers curl's detailed message from the error buffer and falls back to the generic text for
    // the code.
    result.Error = (curlError[0] ? std::string(curlError) : curl_easy_strerror(code)) + " (" + URL + ")";
    return result;
  }
  if (!part.KeepAs(Target)) {
    result.Error = "Cannot write " + Target;
    return result;
  }
  result.Bytes = static_cast<std::uint64_t>(received);
  result.Done = true;
  return result;
}
