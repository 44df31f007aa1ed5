// Region files made in memory, as the drawing tool writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/types.h"

namespace run::testing {

// One record for MakeRegionFile; Type picks the shape (0 rectangle, 1 circle, 2 polygon), and
// Points are written only for a polygon.
struct TRegionRecord {
  std::int16_t Type = 0; // 0 rectangle, 1 circle, 2 polygon
  ui::TRect Rect;
  std::string Name;
  std::string Data;
  std::vector<ui::TPoint> Points;
  std::int16_t Level = 0;
  std::int16_t TabOrder = 0;
};

// Appends the low 16 bits of v as two bytes, low byte first, so sizes above 65535 wrap.
inline void Put16(std::string &s, int v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8 & 0xFF);
}

// count: the number the header gives (the records' number when negative).
inline std::string MakeRegionFile(const std::vector<TRegionRecord> &records, const std::string &headerText = "",
                                  int count = -1) {
  // The 46-byte header is zero except for the 16-bit record count at bytes 8 and 9 and the header
  // text's length as four little-endian bytes at 34 to 37.
  std::string file(46, '\0');
  // An explicit count lets a header disagree with the records that follow it.
  const int n = count < 0 ? static_cast<int>(records.size()) : count;
  file[8] = static_cast<char>(n & 0xFF);
  file[9] = static_cast<char>(n >> 8 & 0xFF);
  for (int i = 0; i < 4; ++i)
    file[static_cast<std::size_t>(34 + i)] = static_cast<char>(headerText.size() >> (8 * i) & 0xFF);
  file += headerText;
  for (const TRegionRecord &r : records) {
    Put16(file, r.Type);
    // After the type come Level, TabOrder and the rectangle's Left, Top, Right and Bottom.
    for (int v : {int{r.Level}, int{r.TabOrder}, r.Rect.Left, r.Rect.Top, r.Rect.Right, r.Rect.Bottom})
      Put16(file, v);
    Put16(file, static_cast<int>(r.Name.size()));
    file += r.Name;
    Put16(file, static_cast<int>(r.Data.size()));
    file += r.Data;
    // A circle record carries six extra bytes, filled with 0x7F here.
    if (r.Type == 1) file += std::string(6, '\x7F');
    // A polygon ends with a 16-bit point count, then each point's X and Y.
    if (r.Type == 2) {
      Put16(file, static_cast<int>(r.Points.size()));
      for (const ui::TPoint &p : r.Points) {
        Put16(file, p.X);
        Put16(file, p.Y);
      }
    }
  }
  return file;
}

} // namespace run::testing
