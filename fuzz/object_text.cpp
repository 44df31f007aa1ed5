// The object text reader on any input: it never crashes, and whatever it reads goes
// through the binary form and the text writer and reads back to the same bytes.
#include <cstdint>
#include <cstdlib>

#include "../tests/base/object_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string binary;
  try {
    binary = run::test::TextToBinary(text);
  } catch (const run::EParserError&) {
    return 0;
  }
  const std::string written = run::test::BinaryToText(binary);
  if (run::test::TextToBinary(written) != binary) std::abort();
  return 0;
}
