/*
 * Paints into a Cairo RGB24 image it owns, turning Windows 00BBGGRR colours into Cairo's 00RRGGBB
 * pixels. Shapes and regions become one-pixel-high rectangles per row, filled at once so that
 * edges match the region's spans; only polygon outlines are stroked. Bitmaps are written straight
 * into the surface's memory.
 */
#include "ui/cairo/image_canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/codepage.h"
#include "base/exception.h"
#include "base/format.h"
#include "ui/bitmap.h"

#ifdef __has_feature
#if __has_feature(address_sanitizer)
#define RUN_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(RUN_ADDRESS_SANITIZER)
// Fontconfig, which Cairo asks for fonts, keeps its configuration until the process
// ends; the leak checker is not to count that as ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace run::ui::cairo {

namespace {

// Cairo's RGB24 pixel (00RRGGBB) of a Windows colour (00BBGGRR), and back.
std::uint32_t ToPixel(TColor color) {
  // Swaps the red and blue bytes after resolving system colours: clRed 0x0000FF becomes pixel
  // 0xFF0000, which is Cairo's red.
  const TColor rgb = ColorToRGB(color);
  return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}
// The same byte swap, which is its own inverse.
TColor FromPixel(std::uint32_t pixel) { return (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF); }

} // namespace

TImageCanvas::TImageCanvas(int width, int height)
    : FWidth(width), FHeight(height), FSurface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
      FCairo(cairo_create(FSurface)) {
  // A failed Cairo object carries an error status rather than being null; the destructor does not
  // run when a constructor throws, so both objects are released here.
  if (width <= 0 || height <= 0 || cairo_status(FCairo) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(FCairo);
    cairo_surface_destroy(FSurface);
    throw Exception(Format("Cannot create an image of %d x %d pixels", width, height));
  }
  cairo_set_antialias(FCairo, CAIRO_ANTIALIAS_NONE);
  // Cairo starts an image surface zeroed, so painting white gives the promised white image.
  SetColor(clWhite);
  cairo_paint(FCairo);
}

TImageCanvas::~TImageCanvas() {
  cairo_destroy(FCairo);
  cairo_surface_destroy(FSurface);
}

TColor TImageCanvas::Pixel(int x, int y) const {
  // Pending drawing must reach the surface's memory before it is read; x and y are not checked and
  // must lie inside the image.
  cairo_surface_flush(FSurface);
  const unsigned char *row = cairo_image_surface_get_data(FSurface) + y * cairo_image_surface_get_stride(FSurface);
  std::uint32_t pixel;
  std::memcpy(&pixel, row + 4 * x, 4);
  return FromPixel(pixel);
}

void TImageCanvas::SaveToPng(TStream &stream) const {
  const auto write = [](void *closure, const unsigned char *data, unsigned length) {
    static_cast<TStream *>(closure)->WriteBuffer(data, length);
    return CAIRO_STATUS_SUCCESS;
  };
  const cairo_status_t status = cairo_surface_write_to_png_stream(FSurface, write, &stream);
  if (status != CAIRO_STATUS_SUCCESS) throw Exception(cairo_status_to_string(status));
}

void TImageCanvas::SetColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  // Cairo takes components from 0 to 1, and the low byte of a Windows colour is red: clBlue
  // 0xFF0000 gives 0, 0, 1.
  cairo_set_source_rgb(FCairo, (rgb & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb >> 16 & 0xFF) / 255.0);
}

void TImageCanvas::FillRect(const TRect &rect) {
  SetColor(BrushColor);
  cairo_rectangle(FCairo, rect.Left, rect.Top, rect.Width(), rect.Height());
  cairo_fill(FCairo);
}

// Every span becomes a one-pixel-high rectangle in one path that is filled once in one colour;
// frame takes the region's frame spans, w columns and h rows wide, instead of its full rows.
void TImageCanvas::PaintSpans(const TRgn &region, TColor color, bool frame, int w, int h) {
  const TRect box = region.Box();
  for (int y = std::max(box.Top, 0); y < std::min(box.Bottom, FHeight); ++y)
    for (const TRgn::TSpan &span : frame ? region.FrameSpans(y, w, h) : region.RowSpans(y)) {
      const int first = std::max(span.first, 0);
      const int last = std::min(span.second, FWidth);
      if (first < last) cairo_rectangle(FCairo, first, y, last - first, 1);
    }
  SetColor(color);
  cairo_fill(FCairo);
}

void TImageCanvas::DrawShape(const TRgn &region) {
  // The brush fills first, so the pen frame, at least one pixel wide, lies on top.
  if (BrushStyle == bsSolid) PaintSpans(region, BrushColor, false, 0, 0);
  const int width = std::max(PenWidth, 1);
  if (PenStyle == psSolid) PaintSpans(region, PenColor, true, width, width);
}

void TImageCanvas::Rectangle(const TRect &rect) { DrawShape(TRgn::Rect(rect)); }

void TImageCanvas::RoundRect(const TRect &rect, int ellipseW, int ellipseH) {
  DrawShape(TRgn::RoundRect(rect, ellipseW, ellipseH));
}

void TImageCanvas::Ellipse(const TRect &rect) { DrawShape(TRgn::Ellipse(rect)); }

