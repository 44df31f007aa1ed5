#pragma once

namespace run {

// Registers the streamable classes of the installation model.
void RegisterInstallClasses();

} // namespace run
