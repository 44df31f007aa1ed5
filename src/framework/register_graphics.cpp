/*
 * Registers the region pool, bitmap array, switcher and animator classes in one call, so streamed
 * files can name them.
 */
#include "framework/register_graphics.h"

#include "base/class_registry.h"
#include "framework/animator.h"
#include "framework/bmp_array.h"
#include "framework/region_pool.h"
#include "framework/switcher.h"

namespace run {

void RegisterGraphicClasses() {
  RegisterClasses(
      {&TRegionPool::StaticClass(), &TBmpArray::StaticClass(), &TSwitcher::StaticClass(), &TAnimator::StaticClass()});
}

} // namespace run
