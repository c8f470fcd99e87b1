/*
 * Reads a whole file into a byte vector and writes one or more byte spans to a file with writev,
 * retrying after partial writes. Failures raise EFOpenError or EFCreateError with the path and the
 * system error text. A failed write deletes the partly written file.
 */
#include "BinaryFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Exceptions.h"

namespace {
// Lets the unique_ptr close the FILE on every exit path, including the throws below.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

std::vector<std::uint8_t> ReadBinaryFile(const std::string& path) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file)
    throw EFOpenError("Cannot open file \"" + path + "\". " + std::strerror(errno));
  std::vector<std::uint8_t> data;
  std::uint8_t chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) data.insert(data.end(), chunk, chunk + n);
  if (std::ferror(file.get()))
    throw EFOpenError("Cannot read file \"" + path + "\". " + std::strerror(errno));
  return data;
}

void WriteBinaryFile(const std::string& path, const void* data, std::size_t size) {
  WriteBinaryFile(path, {{data, size}});
}

void WriteBinaryFile(const std::string& path, const std::vector<TByteSpan>& pieces) {
  // O_TRUNC replaces an existing file; the 0666 mode is reduced by the process umask.
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (file < 0) throw EFCreateError("Cannot create file \"" + path + "\". " + std::strerror(errno));
  std::vector<iovec> left;
  left.reserve(pieces.size());
  // Empty pieces are dropped so that a writev return of 0 can only mean no progress, which is then
  // treated as an error.
  for (const TByteSpan& piece : pieces)
    if (piece.Size > 0) left.push_back({const_cast<void*>(piece.Data), piece.Size});
  bool ok = true;
  int error = 0;
  for (std::size_t first = 0; ok && first < left.size();) {
    // At most IOV_MAX spans go into one call, because writev rejects more.
    const ssize_t written = writev(file, left.data() + first, static_cast<int>(std::min<std::size_t>(left.size() - first, IOV_MAX)));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A return of 0 with data still left has no errno, so EIO is reported instead.
      error = written < 0 ? errno : EIO;
      ok = false;
      break;
    }
    // Skips what went out; a piece written in part goes on from where it stopped.
    for (std::size_t done = static_cast<std::size_t>(written); done > 0;) {
      iovec& piece = left[first];
      const std::size_t step = std::min(done, piece.iov_len);
      piece.iov_base = static_cast<char*>(piece.iov_base) + step;
      piece.iov_len -= step;
      done -= step;
      if (piece.iov_len == 0) ++first;
    }
  }
  // A close failure counts only when writing succeeded, so an earlier write error is not
  // overwritten.
  if (close(file) != 0 && ok) {
    error = errno;
    ok = false;
  }
  if (!ok) {
    std::remove(path.c_str());
    throw EFCreateError("Cannot write file \"" + path + "\". " + std::strerror(error));
  }
}
