// Registration of the streamable classes of the graphic controls.
#pragma once

namespace run {

// Makes the region pool, the bitmap array, the switcher and the animator known by name.
void RegisterGraphicClasses();

} // namespace run
