// Object text to the binary form and back, as the round-trip tests and the fuzz
// target of the text reader use it.
#pragma once

#include <string>

#include "base/object_binary.h"
#include "base/object_text_parser.h"
#include "base/object_text_writer.h"

namespace run::test {

// Every block of an object text in the binary form (without signature).
inline std::string TextToBinary(const std::string& text) {
  TMemoryStream in(text), out;
  TObjectTextParser parser(in);
  TBinaryObjectWriter writer(out);
  while (parser.ParseObject(writer)) {}
  return out.Bytes();
}

// Every record of a binary form as object text.
inline std::string BinaryToText(const std::string& binary) {
  TMemoryStream in(binary), out;
  TTextObjectWriter writer(out);
  while (in.Position() < in.Size()) ReadBinaryObject(in, writer);
  return out.Bytes();
}

} // namespace run::test
