// The kernel objects of the POSIX backend behind Handle values.
#pragma once

#include <memory>

#include "platform/handle.h"

namespace run::platform::posix {

class KernelObject {
public:
  virtual ~KernelObject() = default;
  virtual bool Signaled() = 0;
};

Handle AddObject(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> FindObject(Handle handle);

template <class T> std::shared_ptr<T> Find(Handle handle) { return std::dynamic_pointer_cast<T>(FindObject(handle)); }

} // namespace run::platform::posix
