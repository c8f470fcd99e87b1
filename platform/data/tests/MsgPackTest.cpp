// The message codec: what the writer produces is what any MessagePack peer
// reads, every encoding a peer may choose parses, and hostile bodies fail
// cleanly without allocating what they claim.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MsgPack.h"

namespace {

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

std::string Unhex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

TEST(MsgPack, IntegersUseTheShortestEncodingAndReadBack) {
  const struct {
    std::int64_t value;
    const char* hex;
  } cases[] = {
      {0, "00"},           {127, "7f"},          {128, "cc80"},       {255, "ccff"},
      {256, "cd0100"},     {65536, "ce00010000"}, {4294967296, "cf0000000100000000"},
      {-1, "ff"},          {-32, "e0"},           {-33, "d0df"},       {-129, "d1ff7f"},
      {-32769, "d2ffff7fff"}, {std::numeric_limits<std::int64_t>::min(), "d38000000000000000"},
  };
  for (const auto& c : cases) {
    TMsgPackWriter w;
    w.Int(c.value);
    EXPECT_EQ(Hex(w.Bytes()), c.hex) << c.value;
    const TMsgPackValue v = ParseMsgPack(w.Bytes(), 4);
    EXPECT_EQ(v.Kind, TMsgPackValue::TKind::Integer);
    EXPECT_EQ(v.Integer, c.value);
  }
}

TEST(MsgPack, NestedValuesRoundTrip) {
  TMsgPackWriter w;
  w.Array(5);
  w.Bool(true);
  w.Double(-2.5);
  w.Text("订单 2201");
  w.Text(std::string(40, 'x'));  // str8
  w.Array(20);                   // array16
  for (int i = 0; i < 20; ++i) w.Int(i);
  const TMsgPackValue v = ParseMsgPack(w.Bytes(), 4);
  ASSERT_EQ(v.Items.size(), 5u);
  EXPECT_TRUE(v.Items[0].Boolean);
  EXPECT_EQ(v.Items[1].Float, -2.5);
  EXPECT_EQ(v.Items[2].Bytes, "订单 2201");
  EXPECT_EQ(v.Items[3].Bytes.size(), 40u);
  ASSERT_EQ(v.Items[4].Items.size(), 20u);
  EXPECT_EQ(v.Items[4].Items[19].Integer, 19);
}

TEST(MsgPack, ReadsWhatOtherWritersChoose) {
  // float32 1.5, a map {1: nil}, bin8 "ab", fixext1, uint64 beyond int64
  const TMsgPackValue v = ParseMsgPack(Unhex("95ca3fc0000081" "01c0" "c4026162" "d40105" "cfffffffffffffffff"), 4);
  ASSERT_EQ(v.Items.size(), 5u);
  EXPECT_EQ(v.Items[0].Float, 1.5);
  EXPECT_EQ(v.Items[1].Kind, TMsgPackValue::TKind::Map);
  EXPECT_EQ(v.Items[1].Items.size(), 2u);
  EXPECT_EQ(v.Items[2].Bytes, "ab");
  EXPECT_EQ(v.Items[3].Kind, TMsgPackValue::TKind::Extension);
  EXPECT_TRUE(v.Items[4].IntegerTooLarge);
}

TEST(MsgPack, HostileBodiesAreRefused) {
  const char* bodies[] = {
      "",                    // nothing
      "c1",                  // a byte that starts no value
      "92 01",               // an array cut short
      "dbffffffff61",        // a text claiming 4 GiB
      "ddffffffff",          // an array claiming 4 billion elements
      "dfffffffff",          // a map claiming 4 billion pairs
      "0101",                // trailing bytes
      "cd01",                // an integer cut short
      "91919191919101",      // nested deeper than allowed
  };
  for (std::string body : bodies) {
    std::erase(body, ' ');
    EXPECT_THROW(ParseMsgPack(Unhex(body), 4), EMsgPackError) << body;
  }
}

}  // namespace
