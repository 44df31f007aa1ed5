// The message of the system's exception an action raises, for comparing in tests.
#pragma once

#include <functional>
#include <string>

#include "base/exception.h"

namespace run::testing {

inline std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.Message;
  }
  return "<no exception>";
}

} // namespace run::testing
