/*
 * Implements the download library's C exports as thin wrappers around the stamp, URL, fetch and
 * unpack helpers. Each export clears its outputs, turns null strings into empty ones and maps the
 * helper's result to 0 or 1 plus the error buffer. Exceptions are caught so that none crosses the
 * C boundary. The last five exports do nothing and answer 0.
 */
#include "ZNDownLoad.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <string>

#include "FileServer.h"
#include "FileStamp.h"
#include "HttpFetch.h"
#include "Paths.h"
#include "ZipUnpack.h"

namespace {

constexpr long DefaultTimeOutSeconds = 60;

std::string TextOf(const char* Text) { return Text ? Text : ""; }

void ReportError(char* ErrorBuffer, const std::string& Text) {
  if (!ErrorBuffer) return;
  // Truncates to 255 characters plus the terminator, which is the most a buffer of
  // ZNDownLoadErrorSize can hold.
  const std::size_t length = std::min<std::size_t>(Text.size(), ZNDownLoadErrorSize - 1);
  std::memcpy(ErrorBuffer, Text.data(), length);
  ErrorBuffer[length] = '\0';
}

long TimeOutSeconds(const std::string& Text) {
  try {
    // stol takes leading digits, so "30s" gives 30; empty or non-numeric text, an overflow, zero
    // or a negative value all give 60.
    const long seconds = std::stol(Text);
    return seconds > 0 ? seconds : DefaultTimeOutSeconds;
  } catch (const std::exception&) {
    return DefaultTimeOutSeconds;
  }
}

std::uint32_t Clamped(std::uint64_t Value) {
  // Sizes of 4 GiB or more are reported as 0xFFFFFFFF rather than wrapping.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(Value, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

extern "C" {

std::uint8_t CompareFileToDown(const char* Stamp, const char* LocalFile) {
  try {
    // Any exception answers 0, which tells the caller no download is needed.
    return LocalFileOutdated(TextOf(Stamp), NativePath(TextOf(LocalFile))) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

std::uint8_t ZNDownLoadFileEx(std::int32_t, const char* BaseURL, const char* Product, const char* TimeOut,
                              const char* ServerFile, const char* LocalFile, std::uint32_t* Bytes,
                              char* ErrorBuffer, std::uint32_t* Status, std::uint8_t) {
  // Outputs are cleared first, so every early return leaves an empty message and zero counts
  // unless it sets its own.
  ReportError(ErrorBuffer, "");
  if (Bytes) *Bytes = 0;
  if (Status) *Status = 0;
  try {
    if (TextOf(ServerFile).empty() || TextOf(LocalFile).empty()) {
      ReportError(ErrorBuffer, "No server file or no local file given");
      return 0;
    }
    const std::string url = ServerFileURL(TextOf(BaseURL), ServerFile);
    const TFetchResult result =
        FetchToFile(url, NativePath(LocalFile), TimeOutSeconds(TextOf(TimeOut)), TextOf(Product));
    if (Bytes) *Bytes = Clamped(result.Bytes);
    if (Status) *Status = static_cast<std::uint32_t>(result.Status);
    // On success result.Error is empty, so this leaves the buffer empty.
    ReportError(ErrorBuffer, result.Error);
    return result.Done ? 1 : 0;
  } catch (const std::exception& E) {
    ReportError(ErrorBuffer, E.what());
    return 0;
  }
}

std::uint8_t UnZipFilesOrDir(const char* Archive, const char* Folder, char* ErrorBuffer, std::uint32_t* Count) {
  ReportError(ErrorBuffer, "");
  if (Count) *Count = 0;
  try {
    if (TextOf(Archive).empty() || TextOf(Folder).empty()) {
      ReportError(ErrorBuffer, "No archive or no target folder given");
      return 0;
    }
    const TUnpackResult result = UnpackArchive(NativePath(Archive), NativePath(Folder));
    if (Count) *Count = result.Files;
    ReportError(ErrorBuffer, result.Error);
    return result.Done ? 1 : 0;
  } catch (const std::exception& E) {
    ReportError(ErrorBuffer, E.what());
    return 0;
  }
}

std::uint8_t CompareFileToDownEx() { return 0; }
std::uint8_t NeedDownLoad() { return 0; }
std::uint8_t UnZipFilesList() { return 0; }
std::uint8_t UnZipFilesXML() { return 0; }
std::uint8_t GetFileList() { return 0; }
}
