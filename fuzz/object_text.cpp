// Object files on any input through runobj's conversions (object text, or the binary
// form or framed data a mutation made of it): reading never crashes, and whatever is
// read converts to the binary form, from which binary -> text -> binary -> text gives
// the same text, and for a text input binary -> text -> binary the same bytes. (A
// binary input may hold a wide string of characters below 256: its text is a plain
// string, read back as one, so only the text is the same.)
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "base/exception.h"
#include "runobj/object_file.h"

namespace {

runobj::TObjectFile Open(const std::string& bytes) {
  return runobj::TObjectFile("input", std::make_unique<run::TMemoryStream>(bytes));
}

std::string ToBinary(const std::string& bytes) {
  runobj::TObjectFile file = Open(bytes);
  run::TMemoryStream out;
  runobj::WriteBinary(file, out);
  return out.Bytes();
}

std::string ToText(const std::string& bytes) {
  runobj::TObjectFile file = Open(bytes);
  run::TMemoryStream out;
  runobj::WriteText(file, out);
  return out.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string binary, text;
  bool wasText = false;
  try {
    wasText = !Open(input).Binary();
    binary = ToBinary(input);
    text = ToText(binary);
  } catch (const run::Exception&) {
    // Only a binary form may hold what object text cannot say.
    if (wasText && !binary.empty()) std::abort();
    return 0;
  }
  if (wasText && ToBinary(text) != binary) std::abort();
  if (ToText(ToBinary(text)) != text) std::abort();
  return 0;
}
