#include "ui/region.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace run::ui {

namespace {

// Coordinates are kept within GDI's 27-bit range, so that doubled coordinates and
// their products stay far inside 64 bits.
constexpr int CoordLimit = (1 << 27) - 1;
int Clamp(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -CoordLimit, CoordLimit)); }

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

TRgn::TSpans Intersect(const TRgn::TSpans &a, const TRgn::TSpans &b) {
  TRgn::TSpans result;
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const int first = std::max(a[i].first, b[j].first);
    const int last = std::min(a[i].second, b[j].second);
    if (first < last) result.emplace_back(first, last);
    (a[i].second < b[j].second ? i : j)++;
  }
  return result;
}

// The pixels of a that are not in b.
TRgn::TSpans Subtract(const TRgn::TSpans &a, const TRgn::TSpans &b) {
  TRgn::TSpans result;
  std::size_t j = 0;
  for (TRgn::TSpan span : a) {
    while (j < b.size() && b[j].second <= span.first)
      ++j;
    for (std::size_t k = j; k < b.size() && b[k].first < span.second; ++k) {
      if (b[k].first > span.first) result.emplace_back(span.first, b[k].first);
      span.first = std::max(span.first, b[k].second);
    }
    if (span.first < span.second) result.push_back(span);
  }
  return result;
}

TRgn::TSpans Shifted(TRgn::TSpans spans, int dx) {
  for (TRgn::TSpan &span : spans)
    span = {span.first + dx, span.second + dx};
  return spans;
}

} // namespace

TRgn TRgn::Rect(const TRect &rect) { return RoundRect(rect, 0, 0); }

TRgn TRgn::RoundRect(const TRect &rect, int ellipseW, int ellipseH) {
  TRgn rgn;
  const TRect r{Clamp(std::min(rect.Left, rect.Right)), Clamp(std::min(rect.Top, rect.Bottom)),
                Clamp(std::max(rect.Left, rect.Right)), Clamp(std::max(rect.Top, rect.Bottom))};
  if (r.Width() == 0 || r.Height() == 0) return rgn;
  rgn.FKind = TKind::Round;
  rgn.FRect = r;
  rgn.FEllipseW = static_cast<int>(std::min<std::int64_t>(std::llabs(ellipseW), r.Width()));
  rgn.FEllipseH = static_cast<int>(std::min<std::int64_t>(std::llabs(ellipseH), r.Height()));
  return rgn;
}

TRgn TRgn::Ellipse(const TRect &rect) {
  return RoundRect(rect, std::abs(rect.Right - rect.Left), std::abs(rect.Bottom - rect.Top));
}

TRgn TRgn::Polygon(const std::vector<TPoint> &points, TFillMode mode) {
  TRgn rgn;
  if (points.size() < 3) return rgn;
  rgn.FKind = TKind::Polygon;
  rgn.FMode = mode;
  for (const TPoint &p : points)
    rgn.FPoints.push_back({Clamp(p.X), Clamp(p.Y)});
  return rgn;
}

