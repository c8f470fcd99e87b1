/*
 * Encodes frames as a kind byte, a little-endian 32-bit length and the body. TWebFrameReader::Next
 * takes whole frames off the front of its buffer and keeps any partial frame for later.
 */
#include "HostWebFrames.h"

std::string EncodeWebFrame(char Kind, std::string_view Body) {
  const auto size = static_cast<std::uint32_t>(Body.size());
  std::string frame(1, Kind);
  // Little-endian: a body of 300 bytes (0x12C) gives the length bytes 2C 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) frame += static_cast<char>((size >> shift) & 0xFF);
  frame.append(Body);
  return frame;
}

bool TWebFrameReader::Next(char& Kind, std::string& Body) {
  // The kind and length are checked as soon as the five header bytes are there, so an oversize
  // frame is refused before its body arrives.
  if (FBuffer.size() < 5) return false;
  if (FBuffer[0] != WebJsonFrame && FBuffer[0] != WebBinaryFrame)
    throw EWebFrameError("unknown frame kind from the session socket");
  std::uint32_t size = 0;
  for (int i = 0; i < 4; ++i) size |= static_cast<std::uint32_t>(static_cast<unsigned char>(FBuffer[1 + i])) << (8 * i);
  if (size > MaxWebFrameSize) throw EWebFrameError("oversize frame from the session socket");
  if (FBuffer.size() < 5 + size) return false;
  Kind = FBuffer[0];
  Body = FBuffer.substr(5, size);
  FBuffer.erase(0, 5 + size);
  return true;
}