void TImageCanvas::Polygon(const std::vector<TPoint> &points) {
  if (BrushStyle == bsSolid) PaintSpans(TRgn::Polygon(points, PolyFillMode), BrushColor, false, 0, 0);
  if (PenStyle != psSolid || points.size() < 2) return;
  // Lines through the pixel centres of the vertices, as the Windows pen draws them.
  for (const TPoint &p : points)
    cairo_line_to(FCairo, p.X + 0.5, p.Y + 0.5);
  cairo_close_path(FCairo);
  cairo_set_line_width(FCairo, std::max(PenWidth, 1));
  cairo_set_line_join(FCairo, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(FCairo, CAIRO_LINE_CAP_ROUND);
  SetColor(PenColor);
  cairo_stroke(FCairo);
}

void TImageCanvas::FillRgn(const TRgn &region) {
  if (BrushStyle == bsSolid) PaintSpans(region, BrushColor, false, 0, 0);
}

void TImageCanvas::FrameRgn(const TRgn &region, int w, int h) {
  // The frame is painted in the brush colour, not the pen's, and only with a solid brush.
  if (BrushStyle == bsSolid) PaintSpans(region, BrushColor, true, w, h);
}

// An RGB image shows every colour as it is: there is no palette to realise.
void TImageCanvas::SelectPalette(const TBitmap & /*bitmap*/) {}

// The source is clipped to the bitmap and each target pixel to the image; offsets use the
// unclipped source, so clipping never shifts the picture: source.Left -2 with position.X 10 puts
// bitmap column 0 at x 12.
void TImageCanvas::CopyPixels(TPoint position, const TBitmap &bitmap, const TRect &source, const TColor *transparent) {
  const TRect from{std::max(source.Left, 0), std::max(source.Top, 0), std::min(source.Right, bitmap.Width()),
                   std::min(source.Bottom, bitmap.Height())};
  const std::uint32_t skip = transparent ? ToPixel(*transparent) : 0;
  // Writing the memory directly needs this flush before and the mark-dirty after, so Cairo neither
  // loses pending drawing nor keeps stale data.
  cairo_surface_flush(FSurface);
  unsigned char *data = cairo_image_surface_get_data(FSurface);
  const int stride = cairo_image_surface_get_stride(FSurface);
  for (int y = from.Top; y < from.Bottom; ++y) {
    const int ty = position.Y + y - source.Top;
    if (ty < 0 || ty >= FHeight) continue;
    for (int x = from.Left; x < from.Right; ++x) {
      const int tx = position.X + x - source.Left;
      if (tx < 0 || tx >= FWidth) continue;
      const std::uint32_t pixel = ToPixel(bitmap.Pixel(x, y));
      if (transparent && pixel == skip) continue;
      std::memcpy(data + ty * stride + 4 * tx, &pixel, 4);
    }
  }
  cairo_surface_mark_dirty(FSurface);
}

void TImageCanvas::CopyBitmap(TPoint position, const TBitmap &bitmap, const TRect &source) {
  CopyPixels(position, bitmap, source, nullptr);
}

void TImageCanvas::CopyBitmapTransparent(TPoint position, const TBitmap &bitmap, const TRect &source,
                                         TColor transparent) {
  CopyPixels(position, bitmap, source, &transparent);
}

void TImageCanvas::SelectFont() {
  // Chosen anew on every text call, so a change to Font takes effect on the next text.
  cairo_select_font_face(FCairo, Font.Name.c_str(), CAIRO_FONT_SLANT_NORMAL,
                         Font.Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(FCairo, Font.Height());
  cairo_font_options_t *options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  cairo_set_font_options(FCairo, options);
  cairo_font_options_destroy(options);
}

void TImageCanvas::TextOut(int x, int y, const std::string &text) {
  SelectFont();
  // Cairo's text functions take UTF-8, while the canvas works with ANSI texts.
  const std::string utf8 = AnsiToUtf8(text);
  if (BrushStyle == bsSolid) FillRect(Bounds(x, y, TextWidth(text), TextHeight(text)));
  cairo_font_extents_t font;
  cairo_font_extents(FCairo, &font);
  // Cairo places text on its baseline, so the rounded ascent moves the text's top to y.
  cairo_move_to(FCairo, x, y + std::round(font.ascent));
  SetColor(FontColor);
  cairo_show_text(FCairo, utf8.c_str());
  // Showing text leaves a current point; clearing the path keeps it out of the next shape.
  cairo_new_path(FCairo);
}

int TImageCanvas::TextWidth(const std::string &text) {
  SelectFont();
  const std::string utf8 = AnsiToUtf8(text);
  cairo_text_extents_t extents;
  cairo_text_extents(FCairo, utf8.c_str(), &extents);
  // The width is the advance to the next text, rounded to whole pixels.
  return static_cast<int>(std::lround(extents.x_advance));
}

int TImageCanvas::TextHeight(const std::string & /*text*/) {
  SelectFont();
  cairo_font_extents_t font;
  cairo_font_extents(FCairo, &font);
  // The height is the font's ascent plus descent, the same for any text.
  return static_cast<int>(std::lround(font.ascent + font.descent));
}

} // namespace run::ui::cairo
