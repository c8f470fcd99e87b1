#pragma once
// Export of the helper library ZNBmpToFile.so (C linkage, looked up by name):
// a page picture written as a JPG or GIF file.
//
// Bitmap is the picture, a TBitmap of the platform library the caller and
// this library share. Path is a NUL-terminated buffer of Size bytes holding
// the target path without extension; the library adds ".jpg" or ".gif" and
// leaves the path it wrote there.
//
// The JPEG settings come from ZNBmpToFile.ini beside the library, section
// [JPEG]: Quality (1 to 100, default 85) and Subsampling (420, 422 or 444,
// default 420).
#include <cstdint>

enum TBmpToFileResult : std::int32_t {
  bfOk = 0,
  bfBadArgument = 1,   // no bitmap or buffer, an empty bitmap, no terminating NUL
  bfBadKind = 2,       // Kind is neither 1 (JPG) nor 2 (GIF)
  bfPathTooLong = 3,   // the path with its extension does not fit the buffer
  bfEncodeFailed = 4,  // the picture could not be encoded
  bfWriteFailed = 5,   // the file could not be written
};

extern "C" std::int32_t BMPToFile(void* Bitmap, std::int32_t Kind, char* Path, std::int32_t Size);
