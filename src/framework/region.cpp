/*
 * Shaped picture areas that hit-test, draw and stream. Each shape lazily builds a system region
 * handle; any change to the geometry drops it, and a move offsets it in place. A rectangle region
 * records its first top-left corner as its origin. Before each use it moves itself back there, so
 * outside edits of its corner do not displace the shape. Rectangle regions also parse their data
 * text into objects on demand. They read their fixed fields from region files, and subclasses
 * append what they need.
 */
#include "framework/region.h"

#include <cstring>

#include "base/properties.h"
#include "framework/region_file.h"

namespace run {

namespace {

// Puts a canvas setting back when the drawing is done, also after a failure.
template <class T> struct TRestore {
  // A copy of the setting is taken at construction, so the destructor restores the value from
  // before the drawing.
  T &Setting;
  T Saved;
  explicit TRestore(T &setting) : Setting(setting), Saved(setting) {}
  ~TRestore() { Setting = Saved; }
};

} // namespace

// TRegion

const TClassInfo &TRegion::StaticClass() {
  static const TClassInfo info = DeclareClass<TRegion, TPersistent>("TRegion", {
                                                                                   Property("Name", &TRegion::Name),
                                                                               });
  return info;
}

// The origin is checked first, so a new handle is always built at the origin.
const ui::TRgn &TRegion::Handle() {
  CheckOrigin();
  if (!FHandle) FHandle = CreateHandle();
  return *FHandle;
}

// An existing handle is offset instead of rebuilt; without a handle there is nothing to move.
void TRegion::MoveBy(int dx, int dy) {
  if (FHandle) FHandle->Offset(dx, dy);
}

ui::TRect TRegion::GetBounds() { return Handle().Box(); }

void TRegion::Fill(ui::TCanvas &canvas) { canvas.FillRgn(Handle()); }

// The pen width serves as both the frame's width and its height.
void TRegion::Outline(ui::TCanvas &canvas) { canvas.FrameRgn(Handle(), canvas.PenWidth, canvas.PenWidth); }

bool TRegion::Contains(int x, int y) { return Handle().Contains(x, y); }

// TRectObject

const TClassInfo &TRectObject::StaticClass() {
  static const TClassInfo info = DeclareClass<TRectObject, TPersistent>(
      "TRectObject", {
                         Property("Left", &TRectObject::Left, &TRectObject::SetLeft).WithDefault(-9999),
                         Property("Top", &TRectObject::Top, &TRectObject::SetTop).WithDefault(-9999),
                         Property("Right", &TRectObject::Right, &TRectObject::SetRight).WithDefault(-9999),
                         Property("Bottom", &TRectObject::Bottom, &TRectObject::SetBottom).WithDefault(-9999),
                     });
  return info;
}

TPersistent *TRectObject::GetOwner() const { return FOwner; }

// Setting an equal value notifies nobody; otherwise the owner drops its handle, and the next
// Handle call rebuilds it.
void TRectObject::Set(int &field, std::int32_t value) {
  if (field == value) return;
  field = value;
  if (FOwner) FOwner->ShapeChanged();
}

void TRectObject::SetRect(const ui::TRect &rect) {
  FRect = rect;
  if (FOwner) FOwner->ShapeChanged();
}

void TRectObject::Offset(int dx, int dy) {
  // No notification here, since the owner offsets its handle in the same move.
  FRect = {FRect.Left + dx, FRect.Top + dy, FRect.Right + dx, FRect.Bottom + dy};
}

// TRectRegion

const TClassInfo &TRectRegion::StaticClass() {
  static const TClassInfo info =
      DeclareClass<TRectRegion, TRegion>("TRectRegion", {
                                                            ObjectProperty("Rect", &TRectRegion::FRect),
                                                            Property("Level", &TRectRegion::Level),
                                                            Property("TabOrder", &TRectRegion::TabOrder),
                                                            Property("Data", &TRectRegion::Data, &TRectRegion::SetData),
                                                        });
  return info;
}

TRectRegion::TRectRegion() = default;

// The region owns its parsed data objects and deletes them with itself.
TRectRegion::~TRectRegion() { FreeDataObjects(); }

void TRectRegion::SetData(const std::string &data) {
  // An unchanged text keeps the parsed objects; a new one discards them, and DataObjects parses
  // again on the next call.
  if (data == FData) return;
  FreeDataObjects();
  FData = data;
}

void TRectRegion::FreeDataObjects() {
  if (!FDataObjects) return;
  // Each parsed object is owned by the region and deleted here.
  for (TComponent *object : *FDataObjects)
    delete object;
  FDataObjects.reset();
}

const TObjectList &TRectRegion::DataObjects() {
  if (!FDataObjects) {
    // The list exists before parsing, so a failed parse is not retried and the objects read so far
    // stay.
    FDataObjects.emplace();
    try {
      PCharToObjects(FData.c_str(), &*FDataObjects);
    } catch (const std::exception &) {
      // A damaged data text gives the objects read before the damage.
    }
  }
  return *FDataObjects;
}

void TRectRegion::CheckOrigin() {
  const ui::TPoint corner{FRect.Left(), FRect.Top()};
  // The first check takes the current corner as the origin.
  if (!FOrigin) FOrigin = corner;
  // With origin (10,20) and Left then set to 15, the corner is (15,20) and the shape moves by
  // (-5,0). Left returns to 10 and Right drops by 5.
  if (corner != *FOrigin) MoveBy(FOrigin->X - corner.X, FOrigin->Y - corner.Y);
}

void TRectRegion::MoveBy(int dx, int dy) {
  // The rectangle and the handle move together, so the handle stays valid without a rebuild.
  FRect.Offset(dx, dy);
  TRegion::MoveBy(dx, dy);
}

ui::TRect TRectRegion::GetBounds() {
  CheckOrigin();
  return FRect.Rect();
}

ui::TRgn TRectRegion::CreateHandle() { return ui::TRgn::Rect(FRect.Rect()); }

void TRectRegion::DrawShape(ui::TCanvas &canvas) { canvas.Rectangle(FRect.Rect()); }

// Draws the shape with the canvas's pen and brush instead of filling the system region.
void TRectRegion::Fill(ui::TCanvas &canvas) {
  CheckOrigin();
  DrawShape(canvas);
}

void TRectRegion::Outline(ui::TCanvas &canvas) {
  CheckOrigin();
  // The brush is cleared so only the pen's outline is drawn, and restored afterwards even if
  // drawing throws.
  TRestore restore(canvas.BrushStyle);
  canvas.BrushStyle = ui::bsClear;
  DrawShape(canvas);
}

bool TRectRegion::Contains(int x, int y) {
  CheckOrigin();
  const ui::TRect &r = FRect.Rect();
  // Right and bottom are exclusive: rect (0,0,10,10) contains (9,9) but not (10,10).
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

void TRectRegion::ReadFromRegionFile(TStream &stream) {
  using namespace region_file;
  // The record holds level, tab order and the four rectangle edges as 16-bit values, then the name
  // and data texts.
  Level = ReadInt16(stream);
  TabOrder = ReadInt16(stream);
  ui::TRect rect;
  rect.Left = ReadInt16(stream);
  rect.Top = ReadInt16(stream);
  rect.Right = ReadInt16(stream);
  rect.Bottom = ReadInt16(stream);
  FRect.SetRect(rect);
  Name = ReadString(stream);
  SetData(ReadString(stream));
}

// TRoundedRectRegion

const TClassInfo &TRoundedRectRegion::StaticClass() {
  static const TClassInfo info = DeclareClass<TRoundedRectRegion, TRectRegion>(
      "TRoundedRectRegion", {
                                Property("EllipseW", &TRoundedRectRegion::EllipseW, &TRoundedRectRegion::SetEllipseW),
                                Property("EllipseH", &TRoundedRectRegion::EllipseH, &TRoundedRectRegion::SetEllipseH),
                            });
  return info;
}

void TRoundedRectRegion::SetEllipseW(std::int32_t value) {
  // Always drops the handle, even for an unchanged value.
  FEllipseW = value;
  ShapeChanged();
}

void TRoundedRectRegion::SetEllipseH(std::int32_t value) {
  FEllipseH = value;
  ShapeChanged();
}

// Uses the rectangle as it stands; Handle has already moved it back to the origin.
ui::TRgn TRoundedRectRegion::CreateHandle() { return ui::TRgn::RoundRect(Rect().Rect(), FEllipseW, FEllipseH); }

void TRoundedRectRegion::DrawShape(ui::TCanvas &canvas) { canvas.RoundRect(Rect().Rect(), FEllipseW, FEllipseH); }

// TCircleRegion

const TClassInfo &TCircleRegion::StaticClass() {
  static const TClassInfo info = DeclareClass<TCircleRegion, TRectRegion>("TCircleRegion", {});
  return info;
}

ui::TRgn TCircleRegion::CreateHandle() { return ui::TRgn::Ellipse(Rect().Rect()); }

void TCircleRegion::DrawShape(ui::TCanvas &canvas) { canvas.Ellipse(Rect().Rect()); }

void TCircleRegion::ReadFromRegionFile(TStream &stream) {
  TRectRegion::ReadFromRegionFile(stream);
  unsigned char ignored[6]; // a 32-bit and a 16-bit value the drawing tool keeps
  stream.ReadBuffer(ignored, sizeof ignored);
}

// TPolyRegion

struct TPolyRegionStreaming {
  // A 32-bit byte count, then x and y of each point, all 32-bit little-endian.
  static void Read(TPolyRegion &region, const TValueNode &value) {
    // A nil value clears the points.
    if (value.Type == TValueType::vaNil) return region.SetPoints({});
    if (value.Type != TValueType::vaBinary || value.Str.size() < 4) detail::InvalidPropertyValue();
    std::uint32_t bytes;
    std::memcpy(&bytes, value.Str.data(), 4); // little-endian on every host we build for
    // The count must equal the remaining bytes and be whole points: two points give a count of 16
    // in a 20-byte value.
    if (bytes != value.Str.size() - 4 || bytes % 8 != 0) detail::InvalidPropertyValue();
    std::vector<ui::TPoint> points(bytes / 8);
    for (std::size_t i = 0; i < points.size(); ++i) {
      std::int32_t xy[2];
      // Copied byte-wise because the string data need not be aligned for 32-bit reads.
      std::memcpy(xy, value.Str.data() + 4 + 8 * i, 8);
      points[i] = {xy[0], xy[1]};
    }
    region.SetPoints(std::move(points));
  }
  static bool Write(const TPolyRegion &region, TValueNode &value) {
    // No points means nothing is written.
    if (region.FPoints.empty()) return false;
    const auto bytes = static_cast<std::uint32_t>(region.FPoints.size() * 8);
    value.Type = TValueType::vaBinary;
    value.Str.assign(reinterpret_cast<const char *>(&bytes), 4);
    for (const ui::TPoint &p : region.FPoints) {
      const std::int32_t xy[2] = {p.X, p.Y};
      value.Str.append(reinterpret_cast<const char *>(xy), 8);
    }
    return true;
  }
};

const TClassInfo &TPolyRegion::StaticClass() {
  static const TClassInfo info = DeclareClass<TPolyRegion, TRectRegion>(
      "TPolyRegion", {
                         CustomProperty<TPolyRegion>("Points", TPolyRegionStreaming::Read, TPolyRegionStreaming::Write),
                     });
  return info;
}

void TPolyRegion::SetPoints(std::vector<ui::TPoint> points) {
  FPoints = std::move(points);
  ShapeChanged();
}

// The points move with the rectangle, which matters because CheckOrigin moves through this virtual
// method.
void TPolyRegion::MoveBy(int dx, int dy) {
  for (ui::TPoint &p : FPoints)
    p = {p.X + dx, p.Y + dy};
  TRectRegion::MoveBy(dx, dy);
}

ui::TRgn TPolyRegion::CreateHandle() { return ui::TRgn::Polygon(FPoints, ui::fmAlternate); }

void TPolyRegion::DrawShape(ui::TCanvas &canvas) {
  TRestore restore(canvas.PolyFillMode);
  canvas.PolyFillMode = ui::fmWinding;
  canvas.Polygon(FPoints);
}

void TPolyRegion::ReadFromRegionFile(TStream &stream) {
  using namespace region_file;
  TRectRegion::ReadFromRegionFile(stream);
  // A 16-bit point count, then each point as two 16-bit coordinates, after the common rectangle
  // record.
  std::vector<ui::TPoint> points(ReadUInt16(stream));
  for (ui::TPoint &p : points) {
    p.X = ReadInt16(stream);
    p.Y = ReadInt16(stream);
  }
  SetPoints(std::move(points));
}

} // namespace run
