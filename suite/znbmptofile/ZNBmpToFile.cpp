/*
 * Encodes a caller's TBitmap as JPEG or GIF and writes it to the caller's path stem plus an
 * extension, returning a TBmpToFileResult code. The checks run in a fixed order: arguments, then
 * kind, then buffer room. The bytes are encoded in memory before any file is opened, so a failed
 * encoding leaves no file behind. On success the full written path is copied back into the
 * caller's buffer.
 */
#include "ZNBmpToFile.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "Bitmap.h"
#include "BinaryFile.h"
#include "GifCodec.h"
#include "IniFile.h"
#include "JpegCodec.h"
#include "StrUtils.h"

namespace {

struct TJpegSettings {
  int Quality = 85;
  TChromaSubsampling Subsampling = cs420;
};

// Read anew on every call, as the suite's profiles are.
TJpegSettings ReadJpegSettings() {
  TJpegSettings Settings;
  Dl_info Info{};
  // dladdr on this library's own export finds the loaded shared object, so the ini is looked up
  // beside the library rather than in the working directory; any failure keeps the defaults.
  if (!dladdr(reinterpret_cast<void*>(&BMPToFile), &Info) || !Info.dli_fname) return Settings;
  const auto File = std::filesystem::path(Info.dli_fname).parent_path() / "ZNBmpToFile.ini";
  std::error_code Error;
  if (!std::filesystem::exists(File, Error)) return Settings;
  TIniFile Ini(File.string());
  const int Quality = Ini.ReadInteger("JPEG", "Quality", Settings.Quality);
  // A quality out of range, such as 0 or 150, keeps 85.
  if (Quality >= 1 && Quality <= 100) Settings.Quality = Quality;
  const std::string Subsampling = Trim(Ini.ReadString("JPEG", "Subsampling", "420"));
  if (Subsampling == "422") Settings.Subsampling = cs422;
  else if (Subsampling == "444") Settings.Subsampling = cs444;
  return Settings;
}

}  // namespace

extern "C" std::int32_t BMPToFile(void* Bitmap, std::int32_t Kind, char* Path, std::int32_t Size) {
  // The NUL must lie within Size bytes so that building Target from Path never reads past the
  // buffer.
  if (!Bitmap || !Path || Size <= 0 || !std::memchr(Path, 0, static_cast<std::size_t>(Size))) return bfBadArgument;
  if (Kind != 1 && Kind != 2) return bfBadKind;
  const auto& Picture = *static_cast<const TBitmap*>(Bitmap);
  if (Picture.Empty()) return bfBadArgument;
  const std::string Target = std::string(Path) + (Kind == 1 ? ".jpg" : ".gif");
  // Uses >= because the terminator needs a byte: with Size 10, the 10-character "a/page.jpg" is
  // refused.
  if (Target.size() >= static_cast<std::size_t>(Size)) return bfPathTooLong;
  std::vector<std::uint8_t> Bytes;
  try {
    if (Kind == 1) {
      const TJpegSettings Settings = ReadJpegSettings();
      Bytes = EncodeJpeg(Picture, Settings.Quality, Settings.Subsampling);
    } else {
      Bytes = EncodeGif(Picture);
    }
  } catch (const std::exception&) {
    return bfEncodeFailed;
  }
  try {
    WriteBinaryFile(Target, Bytes);
  } catch (const std::exception&) {
    return bfWriteFailed;
  }
  // Copies the terminator too; the check on Target's size guarantees it fits.
  std::memcpy(Path, Target.c_str(), Target.size() + 1);
  return bfOk;
}
