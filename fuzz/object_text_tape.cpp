// Object text on any input through the tape that holds a configuration between its
// syntax and build passes: reading never crashes, a text fails the same way on both
// paths, and the tape's blocks replayed into the binary object form give the bytes
// the parser's events give when written there directly. The direct path reads the
// text in pieces into the parser's window, as from a file; the tape's path scans it
// in memory where it lies.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/exception.h"
#include "base/object_binary.h"
#include "base/object_text_parser.h"
#include "base/object_text_tape.h"

namespace {

// Hands out a few hundred bytes at a time.
class TPieceStream : public run::TMemoryStream {
public:
  using TMemoryStream::TMemoryStream;
  std::int32_t Read(void* buffer, std::int32_t count) override {
    return TMemoryStream::Read(buffer, std::min(count, 300));
  }
};

// The binary form of every block, or the failure's message and position.
std::string Direct(const std::string& text) {
  TPieceStream input(text);
  run::TObjectTextParser parser(input);
  run::TMemoryStream out;
  run::TBinaryObjectWriter writer(out);
  try {
    while (parser.ParseObject(writer)) {
    }
  } catch (const run::Exception& e) {
    return "error " + e.Message + " at " + std::to_string(parser.SourcePos());
  }
  return out.Bytes();
}

std::string ThroughTape(const std::string& text) {
  run::TReadOnlyMemoryStream input(text.data(), text.size());
  run::TObjectTextParser parser(input);
  run::TObjectTape tape;
  int blocks = 0;
  try {
    while (parser.ParseObject(tape)) ++blocks;
  } catch (const run::Exception& e) {
    return "error " + e.Message + " at " + std::to_string(parser.SourcePos());
  }
  run::TMemoryStream out;
  run::TBinaryObjectWriter writer(out);
  for (int i = 0; i < blocks; ++i) tape.Replay(writer);
  return out.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (Direct(text) != ThroughTape(text)) std::abort();
  return 0;
}
