// Shaped areas of a picture that controls hit-test and draw: rectangles, rounded
// rectangles, ellipses and polygons, each with a name and a data text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/config_io.h"
#include "base/persistent.h"
#include "base/stream.h"
#include "ui/canvas.h"
#include "ui/region.h"

namespace run {

class TRegion : public TPersistent {
  RUN_CLASS(TRegion)
public:
  std::string Name;

  virtual void MoveBy(int dx, int dy);
  // Where the shape's top left corner belongs: before each use the shape moves
  // itself back there.
  virtual ui::TPoint GetOrigin() const { return FOrigin.value_or(ui::TPoint{}); }
  virtual ui::TRect GetBounds();
  virtual ui::TRgn CreateHandle() = 0;
  // Paints the system region with the canvas's brush.
  virtual void Fill(ui::TCanvas &canvas);
  // Frames the system region with the canvas's brush, as wide as its pen.
  virtual void Outline(ui::TCanvas &canvas);
  virtual bool Contains(int x, int y);
  virtual void ReadFromRegionFile(TStream &stream) = 0;

  void SetOrigin(ui::TPoint origin) { FOrigin = origin; }
  // The system region, made on first use.
  const ui::TRgn &Handle();

protected:
  // Moves the shape back to its origin; a shape without one takes its corner as it.
  virtual void CheckOrigin() {}
  void DeleteHandle() { FHandle.reset(); }

  std::optional<ui::TPoint> FOrigin;

private:
  std::optional<ui::TRgn> FHandle;
};

class TRectRegion;

class TRectObject : public TPersistent {
  RUN_CLASS(TRectObject)
public:
  explicit TRectObject(TRectRegion *owner = nullptr) : FOwner(owner) {}
  TPersistent *GetOwner() const override;

  std::int32_t Left() const { return FRect.Left; }
  std::int32_t Top() const { return FRect.Top; }
  std::int32_t Right() const { return FRect.Right; }
  std::int32_t Bottom() const { return FRect.Bottom; }
  void SetLeft(std::int32_t value) { Set(FRect.Left, value); }
  void SetTop(std::int32_t value) { Set(FRect.Top, value); }
  void SetRight(std::int32_t value) { Set(FRect.Right, value); }
  void SetBottom(std::int32_t value) { Set(FRect.Bottom, value); }

  const ui::TRect &Rect() const { return FRect; }
  void SetRect(const ui::TRect &rect);
  // Moves the rectangle without telling the owner (it moves its region itself).
  void Offset(int dx, int dy);

private:
  void Set(int &field, std::int32_t value);
  TRectRegion *FOwner;
  ui::TRect FRect{-9999, -9999, -9999, -9999};
};

class TRectRegion : public TRegion {
  RUN_CLASS(TRectRegion)
public:
  TRectRegion();
  ~TRectRegion() override;

  TRectObject &Rect() { return FRect; }
  const TRectObject &Rect() const { return FRect; }
  std::int16_t Level = 0;    // stored only
  std::int16_t TabOrder = 0; // stored only
  const std::string &Data() const { return FData; }
  void SetData(const std::string &data);
  // The objects of the Data text, read on first use; what could not be read is
  // left out, and reading never raises.
  const TObjectList &DataObjects();

  void MoveBy(int dx, int dy) override;
  ui::TPoint GetOrigin() const override { return FOrigin.value_or(ui::TPoint{FRect.Left(), FRect.Top()}); }
  ui::TRect GetBounds() override;
  ui::TRgn CreateHandle() override;
  void Fill(ui::TCanvas &canvas) override;
  void Outline(ui::TCanvas &canvas) override;
  bool Contains(int x, int y) override;
  void ReadFromRegionFile(TStream &stream) override;

protected:
  friend class TRectObject;
  void CheckOrigin() override;
  // Draws the shape with the canvas's pen and brush.
  virtual void DrawShape(ui::TCanvas &canvas);
  void ShapeChanged() { DeleteHandle(); }

private:
  void FreeDataObjects();
  TRectObject FRect{this};
  std::string FData;
  std::optional<TObjectList> FDataObjects;
};

class TRoundedRectRegion : public TRectRegion {
  RUN_CLASS(TRoundedRectRegion)
public:
  std::int32_t EllipseW() const { return FEllipseW; }
  std::int32_t EllipseH() const { return FEllipseH; }
  void SetEllipseW(std::int32_t value);
  void SetEllipseH(std::int32_t value);

  ui::TRgn CreateHandle() override;
  bool Contains(int x, int y) override { return Handle().Contains(x, y); }

protected:
  void DrawShape(ui::TCanvas &canvas) override;

private:
  std::int32_t FEllipseW = 0;
  std::int32_t FEllipseH = 0;
};

class TCircleRegion : public TRectRegion {
  RUN_CLASS(TCircleRegion)
public:
  ui::TRgn CreateHandle() override;
  bool Contains(int x, int y) override { return Handle().Contains(x, y); }
  void ReadFromRegionFile(TStream &stream) override;

protected:
  void DrawShape(ui::TCanvas &canvas) override;
};

// Hit-tested in the alternate fill mode, drawn in the winding one.
class TPolyRegion : public TRectRegion {
  RUN_CLASS(TPolyRegion)
public:
  const std::vector<ui::TPoint> &Points() const { return FPoints; }
  void SetPoints(std::vector<ui::TPoint> points);

  void MoveBy(int dx, int dy) override;
  ui::TRgn CreateHandle() override;
  bool Contains(int x, int y) override { return Handle().Contains(x, y); }
  void ReadFromRegionFile(TStream &stream) override;

protected:
  void DrawShape(ui::TCanvas &canvas) override;

private:
  friend struct TPolyRegionStreaming;
  std::vector<ui::TPoint> FPoints;
};

} // namespace run
