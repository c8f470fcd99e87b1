#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "DemoMarkPictures.h"

namespace {

std::uint32_t Le32(const std::string& bytes, size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Ink pixels of a row counted from the top of the picture.
int InkInRow(const std::string& bmp, int row) {
  const int width = static_cast<int>(Le32(bmp, 18)), height = static_cast<int>(Le32(bmp, 22));
  const size_t stride = (width + 31) / 32 * 4, start = Le32(bmp, 10) + stride * (height - 1 - row);
  int ink = 0;
  for (int x = 0; x < width; ++x) ink += (bmp[start + x / 8] >> (7 - x % 8)) & 1;
  return ink;
}

TEST(DemoMarkPicturesTest, AMarkIsAOneBitPictureOfItsText) {
  const std::string front = Appserver::DrawMarkPicture("Shanghai Huadong\r\nHAMBURG\r\nC/NO.1-UP\r\nMADE IN CHINA");
  ASSERT_EQ(front.substr(0, 2), "BM");
  EXPECT_EQ(Le32(front, 2), front.size());
  EXPECT_EQ(static_cast<int>(Le32(front, 18)), Appserver::kMarkPictureWidth);
  EXPECT_EQ(static_cast<int>(Le32(front, 22)), Appserver::kMarkPictureHeight);
  EXPECT_EQ(front[28], 1);  // bits per pixel

  // The frame runs along the top, the carton line stands at the foot.
  EXPECT_GT(InkInRow(front, 7), Appserver::kMarkPictureWidth * 9 / 10);
  EXPECT_GT(InkInRow(front, 340), 0);
  // The same text draws the same picture; another text another one.
  EXPECT_EQ(Appserver::DrawMarkPicture("Shanghai Huadong\r\nHAMBURG\r\nC/NO.1-UP\r\nMADE IN CHINA"), front);
  EXPECT_NE(Appserver::DrawMarkPicture("LED LAMP\r\nLED灯具\r\nN.W.:    KGS"), front);
  // Lines a stencil cannot cut leave the picture as it is without them.
  EXPECT_EQ(Appserver::DrawMarkPicture("LED LAMP\r\nLED灯具"), Appserver::DrawMarkPicture("LED LAMP"));
}

}  // namespace
