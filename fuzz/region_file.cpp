// Any bytes read as a region file. Every failure is one of the system's exceptions;
// the shapes read are hit-tested, and the pool is written as object text and read
// again, which must succeed.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "base/config_io.h"
#include "base/exception.h"
#include "framework/region_pool.h"
#include "framework/register_graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const bool registered = (run::RegisterGraphicClasses(), true);
  (void)registered;
  run::TRegionPool pool(nullptr);
  run::TReadOnlyMemoryStream in(data, size);
  try {
    pool.LoadFromStream(in);
  } catch (const run::Exception &) {
  }
  for (int i = 0; i < pool.Count(); ++i) {
    run::TRegion &region = *pool.Regions(i);
    const run::ui::TRect box = region.GetBounds();
    region.Contains(box.Left, box.Top);
    region.Contains((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2);
  }
  const std::string text = run::ObjectToString(&pool);
  std::unique_ptr<run::TComponent> copy(run::StringToObject(text));
  if (static_cast<run::TRegionPool &>(*copy).Count() != pool.Count()) std::abort();
  return 0;
}
