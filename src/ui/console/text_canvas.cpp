/*
 * Reduces pixel positions to character columns for TTextCanvas: x is divided by CharWidth and
 * clamped to 0..MaxColumns, TextOut writes into the line at that column, and Line trims trailing
 * blanks.
 */
#include "ui/console/text_canvas.h"

#include <algorithm>

namespace run::ui::console {

namespace {
std::size_t Column(int x) {
  // An x of 20 lands in column 2; a negative x lands in column 0.
  return std::min(static_cast<std::size_t>(std::max(x, 0) / TTextCanvas::CharWidth), TTextCanvas::MaxColumns);
}
} // namespace

void TTextCanvas::FillRect(const TRect& rect) {
  const std::size_t first = Column(rect.Left);
  // Only columns already painted are blanked, so FillRect never lengthens the line.
  const std::size_t last = std::min(Column(rect.Right), FLine.size());
  for (std::size_t i = first; i < last; ++i) FLine[i] = ' ';
}

void TTextCanvas::TextOut(int x, int /*y*/, const std::string& text) {
  const std::size_t column = Column(x);
  // A text that starts near MaxColumns is cut so that nothing is written beyond it.
  const std::size_t length = std::min(text.size(), MaxColumns - column);
  if (FLine.size() < column + length) FLine.resize(column + length, ' ');
  FLine.replace(column, length, text, 0, length);
}

int TTextCanvas::TextWidth(const std::string& text) { return static_cast<int>(text.size()) * CharWidth; }

int TTextCanvas::TextHeight(const std::string& /*text*/) { return LineHeight; }

std::string TTextCanvas::Line() const {
  const std::size_t end = FLine.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : FLine.substr(0, end + 1);
}

} // namespace run::ui::console
