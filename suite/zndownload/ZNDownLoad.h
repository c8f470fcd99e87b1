#pragma once
// Exports of the suite's download library ZNDownLoad.so (C linkage, looked up
// by name). Texts are zero-terminated 8-bit paths; a non-zero byte answers
// success. On failure the reason is written, zero-terminated, into the
// caller's error buffer of ZNDownLoadErrorSize characters.
#include <cstdint>

inline constexpr int ZNDownLoadErrorSize = 256;

extern "C" {
// Non-zero when LocalFile is missing or older than Stamp, the server file's
// modification time as "YYYY/MM/DD hh:nn:ss" (any separators; a date alone
// means midnight). An empty or unreadable stamp asks for nothing.
std::uint8_t CompareFileToDown(const char* Stamp, const char* LocalFile);

// Fetches ServerFile into LocalFile. ServerFile is a full http(s) address or
// a path on the file server ("\" or "/" separated; a drive and leading
// separators are dropped); the file server is BaseURL, or, when that is
// empty, the one the suite's client profile names. Product names the client
// to the server and TimeOut gives up, in seconds, on a connection or a
// stalled transfer. The file is written under a temporary name beside
// LocalFile and renamed only once complete. Bytes receives the size
// written, Status the HTTP status; Reserved and ShowProgress are unused.
std::uint8_t ZNDownLoadFileEx(std::int32_t Reserved, const char* BaseURL, const char* Product,
                              const char* TimeOut, const char* ServerFile, const char* LocalFile,
                              std::uint32_t* Bytes, char* ErrorBuffer, std::uint32_t* Status,
                              std::uint8_t ShowProgress);

// Unpacks every entry of the zip Archive below Folder; Count receives the
// number of files written. All or nothing: see ZipUnpack.h.
std::uint8_t UnZipFilesOrDir(const char* Archive, const char* Folder, char* ErrorBuffer,
                             std::uint32_t* Count);

// Offered for callers that look them up; they do nothing and answer 0.
std::uint8_t CompareFileToDownEx();
std::uint8_t NeedDownLoad();
std::uint8_t UnZipFilesList();
std::uint8_t UnZipFilesXML();
std::uint8_t GetFileList();
}
