// The region pool: named shapes loaded from a region file made by a drawing tool,
// looked up by name.
#pragma once

#include <memory>
#include <string>

#include "base/collection.h"
#include "base/component.h"
#include "framework/region.h"

namespace run {

enum TRegionType { rt_Rectangle, rt_Circle, rt_Polyline, rt_RoundedRectangle, rt_None };
const TEnumInfo &RegionTypeEnum();

class TRegionObj : public TCollectionItem {
  RUN_CLASS(TRegionObj)
public:
  using TCollectionItem::TCollectionItem;

  // The class of the held shape: "TRegionObj.GetRegionTypeEx: Missing RegionType"
  // for a class outside the list.
  TRegionType RegionType() const;
  // A different type replaces the shape with a new, empty one of its class.
  void SetRegionType(TRegionType type);
  TRegion *Region() const { return FRegion.get(); }
  void SetRegion(std::unique_ptr<TRegion> region) { FRegion = std::move(region); }

private:
  TRegion *RegionPart() { return FRegion.get(); }
  std::unique_ptr<TRegion> FRegion;
};

class TRegionPool : public TComponent {
  RUN_CLASS(TRegionPool)
public:
  explicit TRegionPool(TComponent *owner);

  int Count() const { return FRegions.Count(); }
  // The shape of item i.
  TRegion *Regions(int i) const;
  // The index of the first shape of that name (case ignored), or -1.
  int IndexOf(const std::string &name) const;
  TCollection &RegionList() { return FRegions; }
  // The text that follows the header of the loaded file.
  const std::string &HeaderText() const { return FHeaderText; }

  const std::string &FileName() const { return FFileName; }
  // Made absolute through the usage context; an existing file is loaded at once.
  // A missing one raises "Region file does not exist <path>" while Designing and
  // is ignored otherwise.
  void SetFileName(const std::string &name);
  // Replaces the shapes with those of a region file; on damage the shapes read
  // before it stay and the stream's read error or "TRegionPool.LoadFromStream:
  // Unknown Poly type" passes on.
  void LoadFromStream(TStream &stream);
  void AfterLoad() override;

  // Set by a design environment while the pool is being edited.
  bool Designing = false;

private:
  TCollection *RegionsPart() { return &FRegions; }
  void LoadFile();

  TCollection FRegions{TRegionObj::StaticClass()};
  std::string FFileName;
  std::string FHeaderText;
};

} // namespace run
