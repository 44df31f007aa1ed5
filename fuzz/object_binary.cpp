// The binary object form reader on any input, writing what it reads as object text:
// every failure is one of the system's exceptions (values that have no text, such as
// a NaN, raise EStreamError in the writer).
#include <cstdint>

#include "base/exception.h"
#include "base/object_binary.h"
#include "base/object_text_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run::TReadOnlyMemoryStream in(data, size);
  run::TMemoryStream out;
  run::TTextObjectWriter writer(out);
  try {
    run::ReadBinarySignature(in);
    while (in.Position() < in.Size()) run::ReadBinaryObject(in, writer);
  } catch (const run::Exception&) {
  }
  return 0;
}
