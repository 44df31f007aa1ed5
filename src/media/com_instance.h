// An in-process COM object made from the text forms of its class and interface ids,
// released when the holder goes.
#pragma once

#include "platform/com.h"

namespace run {

class TComInstance {
public:
  TComInstance(const char *classId, const char *interfaceId);
  ~TComInstance();
  TComInstance(const TComInstance &) = delete;
  TComInstance &operator=(const TComInstance &) = delete;

  bool Created() const { return FObject != 0; }

private:
  platform::ComObject FObject = 0;
};

inline constexpr const char *IUnknownId = "{00000000-0000-0000-C000-000000000046}";

} // namespace run
