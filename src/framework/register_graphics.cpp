#include "framework/register_graphics.h"

#include "base/class_registry.h"
#include "framework/bmp_array.h"
#include "framework/region_pool.h"

namespace run {

void RegisterGraphicClasses() { RegisterClasses({&TRegionPool::StaticClass(), &TBmpArray::StaticClass()}); }

} // namespace run
