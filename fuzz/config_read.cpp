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
  try {
    std::unique_ptr<TComponent> object;
    if (size >= 4 && data[0] == 'T' && data[1] == 'P' && data[2] == 'F' && data[3] == '0') {
      object.reset(ReadBinaryObjectInto(stream));
    } else {
      TObjectList list;
      StreamReadConfigEx(stream, &list);
      for (TComponent* c : list) delete c;
      return 0;
    }
    // What was built writes back and reads again.
    std::unique_ptr<TComponent> copy(CopyObject(object.get()));
  } catch (const Exception&) {
  }
  return 0;
}
