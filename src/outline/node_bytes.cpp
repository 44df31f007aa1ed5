/*
 * Reads and writes stored node fields byte by byte: integers low byte first, long strings as an
 * Int32 length and the bytes, typed values as a tag byte and the value. The reader pulls bytes
 * from a callback or from a view it indexes itself. A one-byte look-ahead lets ListEnd test for
 * the end marker without losing any other byte. The writer appends to Out and picks the shortest
 * integer form.
 */
#include "outline/node_bytes.h"

#include "base/exception.h"

namespace run {

namespace {
[[noreturn]] void Truncated() { throw EReadError("Stream read error"); }
[[noreturn]] void BadValue() { throw EReadError("Invalid property value"); }
} // namespace

TNodeReader::TNodeReader(std::string_view data) : FData(data), FFromData(true) {
  // Reads from the view at FPos and raises once the view is used up.
  FNext = [this]() -> std::uint8_t {
    if (FPos >= FData.size()) Truncated();
    return static_cast<std::uint8_t>(FData[FPos++]);
  };
}

std::uint8_t TNodeReader::Peek() {
  if (!FHasPeeked) {
    FPeeked = FNext();
    FHasPeeked = true;
  }
  return FPeeked;
}

std::int16_t TNodeReader::Int16() {
  // The low byte is read in its own statement, since operand order inside one expression is
  // unspecified; bytes 0x34, 0x12 give 0x1234.
  const unsigned low = Byte();
  return static_cast<std::int16_t>(low | (unsigned{Byte()} << 8));
}

std::int32_t TNodeReader::Int32() {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i)
    value |= std::uint32_t{Byte()} << (8 * i);
  return static_cast<std::int32_t>(value);
}

std::string TNodeReader::Bytes(std::uint32_t count) {
  // Never allocate more than the data can hold.
  if (FFromData && count > FData.size() - FPos) Truncated();
  std::string text;
  // A callback source has no known size, so nothing is reserved and bytes come one by one until
  // the callback raises.
  if (FFromData) text.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i)
    text += static_cast<char>(Byte());
  return text;
}

std::string TNodeReader::LongString() {
  // A zero or negative length gives an empty string and reads nothing more.
  const std::int32_t length = Int32();
  return length <= 0 ? std::string() : Bytes(static_cast<std::uint32_t>(length));
}

std::string TNodeReader::StringValue() {
  // Tag 6 is a short string with a one-byte length, 12 a long string with a four-byte length; any
  // other tag raises.
  switch (Byte()) {
  case 6:
    return Bytes(Byte());
  case 12:
    return LongString();
  default:
    BadValue();
  }
}

std::int32_t TNodeReader::IntegerValue() {
  switch (Byte()) {
  case 2:
    // The byte is sign-extended, e.g. 0xFF gives -1.
    return static_cast<std::int8_t>(Byte());
  case 3:
    return Int16();
  case 4:
    return Int32();
  default:
    BadValue();
  }
}

bool TNodeReader::BooleanValue() {
  switch (Byte()) {
  case 8:
    return false;
  case 9:
    return true;
  default:
    BadValue();
  }
}

void TNodeReader::ListBegin() {
  if (Byte() != 1) BadValue();
}

// A nonzero byte stays peeked, so the next Byte returns it as the start of an entry.
bool TNodeReader::ListEnd() {
  if (Peek() != 0) return false;
  FHasPeeked = false;
  return true;
}

void TNodeWriter::Int16(std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  Byte(static_cast<std::uint8_t>(bits));
  Byte(static_cast<std::uint8_t>(bits >> 8));
}

void TNodeWriter::Int32(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    Byte(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void TNodeWriter::LongString(const std::string &value) {
  Int32(static_cast<std::int32_t>(value.size()));
  Out += value;
}

void TNodeWriter::ShortStringValue(const std::string &value) {
  // A 300-byte text is stored as its first 255 bytes.
  const std::size_t length = value.size() < 255 ? value.size() : 255;
  Byte(6);
  Byte(static_cast<std::uint8_t>(length));
  Out.append(value, 0, length);
}

void TNodeWriter::IntegerValue(std::int32_t value) {
  // E.g. 100 takes tag 2 and one byte, 200 or -129 tag 3 and two bytes, 40000 tag 4 and four
  // bytes.
  if (value >= -128 && value <= 127) {
    Byte(2);
    Byte(static_cast<std::uint8_t>(value));
  } else if (value >= -32768 && value <= 32767) {
    Byte(3);
    Int16(static_cast<std::int16_t>(value));
  } else {
    Byte(4);
    Int32(value);
  }
}

} // namespace run
