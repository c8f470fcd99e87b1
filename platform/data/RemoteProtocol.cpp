/*
 * Turns remote calls and replies into MessagePack bodies and moves them as length-prefixed frames.
 * A call is an array of protocol version, member name, invoke kind and a list of [by-ref flag,
 * variant] pairs. A successful reply is version, true, result and a list of [argument index,
 * variant] pairs; a failed reply is version, false, error class and message. A variant is an array
 * of its type code and value; an array variant carries its type, a flat list of bounds and its
 * elements. Decoding parses the whole body first, then checks each element's kind and range,
 * raising ERemoteProtocolError through Malformed.
 */
#include "RemoteProtocol.h"

#include "MsgPack.h"

#include <algorithm>

namespace {

// Written first in every call and reply; decoders refuse any other version.
constexpr int kVersion = 1;

[[noreturn]] void Malformed(const std::string& why) { throw ERemoteProtocolError("Malformed message: " + why); }

void PackVariant(TMsgPackWriter& p, const Variant& v, int depth) {
  // Uses the same nesting limit that UnpackVariant enforces, checked before anything deeper is
  // written.
  if (depth > RemoteMaxNesting) throw ERemoteProtocolError("Arrays nested too deeply to send");
  const TVarType type = v.Type();
  if (v.IsArray()) {
    const TVarArrayData& a = *v.ArrayData();
    p.Array(3);
    p.Int(type);
    // Bounds are written flat, low then high for each dimension: a 2-by-3 array based at 0 gives
    // [0,1,0,2].
    p.Array(static_cast<std::uint32_t>(2 * a.DimCount()));
    for (int d = 1; d <= a.DimCount(); ++d) {
      p.Int(a.Bound(d).LowBound);
      p.Int(a.Bound(d).HighBound);
    }
    p.Array(static_cast<std::uint32_t>(a.ElementCount()));
    for (std::size_t i = 0; i < a.ElementCount(); ++i) PackVariant(p, a.At(i), depth + 1);
    return;
  }
  switch (type) {
    case varEmpty:
    case varNull:
      p.Array(1);
      p.Int(type);
      return;
    // Every integer-like type travels as a MessagePack integer; the type code tells the decoder
    // which type to rebuild.
    case varSmallint: case varInteger: case varByte: case varInt64: case varBoolean:
      p.Array(2);
      p.Int(type);
      p.Int(v.AsInt64());
      return;
    case varDouble:
      p.Array(2);
      p.Int(type);
      p.Double(v.AsDouble());
      return;
    case varDate:
      p.Array(2);
      p.Int(type);
      p.Double(v.AsDateTime());
      return;
    case varString: case varOleStr:
      p.Array(2);
      p.Int(type);
      p.Text(v.AsString());
      return;
    default:
      throw ERemoteProtocolError("A variant of type " + VarTypeAsText(type) + " cannot be sent to the server");
  }
}

using TKind = TMsgPackValue::TKind;

const TMsgPackValue& Item(const TMsgPackValue& o, std::size_t i) {
  // Also serves as the shape check: a non-array or a missing element counts as malformed.
  if (o.Kind != TKind::Array || i >= o.Items.size()) Malformed("missing element " + std::to_string(i));
  return o.Items[i];
}

std::int64_t IntOf(const TMsgPackValue& o) {
  if (o.Kind != TKind::Integer) Malformed("integer expected");
  if (o.IntegerTooLarge) Malformed("integer out of range");
  return o.Integer;
}

std::string TextOf(const TMsgPackValue& o) {
  if (o.Kind != TKind::Text) Malformed("text expected");
  return std::string(o.Bytes);
}

bool BoolOf(const TMsgPackValue& o) {
  if (o.Kind != TKind::Boolean) Malformed("boolean expected");
  return o.Boolean;
}

Variant UnpackVariant(const TMsgPackValue& o, int depth) {
  if (depth > RemoteMaxNesting) Malformed("arrays nested too deeply");
  if (o.Kind != TKind::Array || o.Items.empty()) Malformed("variant expected");
  const std::int64_t rawType = IntOf(Item(o, 0));
  // The type code must fit in 16 bits before the varArray flag and varTypeMask are applied to it.
  if (rawType < 0 || rawType > 0xFFFF) Malformed("bad variant type");
  const auto type = static_cast<TVarType>(rawType);
  if (type & varArray) {
    const TVarType element = type & varTypeMask;
    const auto& bounds = Item(o, 1);
    const auto& items = Item(o, 2);
    // An array needs a non-empty, even-length bounds list of at most 64 dimensions.
    if (bounds.Kind != TKind::Array || bounds.Items.empty() || bounds.Items.size() % 2 || bounds.Items.size() > 2 * 64 ||
        items.Kind != TKind::Array)
      Malformed("bad array bounds");
    std::vector<int> b;
    std::uint64_t count = 1;
    for (std::size_t i = 0; i < bounds.Items.size(); i += 2) {
      const std::int64_t lo = IntOf(bounds.Items[i]), hi = IntOf(bounds.Items[i + 1]);
      // hi may be lo - 1 for an empty dimension, but nothing lower; bounds [1,3,0,1] give 3 * 2 =
      // 6 elements.
      if (lo < INT32_MIN || hi > INT32_MAX || hi < lo - 1) Malformed("bad array bounds");
      count *= static_cast<std::uint64_t>(hi - lo + 1);
      // Checking after every factor keeps count no larger than the element list before the next
      // multiplication, so crafted bounds cannot push it very large.
      if (count > items.Items.size()) Malformed("array bounds do not match its elements");
      b.push_back(static_cast<int>(lo));
      b.push_back(static_cast<int>(hi));
    }
    if (count != items.Items.size()) Malformed("array bounds do not match its elements");
    Variant array;
    try {
      array = VarArrayCreate(b, element);
    } catch (const Exception& e) {
      Malformed(e.Message());
    }
    TVarArrayData& data = *array.ArrayData();
    for (std::size_t i = 0; i < items.Items.size(); ++i) {
      Variant value = UnpackVariant(items.Items[i], depth + 1);
      try {
        // Elements of a typed array are converted to its element type; only a varVariant array
        // keeps each element's own type.
        data.At(i) = element == varVariant ? std::move(value) : VarAsType(value, element);
      } catch (const Exception& e) {  // e.g. a text in an array of objects
        Malformed(e.Message());
      }
    }
    return array;
  }
  switch (type) {
    case varEmpty: return Unassigned();
    case varNull: return Null();
    case varSmallint: return Variant(static_cast<std::int16_t>(IntOf(Item(o, 1))));
    case varInteger: {
      const std::int64_t v = IntOf(Item(o, 1));
      // varInteger values beyond 32 bits are refused rather than truncated.
      if (v < INT32_MIN || v > INT32_MAX) Malformed("integer out of range");
      return Variant(static_cast<int>(v));
    }
    case varByte: return Variant(static_cast<std::uint8_t>(IntOf(Item(o, 1))));
    case varInt64: return Variant(static_cast<long long>(IntOf(Item(o, 1))));
    case varBoolean: return Variant(IntOf(Item(o, 1)) != 0);
    case varDouble: case varDate: {
      const auto& v = Item(o, 1);
      double d = 0;
      // A double or a date accepts either a float or an integer.
      if (v.Kind == TKind::Float) d = v.Float;
      else d = static_cast<double>(IntOf(v));
      return type == varDate ? Variant::FromDate(d) : Variant(d);
    }
    case varString: return Variant(TextOf(Item(o, 1)));
    case varOleStr: return Variant::OleStr(TextOf(Item(o, 1)));
    default: Malformed("variant type " + std::to_string(type) + " is not supported");
  }
}

TMsgPackValue Parse(const std::string& body) {
  try {
    // Each nested variant array takes two MessagePack levels, its own array and its element list,
    // and a call or reply adds a few outer levels; this bound leaves room for all of them.
    return ParseMsgPack(body, 4 * RemoteMaxNesting + 8);
  } catch (const EMsgPackError& e) {
    Malformed(e.Message());
  } catch (const std::bad_alloc&) {
    // A body whose parse fails to allocate is reported as malformed instead of escaping as
    // bad_alloc.
    Malformed("too large");
  }
}

void CheckVersion(const TMsgPackValue& root) {
  if (IntOf(Item(root, 0)) != kVersion) Malformed("unknown protocol version");
}

}  // namespace

