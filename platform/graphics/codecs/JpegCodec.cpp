/*
 * Decodes JPEG into pf24bit and encodes any bitmap as JPEG through libjpeg, with the source and
 * destination in memory. Every library call runs inside Decompress or Compress. A fatal error
 * jumps from OnError back to the setjmp in those functions, which destroy the library object, copy
 * the message and return false. DecodeJpeg and EncodeJpeg own the C++ objects (bitmap, vectors,
 * strings) and turn false into EInvalidGraphic. Decoding fills a local bitmap that is assigned
 * only on success.
 */
#include "JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <jpeglib.h>

#include "Bitmap.h"
#include "Colors.h"

namespace {

// The library reports fatal errors through error_exit, which must not
// return; it jumps back to the codec function, which then raises.
struct TJpegError {
  // Must stay the first member: the library holds a pointer to it, and OnError casts that pointer
  // back to the whole struct.
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

// Formats the message into Message and jumps to the setjmp in Decompress or Compress; it never
// returns to the library.
void OnError(j_common_ptr info) {
  auto* error = reinterpret_cast<TJpegError*>(info->err);
  (*info->err->format_message)(info, error->Message);
  std::longjmp(error->Jump, 1);
}

// Drops warnings and trace messages so that nothing is printed.
void OnMessage(j_common_ptr) {}

// The library calls below run in functions whose locals are plain data, so
// that jumping back from a fatal error skips no destructor. Each returns
// false with the library's message on failure.
bool Decompress(const std::uint8_t* data, std::size_t size, TBitmap* decoded, char* message) {
  jpeg_decompress_struct info;
  TJpegError error;
  info.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = OnError;
  error.Manager.output_message = OnMessage;
  // Returns nonzero only when OnError jumps back; the library object is then destroyed and the
  // message is copied out.
  if (setjmp(error.Jump)) {
    jpeg_destroy_decompress(&info);
    std::strcpy(message, error.Message);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // CMYK and YCCK pictures are asked for as CMYK output, which the library converts from YCCK
  // itself. Every other colour space, greyscale included, is asked for as RGB.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&info);
  // Checked after start, when the output size is known, with a ceiling of 2^28 = 268,435,456
  // pixels. The library object is destroyed here too, because this is not a library error.
  if (info.output_width > 65535 || info.output_height > 65535 ||
      static_cast<unsigned long long>(info.output_width) * info.output_height > (1ULL << 28)) {
    jpeg_destroy_decompress(&info);
    std::strcpy(message, "picture is too large");
    return false;
  }
  decoded->SetSize(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  // A one-row buffer from the library's image pool, released by the destroy call.
  JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                             info.output_width * info.output_components, 1);
  while (info.output_scanline < info.output_height) {
    // Taken before jpeg_read_scanlines advances output_scanline.
    const int y = static_cast<int>(info.output_scanline);
    jpeg_read_scanlines(&info, row, 1);
    std::uint8_t* out = decoded->ScanLine(y);
    for (JDIMENSION x = 0; x < info.output_width; ++x) {
      const std::uint8_t* p = row[0] + x * info.output_components;
      int r = p[0], g = p[1], b = p[2];
      if (cmyk) {
        // Adobe writes inverted CMYK; the library passes it through unchanged.
        r = p[0] * p[3] / 255;
        // Each channel is scaled by the K byte: a channel of 200 with K = 255 stays 200, and with
        // K = 128 it becomes 100.
        g = p[1] * p[3] / 255;
        b = p[2] * p[3] / 255;
      }
      // Bitmap rows hold blue, green, red, 3 bytes per pixel.
      out[x * 3] = static_cast<std::uint8_t>(b);
      out[x * 3 + 1] = static_cast<std::uint8_t>(g);
      out[x * 3 + 2] = static_cast<std::uint8_t>(r);
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// colors is the caller's buffer of one TColor per column, used for converting rows. The library
// allocates *buffer and the caller frees it.
bool Compress(const TBitmap* bitmap, int quality, TChromaSubsampling subsampling, TColor* colors,
              unsigned char** buffer, unsigned long* length, char* message) {
  jpeg_compress_struct info;
  TJpegError error;
  info.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = OnError;
  error.Manager.output_message = OnMessage;
  if (setjmp(error.Jump)) {
    jpeg_destroy_compress(&info);
    std::strcpy(message, error.Message);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, buffer, length);
  info.image_width = static_cast<JDIMENSION>(bitmap->Width());
  info.image_height = static_cast<JDIMENSION>(bitmap->Height());
  info.input_components = 3;
  // A 24-bit bitmap's rows are the library's blue-green-red input as they
  // stand; other formats are converted a row at a time.
  const bool direct = bitmap->PixelFormat() == pf24bit;
  info.in_color_space = direct ? JCS_EXT_BGR : JCS_RGB;
  jpeg_set_defaults(&info);
  // Quality is clamped to 1 to 100, so 0 becomes 1 and 150 becomes 100. TRUE keeps the
  // quantisation tables within baseline limits.
  jpeg_set_quality(&info, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
  // The defaults sample chroma 2 x 2 (4:2:0); luma's factors set the ratio.
  info.comp_info[0].h_samp_factor = subsampling == cs444 ? 1 : 2;
  // Luma factors cs444 give 1x1, cs422 gives 2x1 and cs420 gives 2x2, with chroma left at one
  // sample per block.
  info.comp_info[0].v_samp_factor = subsampling == cs420 ? 2 : 1;
  jpeg_start_compress(&info, TRUE);
  JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.image_width * 3, 1);
  while (info.next_scanline < info.image_height) {
    if (direct) {
      // The row is passed as it lies; the cast only meets the library's signature, since the rows
      // are only read.
      JSAMPROW line = const_cast<JSAMPROW>(bitmap->ScanLine(static_cast<int>(info.next_scanline)));
      jpeg_write_scanlines(&info, &line, 1);
      continue;
    }
    // Other formats are read as TColor and written red, green, blue to match JCS_RGB.
    bitmap->ReadRow(static_cast<int>(info.next_scanline), colors);
    for (JDIMENSION x = 0; x < info.image_width; ++x) {
      row[0][x * 3] = static_cast<JSAMPLE>(GetRValue(colors[x]));
      row[0][x * 3 + 1] = static_cast<JSAMPLE>(GetGValue(colors[x]));
      row[0][x * 3 + 2] = static_cast<JSAMPLE>(GetBValue(colors[x]));
    }
    jpeg_write_scanlines(&info, row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

bool IsJpegData(const std::uint8_t* data, std::size_t size) {
  // The start-of-image marker FF D8 followed by the FF of the next marker.
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

void DecodeJpeg(const std::uint8_t* data, std::size_t size, TBitmap& bitmap) {
  if (!IsJpegData(data, size)) throw EInvalidGraphic("Not a JPEG picture");
  // Starts empty in pf24bit; Decompress sets the size and keeps the format.
  TBitmap decoded(0, 0, pf24bit);
  char message[JMSG_LENGTH_MAX] = {};
  if (!Decompress(data, size, &decoded, message))
    throw EInvalidGraphic(std::string("JPEG picture is not valid: ") + message);
  bitmap.Assign(decoded);
}

std::vector<std::uint8_t> EncodeJpeg(const TBitmap& bitmap, int quality, TChromaSubsampling subsampling) {
  if (bitmap.Empty()) throw EInvalidGraphic("An empty bitmap cannot be written as JPEG");
  // Allocated here, outside Compress, so that a jump out of a library call skips no destructor.
  std::vector<TColor> colors(static_cast<std::size_t>(bitmap.Width()));
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  char message[JMSG_LENGTH_MAX] = {};
  const bool ok = Compress(&bitmap, quality, subsampling, colors.data(), &buffer, &length, message);
  std::vector<std::uint8_t> out;
  // The bytes are copied out before the library's buffer is freed. The buffer is freed on failure
  // too, and freeing a null pointer does nothing.
  if (ok) out.assign(buffer, buffer + length);
  std::free(buffer);
  if (!ok) throw EInvalidGraphic(std::string("JPEG picture cannot be written: ") + message);
  return out;
}
