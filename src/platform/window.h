// Top-level windows of other programs, shaped after FindWindow(className, nullptr).
#pragma once

#include <string>

namespace run::platform {

bool WindowClassExists(const std::string& className);

} // namespace run::platform
