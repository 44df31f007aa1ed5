// The system region of the drawing canvas: an area of pixels made from a rectangle,
// a rounded rectangle, an ellipse or a polygon, shaped after the Win32 region calls.
// A pixel belongs to the area when its centre lies inside the shape; a centre on an
// edge counts for the left and top edges only, so a rectangle covers left..right-1
// and top..bottom-1 as on Windows. Hit tests and the canvas's fills both go through
// RowSpans, so what is drawn and what answers a click are the same pixels.
#pragma once

#include <utility>
#include <vector>

#include "ui/types.h"

namespace run::ui {

enum TFillMode { fmAlternate = 1, fmWinding = 2 };

class TRgn {
public:
  // Runs of pixels [first, last) of one row, in order and apart from each other.
  using TSpan = std::pair<int, int>;
  using TSpans = std::vector<TSpan>;

  TRgn() = default; // the empty region
  static TRgn Rect(const TRect &rect);
  // Corners are quarters of an ellipse of ellipseW x ellipseH pixels.
  static TRgn RoundRect(const TRect &rect, int ellipseW, int ellipseH);
  static TRgn Ellipse(const TRect &rect);
  static TRgn Polygon(const std::vector<TPoint> &points, TFillMode mode);

  void Offset(int dx, int dy);
  bool Contains(int x, int y) const;
  // A rectangle holding every pixel (for a polygon its vertices' extent); all 0 for
  // an empty region.
  TRect Box() const;
  TSpans RowSpans(int y) const;
  // The pixels of the region that lie less than w columns or h rows from its edge.
  TSpans FrameSpans(int y, int w, int h) const;

private:
  enum class TKind { Empty, Round, Polygon };
  TSpans RoundSpans(int y) const;
  TSpans PolygonSpans(int y) const;

  TKind FKind = TKind::Empty;
  TRect FRect;       // Round: normalised, at least one pixel
  int FEllipseW = 0; // Round: corner ellipse, within the rectangle
  int FEllipseH = 0;
  std::vector<TPoint> FPoints; // Polygon
  TFillMode FMode = fmAlternate;
};

} // namespace run::ui
