#pragma once
// Unpacking a zip archive over an installed copy, all or nothing.
#include <cstdint>
#include <string>

struct TUnpackResult {
  bool Done = false;
  std::uint32_t Files = 0;  // files put in place
  std::string Error;
};

// Unpacks every entry of Archive below Folder. The names are checked first:
// an archive holding an absolute name, a drive or a ".." step is refused
// whole. Each file is then written to a temporary name beside its place;
// only when every file was written and passed its checksum are they renamed
// into place, so a failed unpack leaves the old files as they were.
TUnpackResult UnpackArchive(const std::string& Archive, const std::string& Folder);
