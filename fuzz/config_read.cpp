// Object texts and binary object forms built into objects: any input either builds
// or raises the system's error, and never hands back a partly built object.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/config_io.h"
#include "base/exception.h"
#include "base/model_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace run;
  static const bool registered = (test::RegisterTestClasses(), true);
  (void)registered;
  TReadOnlyMemoryStream stream(data, size);
  TObjectList list;  // blocks built before a failing one stay here for the caller to free
  try {
    if (size >= 4 && data[0] == 'T' && data[1] == 'P' && data[2] == 'F' && data[3] == '0')
      list.push_back(ReadBinaryObjectInto(stream));
    else
      StreamReadConfigEx(stream, &list);
    // What was built writes back and reads again.
    for (TComponent* object : list) delete CopyObject(object);
  } catch (const Exception&) {
  }
  for (TComponent* object : list) delete object;
  return 0;
}