void TRgn::Offset(int dx, int dy) {
  const auto move = [&](TPoint &p) { p = {Clamp(std::int64_t{p.X} + dx), Clamp(std::int64_t{p.Y} + dy)}; };
  if (FKind == TKind::Round) {
    TPoint topLeft{FRect.Left, FRect.Top};
    TPoint bottomRight{FRect.Right, FRect.Bottom};
    move(topLeft);
    move(bottomRight);
    FRect = {topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
  }
  for (TPoint &p : FPoints)
    move(p);
}

TRgn::TSpans TRgn::RowSpans(int y) const {
  switch (FKind) {
  case TKind::Empty:
    return {};
  case TKind::Round:
    return RoundSpans(y);
  case TKind::Polygon:
    return PolygonSpans(y);
  }
  return {};
}

// Works in doubled coordinates, where the centre of pixel x is 2x+1 and the corner
// ellipses' centres and half-axes are whole numbers.
TRgn::TSpans TRgn::RoundSpans(int y) const {
  if (y < FRect.Top || y >= FRect.Bottom) return {};
  const std::int64_t row = 2 * std::int64_t{y} + 1;
  const std::int64_t top = 2 * std::int64_t{FRect.Top} + FEllipseH;
  const std::int64_t bottom = 2 * std::int64_t{FRect.Bottom} - FEllipseH;
  const std::int64_t dy = row < top ? top - row : row > bottom ? row - bottom : 0;
  if (FEllipseW == 0 || FEllipseH == 0 || dy == 0) return {{FRect.Left, FRect.Right}};
  // The widest d with (d / a)^2 + (dy / b)^2 < 1; exact while the products fit the
  // mantissa, and the same for drawing and hit testing in any case.
  const long double a = FEllipseW;
  const long double b = FEllipseH;
  const long double limit = a * a * (b * b - static_cast<long double>(dy) * static_cast<long double>(dy));
  auto d = static_cast<std::int64_t>(std::floor(std::sqrt(limit) / b));
  const auto inside = [&](std::int64_t v) { return static_cast<long double>(v) * v * b * b < limit; };
  while (d >= 0 && !inside(d))
    --d;
  while (inside(d + 1))
    ++d;
  if (d < 0) return {};
  const std::int64_t left = 2 * std::int64_t{FRect.Left} + FEllipseW;
  const std::int64_t right = 2 * std::int64_t{FRect.Right} - FEllipseW;
  const auto first = std::max<std::int64_t>(CeilDiv(left - d - 1, 2), FRect.Left);
  const auto last = std::min<std::int64_t>(FloorDiv(right + d - 1, 2) + 1, FRect.Right);
  if (first >= last) return {};
  return {{static_cast<int>(first), static_cast<int>(last)}};
}

// Sample row 2y+1 in doubled coordinates never meets a vertex (vertices are even),
// so each edge crosses it or not; a crossing counts for the pixels whose centre lies
// on it or to its right.
TRgn::TSpans TRgn::PolygonSpans(int y) const {
  const std::int64_t row = 2 * std::int64_t{y} + 1;
  struct TCrossing {
    std::int64_t First; // the first pixel the edge counts for
    int Dir;
  };
  std::vector<TCrossing> crossings;
  for (std::size_t i = 0; i < FPoints.size(); ++i) {
    const TPoint &p = FPoints[i];
    const TPoint &q = FPoints[(i + 1) % FPoints.size()];
    const std::int64_t x0 = 2 * std::int64_t{p.X}, y0 = 2 * std::int64_t{p.Y};
    const std::int64_t x1 = 2 * std::int64_t{q.X}, y1 = 2 * std::int64_t{q.Y};
    if (row < std::min(y0, y1) || row > std::max(y0, y1)) continue;
    std::int64_t den = y1 - y0;
    std::int64_t num = x0 * den + (row - y0) * (x1 - x0); // crossing x = num / den
    const int dir = den > 0 ? 1 : -1;
    if (den < 0) {
      den = -den;
      num = -num;
    }
    crossings.push_back({CeilDiv(num - den, 2 * den), dir});
  }
  std::sort(crossings.begin(), crossings.end(),
            [](const TCrossing &a, const TCrossing &b) { return a.First < b.First; });
  TSpans spans;
  int winding = 0;
  int count = 0;
  std::int64_t start = 0;
  bool inside = false;
  for (std::size_t i = 0; i < crossings.size();) {
    const std::int64_t x = crossings[i].First;
    for (; i < crossings.size() && crossings[i].First == x; ++i) {
      winding += crossings[i].Dir;
      ++count;
    }
    const bool now = FMode == fmAlternate ? (count & 1) != 0 : winding != 0;
    if (now && !inside) start = x;
    if (!now && inside && start < x) spans.emplace_back(static_cast<int>(start), static_cast<int>(x));
    inside = now;
  }
  return spans;
}

bool TRgn::Contains(int x, int y) const {
  for (const TSpan &span : RowSpans(y))
    if (x >= span.first && x < span.second) return true;
  return false;
}

TRect TRgn::Box() const {
  if (FKind == TKind::Round) return FRect;
  if (FKind == TKind::Empty) return {};
  // The vertices' extent: every pixel centre inside lies before its right and
  // bottom edges. Found without scanning rows, which a large polygon makes costly.
  TRect box{FPoints.front().X, FPoints.front().Y, FPoints.front().X, FPoints.front().Y};
  for (const TPoint &p : FPoints)
    box = {std::min(box.Left, p.X), std::min(box.Top, p.Y), std::max(box.Right, p.X), std::max(box.Bottom, p.Y)};
  return box;
}

TRgn::TSpans TRgn::FrameSpans(int y, int w, int h) const {
  const TSpans spans = RowSpans(y);
  if (spans.empty()) return spans;
  w = std::max(w, 1);
  h = std::max(h, 1);
  TSpans inner = Intersect(spans, Shifted(spans, w));
  inner = Intersect(inner, Shifted(spans, -w));
  inner = Intersect(inner, RowSpans(y - h));
  inner = Intersect(inner, RowSpans(y + h));
  return Subtract(spans, inner);
}

} // namespace run::ui
