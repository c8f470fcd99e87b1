/*
 * Encodes and decodes MessagePack. The writer appends each value to one byte string and picks the
 * shortest integer, count and length forms. To build an array, a caller writes its count and then
 * that many values. The reader walks a body once with a cursor and turns each value into a
 * TMsgPackValue tree whose byte fields are views into the body. Every length is checked against
 * the bytes left before it is used, and the nesting depth is checked at every value.
 */
#include "MsgPack.h"

#include <bit>
#include <cstring>

// Writes the low Size bytes of Value, most significant first: Size 2 and Value 300 give 0x01 0x2c.
void TMsgPackWriter::PutBigEndian(std::uint64_t Value, int Size) {
  for (int shift = 8 * (Size - 1); shift >= 0; shift -= 8) FBytes += static_cast<char>((Value >> shift) & 0xFF);
}

void TMsgPackWriter::Array(std::uint32_t Count) {
  // A count below 16 fits in the marker byte itself; a count of 20 becomes 0xdc 0x00 0x14.
  if (Count < 16) {
    FBytes += static_cast<char>(0x90 | Count);
  } else if (Count <= 0xFFFF) {
    FBytes += '\xdc';
    PutBigEndian(Count, 2);
  } else {
    FBytes += '\xdd';
    PutBigEndian(Count, 4);
  }
}

void TMsgPackWriter::Int(std::int64_t Value) {
  if (Value >= 0) {
    const auto u = static_cast<std::uint64_t>(Value);
    // A non-negative value takes the smallest unsigned form: 100 is one byte, and 300 is 0xcd 0x01
    // 0x2c.
    if (u < 128) FBytes += static_cast<char>(u);
    else if (u <= 0xFF) FBytes += '\xcc', PutBigEndian(u, 1);
    else if (u <= 0xFFFF) FBytes += '\xcd', PutBigEndian(u, 2);
    else if (u <= 0xFFFFFFFF) FBytes += '\xce', PutBigEndian(u, 4);
    else FBytes += '\xcf', PutBigEndian(u, 8);
    return;
  }
  // A negative value is written in two's complement, cut to the width of its form; -100 is below
  // -32, so it becomes 0xd0 followed by its low byte 0x9c.
  const auto bits = static_cast<std::uint64_t>(Value);
  if (Value >= -32) FBytes += static_cast<char>(bits & 0xFF);
  else if (Value >= INT8_MIN) FBytes += '\xd0', PutBigEndian(bits, 1);
  else if (Value >= INT16_MIN) FBytes += '\xd1', PutBigEndian(bits, 2);
  else if (Value >= INT32_MIN) FBytes += '\xd2', PutBigEndian(bits, 4);
  else FBytes += '\xd3', PutBigEndian(bits, 8);
}

void TMsgPackWriter::Double(double Value) {
  FBytes += '\xcb';
  // A double is always written as the eight bytes of its bit pattern and is never narrowed to a
  // float.
  PutBigEndian(std::bit_cast<std::uint64_t>(Value), 8);
}

void TMsgPackWriter::Bool(bool Value) { FBytes += Value ? '\xc3' : '\xc2'; }

void TMsgPackWriter::Text(std::string_view Value) {
  const std::uint64_t size = Value.size();
  // The length goes in the marker for texts under 32 bytes, otherwise in one, two or four bytes. A
  // text longer than four bytes can count is refused before any byte of it is appended.
  if (size < 32) {
    FBytes += static_cast<char>(0xa0 | size);
  } else if (size <= 0xFF) {
    FBytes += '\xd9';
    PutBigEndian(size, 1);
  } else if (size <= 0xFFFF) {
    FBytes += '\xda';
    PutBigEndian(size, 2);
  } else if (size <= 0xFFFFFFFF) {
    FBytes += '\xdb';
    PutBigEndian(size, 4);
  } else {
    throw EMsgPackError("Text too long for a message");
  }
  FBytes += Value;
}

namespace {

class TReader {
public:
  TReader(std::string_view Body, int MaxDepth) : FBody(Body), FMaxDepth(MaxDepth) {}

