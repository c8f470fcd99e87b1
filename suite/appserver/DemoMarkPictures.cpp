#include "DemoMarkPictures.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

namespace Appserver {
namespace {

// A 5 x 7 stencil alphabet: five columns per character, bit 0 the top row.
const std::map<char, std::array<std::uint8_t, 5>>& Glyphs() {
  static const std::map<char, std::array<std::uint8_t, 5>> glyphs = {
      {' ', {0x00, 0x00, 0x00, 0x00, 0x00}}, {'.', {0x00, 0x60, 0x60, 0x00, 0x00}},
      {',', {0x00, 0x50, 0x30, 0x00, 0x00}}, {'-', {0x08, 0x08, 0x08, 0x08, 0x08}},
      {'/', {0x20, 0x10, 0x08, 0x04, 0x02}}, {':', {0x00, 0x36, 0x36, 0x00, 0x00}},
      {'&', {0x36, 0x49, 0x55, 0x22, 0x50}}, {'(', {0x00, 0x1C, 0x22, 0x41, 0x00}},
      {')', {0x00, 0x41, 0x22, 0x1C, 0x00}}, {'\'', {0x00, 0x05, 0x03, 0x00, 0x00}},
      {'#', {0x14, 0x7F, 0x14, 0x7F, 0x14}}, {'+', {0x08, 0x08, 0x3E, 0x08, 0x08}},
      {'%', {0x23, 0x13, 0x08, 0x64, 0x62}}, {'?', {0x02, 0x01, 0x51, 0x09, 0x06}},
      {'0', {0x3E, 0x51, 0x49, 0x45, 0x3E}}, {'1', {0x00, 0x42, 0x7F, 0x40, 0x00}},
      {'2', {0x42, 0x61, 0x51, 0x49, 0x46}}, {'3', {0x21, 0x41, 0x45, 0x4B, 0x31}},
      {'4', {0x18, 0x14, 0x12, 0x7F, 0x10}}, {'5', {0x27, 0x45, 0x45, 0x45, 0x39}},
      {'6', {0x3C, 0x4A, 0x49, 0x49, 0x30}}, {'7', {0x01, 0x71, 0x09, 0x05, 0x03}},
      {'8', {0x36, 0x49, 0x49, 0x49, 0x36}}, {'9', {0x06, 0x49, 0x49, 0x29, 0x1E}},
      {'A', {0x7E, 0x11, 0x11, 0x11, 0x7E}}, {'B', {0x7F, 0x49, 0x49, 0x49, 0x36}},
      {'C', {0x3E, 0x41, 0x41, 0x41, 0x22}}, {'D', {0x7F, 0x41, 0x41, 0x22, 0x1C}},
      {'E', {0x7F, 0x49, 0x49, 0x49, 0x41}}, {'F', {0x7F, 0x09, 0x09, 0x09, 0x01}},
      {'G', {0x3E, 0x41, 0x49, 0x49, 0x7A}}, {'H', {0x7F, 0x08, 0x08, 0x08, 0x7F}},
      {'I', {0x00, 0x41, 0x7F, 0x41, 0x00}}, {'J', {0x20, 0x40, 0x41, 0x3F, 0x01}},
      {'K', {0x7F, 0x08, 0x14, 0x22, 0x41}}, {'L', {0x7F, 0x40, 0x40, 0x40, 0x40}},
      {'M', {0x7F, 0x02, 0x0C, 0x02, 0x7F}}, {'N', {0x7F, 0x04, 0x08, 0x10, 0x7F}},
      {'O', {0x3E, 0x41, 0x41, 0x41, 0x3E}}, {'P', {0x7F, 0x09, 0x09, 0x09, 0x06}},
      {'Q', {0x3E, 0x41, 0x51, 0x21, 0x5E}}, {'R', {0x7F, 0x09, 0x19, 0x29, 0x46}},
      {'S', {0x46, 0x49, 0x49, 0x49, 0x31}}, {'T', {0x01, 0x01, 0x7F, 0x01, 0x01}},
      {'U', {0x3F, 0x40, 0x40, 0x40, 0x3F}}, {'V', {0x1F, 0x20, 0x40, 0x20, 0x1F}},
      {'W', {0x3F, 0x40, 0x38, 0x40, 0x3F}}, {'X', {0x63, 0x14, 0x08, 0x14, 0x63}},
      {'Y', {0x07, 0x08, 0x70, 0x08, 0x07}}, {'Z', {0x61, 0x51, 0x49, 0x45, 0x43}},
  };
  return glyphs;
}

// Ink on a white carton face, top row first.
class TMarkCanvas {
public:
  TMarkCanvas(int width, int height)
      : FWidth(width), FHeight(height), FInk(static_cast<size_t>(width) * height, false) {}

