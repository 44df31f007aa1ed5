/*
 * Creates a COM object from the two id texts, leaving FObject 0 when an id does not parse or
 * creation fails; the destructor releases it.
 */
#include "media/com_instance.h"

namespace run {

TComInstance::TComInstance(const char *classId, const char *interfaceId) {
  platform::Guid cls{}, iid{};
  if (!platform::GuidFromString(classId, cls) || !platform::GuidFromString(interfaceId, iid)) return;
  platform::ComObject object = 0;
  if (platform::ComCreateInstance(cls, iid, object) == platform::hrOK) FObject = object;
}

TComInstance::~TComInstance() {
  if (FObject != 0) platform::ComRelease(FObject);
}

} // namespace run
