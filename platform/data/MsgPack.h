#pragma once
// The part of MessagePack the remote protocol speaks: a writer for arrays,
// integers, doubles, booleans and texts, and a reader that parses a whole
// body into a tree. The reader is written for hostile input: a container
// may not declare more elements than the body has bytes left, nesting is
// bounded, and every fault is an EMsgPackError.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Exceptions.h"

KESR_DECLARE_EXCEPTION(EMsgPackError, Exception);

class TMsgPackWriter {
public:
  void Array(std::uint32_t Count);
  void Int(std::int64_t Value);
  void Double(double Value);
  void Bool(bool Value);
  void Text(std::string_view Value);
  const std::string& Bytes() const { return FBytes; }

private:
  void PutBigEndian(std::uint64_t Value, int Size);
  std::string FBytes;
};

struct TMsgPackValue {
  enum class TKind { Nil, Boolean, Integer, Float, Text, Binary, Array, Map, Extension };
  TKind Kind = TKind::Nil;
  bool Boolean = false;
  std::int64_t Integer = 0;
  // An unsigned value beyond the range of Integer (Integer is then 0).
  bool IntegerTooLarge = false;
  double Float = 0;
  // Text, binary and extension bytes; they point into the parsed body.
  std::string_view Bytes;
  // Array elements; a map's keys and values alternate.
  std::vector<TMsgPackValue> Items;
};

// Body must hold exactly one value and outlive the result.
TMsgPackValue ParseMsgPack(std::string_view Body, int MaxDepth);
