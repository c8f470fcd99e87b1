#pragma once
// Frames between the web server and a session process over their socket:
// a kind byte, the body's length as four little-endian bytes, the body.
// 'J' carries one JSON message; 'B' the bytes that answer the JSON reply
// just before it (a PNG).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Exceptions.h"

KESR_DECLARE_EXCEPTION(EWebFrameError, Exception);

constexpr char WebJsonFrame = 'J';
constexpr char WebBinaryFrame = 'B';
// Far above any page picture; a longer frame means the stream is corrupt.
constexpr std::uint32_t MaxWebFrameSize = 256u << 20;

std::string EncodeWebFrame(char Kind, std::string_view Body);

// Collects bytes as they arrive and hands out whole frames.
class TWebFrameReader {
public:
  void Feed(const char* Data, std::size_t Size) { FBuffer.append(Data, Size); }
  // False until a whole frame is there; EWebFrameError for an unknown kind
  // or an impossible length.
  bool Next(char& Kind, std::string& Body);

private:
  std::string FBuffer;
};