  void Dot(int x, int y) {
    if (x >= 0 && y >= 0 && x < FWidth && y < FHeight) FInk[static_cast<size_t>(y) * FWidth + x] = true;
  }
  void Fill(int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) Dot(x, y);
  }
  void Frame(int left, int top, int right, int bottom, int pen) {
    Fill(left, top, right, top + pen);
    Fill(left, bottom - pen, right, bottom);
    Fill(left, top, left + pen, bottom);
    Fill(right - pen, top, right, bottom);
  }
  // A diamond's outline around (cx, cy).
  void Diamond(int cx, int cy, int halfWidth, int halfHeight, int pen) {
    for (int dy = -halfHeight; dy <= halfHeight; ++dy) {
      const int dx = halfWidth * (halfHeight - std::abs(dy)) / halfHeight;
      Fill(cx - dx - pen, cy + dy, cx - dx + pen, cy + dy + 1);
      Fill(cx + dx - pen, cy + dy, cx + dx + pen, cy + dy + 1);
    }
  }
  static int TextWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 6 * scale - scale; }
  // Text centred on cx within Usable pixels: the largest scale up to MaxScale
  // that fits, cut at the end when even the smallest does not.
  void FittedText(std::string text, int cx, int top, int maxScale, int usable) {
    int scale = maxScale;
    while (scale > 1 && TextWidth(text, scale) > usable) --scale;
    while (!text.empty() && TextWidth(text, scale) > usable) text.pop_back();
    Text(text, cx, top + (maxScale - scale) * 7 / 2, scale);
  }
  // Text centred on cx, its top at top; characters the alphabet lacks print as "?".
  void Text(const std::string& text, int cx, int top, int scale) {
    int x = cx - TextWidth(text, scale) / 2;
    for (const char c : text) {
      const auto found = Glyphs().find(c);
      const auto& columns = found != Glyphs().end() ? found->second : Glyphs().at('?');
      for (int col = 0; col < 5; ++col)
        for (int row = 0; row < 7; ++row)
          if (columns[col] & (1 << row)) Fill(x + col * scale, top + row * scale, x + (col + 1) * scale, top + (row + 1) * scale);
      x += 6 * scale;
    }
  }

  // 1-bit bottom-up BMP, palette white then black.
  std::string Bmp() const {
    const int rowBytes = (FWidth + 31) / 32 * 4;
    const std::uint32_t pixels = static_cast<std::uint32_t>(rowBytes * FHeight), offset = 14 + 40 + 8;
    std::string bmp(offset + pixels, '\0');
    auto put32 = [&](size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, offset + pixels);
    put32(10, offset);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(FWidth));
    put32(22, static_cast<std::uint32_t>(FHeight));
    bmp[26] = 1;
    bmp[28] = 1;
    put32(34, pixels);
    put32(46, 2);
    put32(54, 0x00FFFFFF);
    put32(58, 0x00000000);
    for (int y = 0; y < FHeight; ++y) {
      const size_t row = offset + static_cast<size_t>(FHeight - 1 - y) * rowBytes;
      for (int x = 0; x < FWidth; ++x)
        if (FInk[static_cast<size_t>(y) * FWidth + x]) bmp[row + x / 8] |= static_cast<char>(0x80 >> (x % 8));
    }
    return bmp;
  }

private:
  int FWidth, FHeight;
  std::vector<bool> FInk;
};

std::vector<std::string> StencilLines(const std::string& markText) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= markText.size()) {
    size_t end = markText.find('\n', start);
    if (end == std::string::npos) end = markText.size();
    std::string line = markText.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool ascii = std::all_of(line.begin(), line.end(), [](char c) { return c >= ' ' && c <= '~'; });
    const bool blank = line.find_first_not_of(' ') == std::string::npos;
    if (ascii && !blank) {
      std::transform(line.begin(), line.end(), line.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
      lines.push_back(line.substr(line.find_first_not_of(' ')));
    }
    start = end + 1;
  }
  return lines;
}

std::string Initials(const std::string& line) {
  std::string initials;
  for (size_t i = 0; i < line.size() && initials.size() < 3; ++i)
    if (line[i] >= 'A' && line[i] <= 'Z' && (i == 0 || line[i - 1] == ' ')) initials += line[i];
  return initials;
}

}  // namespace

std::string DrawMarkPicture(const std::string& markText) {
  const int w = kMarkPictureWidth, h = kMarkPictureHeight, cx = w / 2;
  TMarkCanvas canvas(w, h);
  canvas.Frame(6, 6, w - 6, h - 6, 3);
  canvas.Frame(12, 12, w - 12, h - 12, 1);

  std::vector<std::string> lines = StencilLines(markText);
  std::string carton = "C/NO. 1-UP";
  const auto own = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("C/NO", 0) == 0; });
  if (own != lines.end()) {
    carton = *own;
    lines.erase(own);
  }

  canvas.Diamond(cx, 78, 72, 50, 2);
  if (!lines.empty()) canvas.Text(Initials(lines.front()), cx, 78 - 17, 5);

  // The customer's mark lines, each as large as the width allows.
  const int top = 142, bottom = 312, usable = w - 48;
  const int pitch = lines.size() > 5 ? 20 : 30;
  for (size_t i = 0; i < lines.size() && top + static_cast<int>(i + 1) * pitch <= bottom + 10; ++i) {
    const int scale = pitch / 10;
    canvas.FittedText(lines[i], cx, top + static_cast<int>(i) * pitch + (pitch - 7 * scale) / 2, scale, usable);
  }

  canvas.Fill(24, 322, w - 24, 324);
  canvas.FittedText(carton, cx, 334, 3, usable);
  return canvas.Bmp();
}

}  // namespace Appserver