std::string EncodeRemoteCall(const std::string& member, TInvokeKind kind, const TVarArgs& args) {
  TMsgPackWriter p;
  p.Array(4);
  p.Int(kVersion);
  p.Text(member);
  p.Int(static_cast<int>(kind));
  p.Array(static_cast<std::uint32_t>(args.size()));
  for (const auto& a : args) {
    p.Array(2);
    p.Bool(a.IsByRef());
    PackVariant(p, a.Value(), 0);
  }
  return p.Bytes();
}

TRemoteCall DecodeRemoteCall(const std::string& body) {
  const TMsgPackValue root = Parse(body);
  CheckVersion(root);
  TRemoteCall call;
  call.Member = TextOf(Item(root, 1));
  if (call.Member.empty()) Malformed("empty member name");
  const std::int64_t kind = IntOf(Item(root, 2));
  if (kind < 0 || kind > 2) Malformed("bad invoke kind");
  call.Kind = static_cast<TInvokeKind>(kind);
  const auto& args = Item(root, 3);
  if (args.Kind != TKind::Array) Malformed("argument list expected");
  for (const TMsgPackValue& arg : args.Items) {
    // Each argument must be an array holding a flag and a variant; Item rejects anything shorter.
    call.ByRef.push_back(BoolOf(Item(arg, 0)));
    call.Args.push_back(UnpackVariant(Item(arg, 1), 0));
  }
  return call;
}

