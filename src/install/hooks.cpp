/*
 * Defines the two hook slots, which stay empty until a dialog module assigns them.
 */
#include "install/hooks.h"

namespace run {

TAskPathNameHook OnAskPathName;
TSelectComponentsHook OnSelectComponents;

} // namespace run
