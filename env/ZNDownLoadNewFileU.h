#pragma once
// The module updater: before a server-side library is loaded, its local copy
// is compared with the host's file-list text and, when outdated, replaced by
// the newer file fetched as a zip archive and unpacked over it. Transfer and
// unpacking belong to the suite's library ZNDownLoad.so, loaded by name; a
// per-machine registry switch turns the whole mechanism on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "DynLib.h"

// Under HKEY_LOCAL_MACHINE; its value GoAhead, trimmed, "1" turns updating on.
inline constexpr const char* UpdaterRegistryKey = "Software\\KRTN\\Mereth";
// The log name of the updater's alert-log lines.
inline constexpr const char* UpdaterLogName = "ZNDownLoadNewFileU";

// The exports of ZNDownLoad.so; a non-zero byte answers success.
using TZNDownLoadFileExFunc = std::uint8_t (*)(std::int32_t Reserved, const char* BaseURL, const char* Product,
                                               const char* TimeOut, const char* ServerFile, const char* LocalFile,
                                               std::uint32_t* Bytes, char* ErrorBuffer, std::uint32_t* Status,
                                               std::uint8_t ShowProgress);
using TUnZipFilesOrDirFunc = std::uint8_t (*)(const char* Archive, const char* Folder, char* ErrorBuffer,
                                              std::uint32_t* Count);
using TCompareFileToDownFunc = std::uint8_t (*)(const char* Stamp, const char* LocalFile);
using TLookedUpOnlyFunc = void (*)();

// The library's error buffers hold this many characters.
inline constexpr std::size_t DownLoadErrorBufferSize = 256;

// The loaded library for one update; the library is unloaded with it.
class TZNDownLoad {
public:
  // A missing library or function leaves its address empty.
  TZNDownLoad();
  ~TZNDownLoad();
  TZNDownLoad(const TZNDownLoad&) = delete;
  TZNDownLoad& operator=(const TZNDownLoad&) = delete;

  // True when LocalFile needs the server's file of that stamp; raises when
  // the library offers no comparison.
  bool CompareFileToDown(const std::string& Stamp, const std::string& LocalFile) const;
  // Fetches ServerFile into LocalFile; false with the reason in ErrorText.
  bool DownLoadFile(const std::string& ServerFile, const std::string& LocalFile, std::string& ErrorText) const;
  // Unpacks Archive into Folder; false with the reason in ErrorText.
  bool UnZipFile(const std::string& Archive, const std::string& Folder, std::string& ErrorText) const;

private:
  HMODULE FHandle = nullptr;
  TZNDownLoadFileExFunc FZNDownLoadFileEx = nullptr;
  TUnZipFilesOrDirFunc FUnZipFilesOrDir = nullptr;
  TCompareFileToDownFunc FCompareFileToDown = nullptr;
  TLookedUpOnlyFunc FCompareFileToDownEx = nullptr;
  TLookedUpOnlyFunc FNeedDownLoad = nullptr;
  TLookedUpOnlyFunc FUnZipFilesList = nullptr;
  TLookedUpOnlyFunc FUnZipFilesXML = nullptr;
  TLookedUpOnlyFunc FGetFileList = nullptr;
  // Handed to the download as its base address: empty, the configured server.
  std::string FBaseURL;
};

// The stamp and server path of a file-list text, in the tag notation
// ("<Modify>..</Modify>", "<Path>..</Path>") or, failing that, the assignment
// notation ("Modify = '..'", "Path = '..'"); a missing item is empty.
struct TServerFileInfo {
  std::string Stamp;
  std::string Path;
};
TServerFileInfo ParseFileList(const std::string& FileList);

// The registry switch; a missing key is logged and leaves updating off.
bool UpdaterGoAhead();

// True when LocalFile may be used as it is: no update needed, updating off,
// or the update done. False, logged and with the reason in ErrorText, when
// an update was needed and failed. Interactive lets the user retry a failed
// download or unpacking.
bool UpdateModuleFile(const std::string& FileList, const std::string& LocalFile, std::string& ErrorText,
                      bool Interactive);