std::string EncodeRemoteReply(const TRemoteReply& reply) {
  TMsgPackWriter p;
  p.Array(4);
  p.Int(kVersion);
  p.Bool(reply.Ok);
  // A failed reply carries only the class and message in elements 2 and 3, so decoders must branch
  // on the flag first.
  if (!reply.Ok) {
    p.Text(reply.ErrorClass);
    p.Text(reply.ErrorMessage);
  } else {
    PackVariant(p, reply.Result, 0);
    p.Array(static_cast<std::uint32_t>(reply.Refs.size()));
    for (const auto& [index, value] : reply.Refs) {
      p.Array(2);
      p.Int(index);
      PackVariant(p, value, 0);
    }
  }
  return p.Bytes();
}

TRemoteReply DecodeRemoteReply(const std::string& body) {
  const TMsgPackValue root = Parse(body);
  CheckVersion(root);
  TRemoteReply reply;
  reply.Ok = BoolOf(Item(root, 1));
  if (!reply.Ok) {
    reply.ErrorClass = TextOf(Item(root, 2));
    reply.ErrorMessage = TextOf(Item(root, 3));
    return reply;
  }
  reply.Result = UnpackVariant(Item(root, 2), 0);
  const auto& refs = Item(root, 3);
  if (refs.Kind != TKind::Array) Malformed("reference list expected");
  for (const TMsgPackValue& ref : refs.Items) {
    const std::int64_t index = IntOf(Item(ref, 0));
    // Indices above INT32_MAX are refused so that the cast to int keeps the value.
    if (index < 0 || index > INT32_MAX) Malformed("bad argument index");
    reply.Refs.emplace_back(static_cast<int>(index), UnpackVariant(Item(ref, 1), 0));
  }
  return reply;
}

namespace {

// Reads exactly size bytes; false when the stream ends before the first byte.
bool ReadExactly(TRemoteStream& stream, char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const std::size_t n = stream.Receive(data + done, size - done);
    if (n == 0) {
      // A stream that ends before any byte is a clean close between messages; ending partway
      // through is a protocol error.
      if (done == 0) return false;
      throw ERemoteProtocolError("The connection ended inside a message");
    }
    done += n;
  }
  return true;
}

}  // namespace

bool ReadRemoteFrame(TRemoteStream& stream, std::string& body, std::uint32_t maxSize) {
  unsigned char head[4];
  if (!ReadExactly(stream, reinterpret_cast<char*>(head), 4)) return false;
  // The length is four bytes, most significant first: 00 00 01 00 announces 256 bytes.
  const std::uint32_t size = (std::uint32_t{head[0]} << 24) | (std::uint32_t{head[1]} << 16) |
                             (std::uint32_t{head[2]} << 8) | std::uint32_t{head[3]};
  // Refusing zero means a true return always comes with a non-empty body.
  if (size == 0 || size > maxSize)
    throw ERemoteProtocolError("Refused a message of " + std::to_string(size) + " bytes (limit " +
                               std::to_string(maxSize) + ")");
  // The body grows with the bytes that arrive, not with the declared size: a
  // peer that announces a large message and sends nothing costs nothing.
  body.clear();
  char chunk[16 * 1024];
  while (body.size() < size) {
    const std::size_t want = std::min<std::size_t>(sizeof chunk, size - body.size());
    // A short chunk here means the length promised more bytes than arrived.
    if (!ReadExactly(stream, chunk, want)) throw ERemoteProtocolError("The connection ended inside a message");
    body.append(chunk, want);
  }
  return true;
}

namespace {

std::string Framed(const std::string& body) {
  // The size limit also applies on the sending side, checked before the four-byte prefix is built.
  if (body.size() > RemoteMaxFrameSize) throw ERemoteProtocolError("Message too large to send");
  const auto size = static_cast<std::uint32_t>(body.size());
  std::string frame = {static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                       static_cast<char>(size)};
  return frame += body;
}

}  // namespace

void WriteRemoteFrame(TRemoteStream& stream, const std::string& body) {
  const std::string frame = Framed(body);
  stream.Send(frame.data(), frame.size());
}

bool ReadRemoteFrame(int socket, std::string& body, std::uint32_t maxSize) {
  // Wraps the raw socket in a TRemoteStream for this one read.
  TRemoteStream stream(socket);
  return ReadRemoteFrame(stream, body, maxSize);
}

void WriteRemoteFrame(int socket, const std::string& body) {
  const std::string frame = Framed(body);
  // Sends the prefix and the body together in one buffer.
  SendToSocket(socket, frame.data(), frame.size());
}
