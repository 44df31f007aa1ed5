#pragma once

namespace run {

// Registers the classes of the master description: the install manager, file
// lists, viewers with their applications and instances, and CDs.
void RegisterBuilderClasses();

} // namespace run