  TMsgPackValue Value(int Depth) {
    if (Depth > FMaxDepth) throw EMsgPackError("values nested too deeply");
    // Take(1) throws on an empty or exhausted body, so every value has at least its marker byte.
    const auto type = static_cast<unsigned char>(Take(1)[0]);
    TMsgPackValue v;
    if (type <= 0x7f) return Integer(type);
    // A marker from 0xe0 upward is itself the negative number, read as a signed byte, so 0xff is
    // -1.
    if (type >= 0xe0) return Integer(static_cast<std::int8_t>(type));
    if ((type & 0xf0) == 0x80) return Container(v, TMsgPackValue::TKind::Map, type & 0x0f, Depth);
    if ((type & 0xf0) == 0x90) return Container(v, TMsgPackValue::TKind::Array, type & 0x0f, Depth);
    if ((type & 0xe0) == 0xa0) return Bytes(TMsgPackValue::TKind::Text, type & 0x1f);
    switch (type) {
      case 0xc0: return v;
      case 0xc2: case 0xc3:
        v.Kind = TMsgPackValue::TKind::Boolean;
        v.Boolean = type == 0xc3;
        return v;
      case 0xc4: return Bytes(TMsgPackValue::TKind::Binary, Unsigned(1));
      case 0xc5: return Bytes(TMsgPackValue::TKind::Binary, Unsigned(2));
      case 0xc6: return Bytes(TMsgPackValue::TKind::Binary, Unsigned(4));
      // An extension with an explicit length reads that length first; Extension then consumes the
      // type byte.
      case 0xc7: return Extension(Unsigned(1));
      case 0xc8: return Extension(Unsigned(2));
      case 0xc9: return Extension(Unsigned(4));
      case 0xca: {
        v.Kind = TMsgPackValue::TKind::Float;
        // A four-byte float is widened into the double Float field.
        v.Float = std::bit_cast<float>(static_cast<std::uint32_t>(Unsigned(4)));
        return v;
      }
      case 0xcb: {
        v.Kind = TMsgPackValue::TKind::Float;
        v.Float = std::bit_cast<double>(Unsigned(8));
        return v;
      }
      case 0xcc: return UnsignedInteger(Unsigned(1));
      case 0xcd: return UnsignedInteger(Unsigned(2));
      case 0xce: return UnsignedInteger(Unsigned(4));
      case 0xcf: return UnsignedInteger(Unsigned(8));
      case 0xd0: return Integer(static_cast<std::int8_t>(Unsigned(1)));
      case 0xd1: return Integer(static_cast<std::int16_t>(Unsigned(2)));
      case 0xd2: return Integer(static_cast<std::int32_t>(Unsigned(4)));
      case 0xd3: return Integer(static_cast<std::int64_t>(Unsigned(8)));
      // Fixed-size extensions carry no length; the marker alone fixes the size of the data.
      case 0xd4: return Extension(1);
      case 0xd5: return Extension(2);
      case 0xd6: return Extension(4);
      case 0xd7: return Extension(8);
      case 0xd8: return Extension(16);
      case 0xd9: return Bytes(TMsgPackValue::TKind::Text, Unsigned(1));
      case 0xda: return Bytes(TMsgPackValue::TKind::Text, Unsigned(2));
      case 0xdb: return Bytes(TMsgPackValue::TKind::Text, Unsigned(4));
      case 0xdc: return Container(v, TMsgPackValue::TKind::Array, Unsigned(2), Depth);
      case 0xdd: return Container(v, TMsgPackValue::TKind::Array, Unsigned(4), Depth);
      case 0xde: return Container(v, TMsgPackValue::TKind::Map, Unsigned(2), Depth);
      case 0xdf: return Container(v, TMsgPackValue::TKind::Map, Unsigned(4), Depth);
      default: throw EMsgPackError("byte " + std::to_string(type) + " starts no value");
    }
  }

  bool AtEnd() const { return FPos == FBody.size(); }

private:
  std::string_view Take(std::uint64_t Size) {
    // Compares Size with the bytes left instead of adding it to FPos, so a huge Size cannot wrap
    // around.
    if (Size > FBody.size() - FPos) throw EMsgPackError("the message ends inside a value");
    const std::string_view bytes = FBody.substr(FPos, Size);
    FPos += Size;
    return bytes;
  }

  std::uint64_t Unsigned(int Size) {
    std::uint64_t value = 0;
    for (const char c : Take(Size)) value = (value << 8) | static_cast<unsigned char>(c);
    return value;
  }

  static TMsgPackValue Integer(std::int64_t Value) {
    TMsgPackValue v;
    v.Kind = TMsgPackValue::TKind::Integer;
    v.Integer = Value;
    return v;
  }

  static TMsgPackValue UnsignedInteger(std::uint64_t Value) {
    // Only values that fit in int64 keep their number; larger ones are flagged so the caller can
    // refuse them.
    if (Value <= static_cast<std::uint64_t>(INT64_MAX)) return Integer(static_cast<std::int64_t>(Value));
    TMsgPackValue v = Integer(0);
    v.IntegerTooLarge = true;
    return v;
  }

  TMsgPackValue Bytes(TMsgPackValue::TKind Kind, std::uint64_t Size) {
    TMsgPackValue v;
    v.Kind = Kind;
    v.Bytes = Take(Size);
    return v;
  }

  TMsgPackValue Extension(std::uint64_t Size) {
    Take(1);  // the extension's type, which nothing here uses
    return Bytes(TMsgPackValue::TKind::Extension, Size);
  }

  // Every element takes at least one byte, so a count beyond the bytes left
  // is refused before anything is allocated for it.
  TMsgPackValue Container(TMsgPackValue& v, TMsgPackValue::TKind Kind, std::uint64_t Count, int Depth) {
    // A map of Count pairs holds twice as many elements, with keys and values alternating in
    // Items.
    const std::uint64_t elements = Kind == TMsgPackValue::TKind::Map ? 2 * Count : Count;
    if (elements > FBody.size() - FPos) throw EMsgPackError("a container declares more elements than the message holds");
    v.Kind = Kind;
    v.Items.reserve(elements);
    // Elements are read one level deeper, so the depth check in Value bounds the recursion.
    for (std::uint64_t i = 0; i < elements; ++i) v.Items.push_back(Value(Depth + 1));
    return std::move(v);
  }

  std::string_view FBody;
  int FMaxDepth;
  std::size_t FPos = 0;
};

}  // namespace

TMsgPackValue ParseMsgPack(std::string_view Body, int MaxDepth) {
  TReader reader(Body, MaxDepth);
  TMsgPackValue value = reader.Value(0);
  // Without this check, any bytes after the first complete value would be silently dropped.
  if (!reader.AtEnd()) throw EMsgPackError("trailing bytes");
  return value;
}
