/*
 * Holds named shapes for the controls. TRegionPool keeps a collection of TRegionObj items, and
 * each item owns at most one shape whose class is exposed as the streamable RegionType. Setting
 * FileName, or finishing a streamed load in design, reads the file through LoadFromStream, which
 * rebuilds the collection from the header and the shape records.
 */
#include "framework/region_pool.h"

#include "base/exception.h"
#include "base/file_exists.h"
#include "base/properties.h"
#include "base/text.h"
#include "datasrc/usage_context.h"
#include "framework/region_file.h"

namespace run {

const TEnumInfo &RegionTypeEnum() {
  static const TEnumInfo info{{"rt_Rectangle", "rt_Circle", "rt_Polyline", "rt_RoundedRectangle", "rt_None"}};
  return info;
}

// TRegionObj

const TClassInfo &TRegionObj::StaticClass() {
  // NoDefault makes RegionType written for every item, rt_Rectangle included.
  static const TClassInfo info = DeclareClass<TRegionObj, TCollectionItem>(
      "TRegionObj",
      {
          Property("RegionType", &TRegionObj::RegionType, &TRegionObj::SetRegionType, RegionTypeEnum(), 0).NoDefault(),
          ObjectProperty("Region", &TRegionObj::RegionPart),
      });
  return info;
}

TRegionType TRegionObj::RegionType() const {
  if (!FRegion) return rt_None;
  // Class infos are compared by address, so only the exact listed classes match; a subclass of one
  // of them raises below.
  const TClassInfo &type = FRegion->ClassType();
  if (&type == &TRectRegion::StaticClass()) return rt_Rectangle;
  if (&type == &TCircleRegion::StaticClass()) return rt_Circle;
  if (&type == &TPolyRegion::StaticClass()) return rt_Polyline;
  if (&type == &TRoundedRectRegion::StaticClass()) return rt_RoundedRectangle;
  throw Exception("TRegionObj.GetRegionTypeEx: Missing RegionType");
}

void TRegionObj::SetRegionType(TRegionType type) {
  if (type < rt_Rectangle || type > rt_None) throw Exception("TRegionObj.SetRegionTypeEx");
  // Asking for the type already held keeps the shape and its data.
  if (FRegion && type == RegionType()) return;
  FRegion.reset();
  switch (type) {
  case rt_Rectangle:
    FRegion = std::make_unique<TRectRegion>();
    break;
  case rt_Circle:
    FRegion = std::make_unique<TCircleRegion>();
    break;
  case rt_Polyline:
    FRegion = std::make_unique<TPolyRegion>();
    break;
  case rt_RoundedRectangle:
    FRegion = std::make_unique<TRoundedRectRegion>();
    break;
  // The item now holds no shape: Regions returns nullptr for it and IndexOf skips it.
  case rt_None:
    break;
  }
}

// TRegionPool

const TClassInfo &TRegionPool::StaticClass() {
  static const TClassInfo info = DeclareClass<TRegionPool, TComponent>(
      "TRegionPool", {
                         ObjectProperty("Regions", &TRegionPool::RegionsPart),
                         Property("FileName", &TRegionPool::FileName, &TRegionPool::SetFileName),
                     });
  return info;
}

TRegionPool::TRegionPool(TComponent *owner) : TComponent(owner) {}

TRegion *TRegionPool::Regions(int i) const { return static_cast<TRegionObj *>(FRegions.Items(i))->Region(); }

int TRegionPool::IndexOf(const std::string &name) const {
  // Items without a shape are passed over.
  for (int i = 0; i < Count(); ++i)
    if (const TRegion *region = Regions(i); region && SameText(region->Name, name)) return i;
  return -1;
}

void TRegionPool::SetFileName(const std::string &name) {
  if (name == FFileName) return;
  FFileName = name;
  LoadFile();
}

void TRegionPool::AfterLoad() {
  // Outside design only SetFileName loads; in design the file is loaded once more after streaming,
  // so a missing file raises then.
  if (Designing) LoadFile();
}

void TRegionPool::LoadFile() {
  const std::string path = TContext::Instance().ExpandDataPath(FFileName);
  // An empty name counts as missing: at run time nothing happens, in design it raises with the
  // expanded path.
  if (!FFileName.empty() && FileExists(path)) {
    TFileStream file(path, platform::fmOpenRead | platform::fmShareDenyNone);
    LoadFromStream(file);
  } else if (Designing) {
    throw Exception("Region file does not exist " + path);
  }
}

void TRegionPool::LoadFromStream(TStream &stream) {
  FRegions.Clear();
  FHeaderText.clear();
  unsigned char header[46];
  stream.ReadBuffer(header, sizeof header);
  // The shape count is a signed 16-bit little-endian value at bytes 8 and 9; bytes 0xFF 0xFF give
  // -1, so the loop reads no shapes.
  const auto count = static_cast<std::int16_t>(header[8] | header[9] << 8);
  // The length of the text after the header is a 32-bit little-endian value at bytes 34 to 37.
  const std::uint32_t textLength = header[34] | header[35] << 8 | header[36] << 16 | std::uint32_t{header[37]} << 24;
  // Checked before allocating, so a damaged length cannot ask for gigabytes.
  if (textLength > stream.Size() - stream.Position()) throw EStreamError("Stream read error");
  FHeaderText.resize(textLength);
  stream.ReadBuffer(FHeaderText.data(), textLength);
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<TRectRegion> shape;
    // Type codes 0, 1 and 2 give rectangle, circle and polyline, so rounded rectangles never come
    // from a file; the other two classes derive from TRectRegion.
    switch (region_file::ReadInt16(stream)) {
    case 0:
      shape = std::make_unique<TRectRegion>();
      break;
    case 1:
      shape = std::make_unique<TCircleRegion>();
      break;
    case 2:
      shape = std::make_unique<TPolyRegion>();
      break;
    default:
      throw Exception("TRegionPool.LoadFromStream: Unknown Poly type");
    }
    shape->ReadFromRegionFile(stream);
    shape->SetOrigin({shape->Rect().Left(), shape->Rect().Top()});
    static_cast<TRegionObj *>(FRegions.Add())->SetRegion(std::move(shape));
  }
}

} // namespace run
