// The primitive fields of the stored node forms: raw little-endian integers and
// long strings ("BinNodes"), and the typed values of the component stream
// ("Nodes"). Reading past the end is EReadError("Stream read error"); a value of
// another type than asked is EReadError("Invalid property value").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace run {

class TNodeReader {
public:
  // Bytes come from next, which raises at the end of its data.
  explicit TNodeReader(std::function<std::uint8_t()> next) : FNext(std::move(next)) {}
  // Bytes come from data (which must outlive the reader).
  explicit TNodeReader(std::string_view data);

  TNodeReader(const TNodeReader &) = delete;
  TNodeReader &operator=(const TNodeReader &) = delete;

  std::uint8_t Byte() {
    if (!FHasPeeked) return FNext();
    FHasPeeked = false;
    return FPeeked;
  }
  std::int16_t Int16();
  std::int32_t Int32();
  std::string LongString();

  // Typed values: a string (short or long), an integer of 1, 2 or 4 bytes, a Boolean.
  std::string StringValue();
  std::int32_t IntegerValue();
  bool BooleanValue();
  void ListBegin();
  // True (and the end marker consumed) at a list's end.
  bool ListEnd();

private:
  std::uint8_t Peek();
  std::string Bytes(std::uint32_t count);

  std::function<std::uint8_t()> FNext;
  std::string_view FData;
  std::size_t FPos = 0;
  bool FHasPeeked = false;
  std::uint8_t FPeeked = 0;
  bool FFromData = false;
};

class TNodeWriter {
public:
  std::string Out;

  void Byte(std::uint8_t value) { Out += static_cast<char>(value); }
  void Int16(std::int16_t value);
  void Int32(std::int32_t value);
  void LongString(const std::string &value);

  // A short string value: at most 255 bytes, a longer text is cut.
  void ShortStringValue(const std::string &value);
  void IntegerValue(std::int32_t value);
  void BooleanValue(bool value) { Byte(value ? 9 : 8); }
  void ListBegin() { Byte(1); }
  void ListEnd() { Byte(0); }
};

} // namespace run
