// Small drawings as text, one character a pixel, for comparing with the expected
// pictures under tests/ui/pictures/; and BMP files made in memory for the readers.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ui/cairo/image_canvas.h"

namespace run::testing {

// '.' white, '#' black, 'r' red, 'g' lime, 'b' blue, 'y' yellow, 's' silver, '?' other.
inline char PixelChar(ui::TColor color) {
  switch (color) {
  case ui::clWhite:
    return '.';
  case ui::clBlack:
    return '#';
  case ui::clRed:
    return 'r';
  case ui::clLime:
    return 'g';
  case ui::clBlue:
    return 'b';
  case ui::clYellow:
    return 'y';
  case ui::clSilver:
    return 's';
  default:
    return '?';
  }
}

inline std::string PictureOf(const ui::cairo::TImageCanvas &canvas) {
  std::string text;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x)
      text += PixelChar(canvas.Pixel(x, y));
    text += '\n';
  }
  return text;
}

inline std::string ExpectedPicture(const std::string &name) {
  std::ifstream file(std::string(RUN_SOURCE_DIR) + "/tests/ui/pictures/" + name + ".txt");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A 24-bit bottom-up BMP file of width x height 00BBGGRR colours, row by row from the top.
inline std::string MakeBmp(int width, int height, const std::vector<ui::TColor> &colors) {
  const int stride = (width * 3 + 3) / 4 * 4;
  const auto u32 = [](std::string &s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      s += static_cast<char>(v >> (8 * i) & 0xFF);
  };
  std::string bmp = "BM";
  u32(bmp, static_cast<std::uint32_t>(54 + stride * height));
  u32(bmp, 0);
  u32(bmp, 54);
  u32(bmp, 40);
  u32(bmp, static_cast<std::uint32_t>(width));
  u32(bmp, static_cast<std::uint32_t>(height));
  u32(bmp, 1 | 24 << 16); // planes, bits per pixel
  for (int i = 0; i < 6; ++i)
    u32(bmp, 0);
  for (int y = height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      const ui::TColor c = colors[static_cast<std::size_t>(y * width + x)];
      row += {static_cast<char>(c >> 16 & 0xFF), static_cast<char>(c >> 8 & 0xFF), static_cast<char>(c & 0xFF)};
    }
    row.resize(static_cast<std::size_t>(stride), '\0');
    bmp += row;
  }
  return bmp;
}

} // namespace run::testing
