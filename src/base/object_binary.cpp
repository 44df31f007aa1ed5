// Writing the binary object form.
#include "base/object_binary.h"

#include <bit>
#include <cstdint>
#include <limits>

#include "base/exception.h"
#include "base/float80.h"
#include "base/format.h"
#include "base/object_value_ops.h"

namespace run {

namespace {

// Output is gathered and handed to the stream in pieces of about this size.
constexpr std::size_t FlushSize = 1 << 16;

void PutByte(std::string& b, int value) { b += static_cast<char>(value); }
void PutType(std::string& b, TValueType type) { PutByte(b, static_cast<int>(type)); }

// Little-endian, low byte first: 0x1234 in 2 bytes is 34 12.
void PutFixed(std::string& b, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) PutByte(b, static_cast<int>((value >> (8 * i)) & 0xFF));
}

// The class name and the property paths, identifiers and set members end lists when
// empty, so only the object name may be empty.
void PutShortString(std::string& b, const std::string& s, bool mayBeEmpty) {
  // The length must fit the single count byte; the message shows at most 64 characters of an
  // over-long name.
  if (s.size() > 255 || (s.empty() && !mayBeEmpty)) {
    const std::string shown = s.size() > 64 ? s.substr(0, 64) + "..." : s;
    throw EStreamError(Format("Name cannot be written in the binary object form: \"%s\"", shown));
  }
  PutByte(b, static_cast<int>(s.size()));
  b += s;
}

void PutLength(std::string& b, std::size_t length) {
  // The 4-byte count is capped at the largest int32; larger data raises.
  if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw EStreamError("Stream write error");
  PutFixed(b, length, 4);
}

void PutInteger(std::string& b, std::int64_t v) {
  const auto u = static_cast<std::uint64_t>(v);
  // The smallest width that holds the value: 100 is vaInt8 64, 200 is vaInt16 C8 00, -1 is vaInt8
  // FF.
  if (v >= -128 && v <= 127) {
    PutType(b, TValueType::vaInt8);
    PutFixed(b, u, 1);
  } else if (v >= -32768 && v <= 32767) {
    PutType(b, TValueType::vaInt16);
    PutFixed(b, u, 2);
  } else if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
    PutType(b, TValueType::vaInt32);
    PutFixed(b, u, 4);
  } else {
    PutType(b, TValueType::vaInt64);
    PutFixed(b, u, 8);
  }
}

void PutValue(std::string& b, const TValueNode& v);

void PutProperty(std::string& b, const std::string& path, const TValueNode& value) {
  PutShortString(b, path, false);
  PutValue(b, value);
}

void PutValue(std::string& b, const TValueNode& v) {
  using enum TValueType;
  switch (v.Type) {
  case vaNull: case vaFalse: case vaTrue: case vaNil:
    PutType(b, v.Type);
    break;
  case vaInt8: case vaInt16: case vaInt32: case vaInt64:
    PutInteger(b, v.Int);
    break;
  case vaString: case vaLString:
    // vaString and vaLString alike are chosen by length: under 256 bytes a one-byte count,
    // otherwise a 4-byte one.
    if (v.Str.size() < 256) {
      PutType(b, vaString);
      PutByte(b, static_cast<int>(v.Str.size()));
    } else {
      PutType(b, vaLString);
      PutLength(b, v.Str.size());
    }
    b += v.Str;
    break;
  case vaIdent: {
    const TValueType special = IdentifierType(v.Str);
    PutType(b, special);
    // An identifier that IdentifierType maps to another type is written as that type byte alone;
    // only an ordinary identifier carries its name.
    if (special == vaIdent) PutShortString(b, v.Str, false);
    break;
  }
  case vaExtended: {
    // Stored extended bytes, when any is non-zero, win over Float, so values beyond double
    // precision keep their bits.
    const TExtended80 e = v.Extended != TExtended80{} ? v.Extended : DoubleToExtended(v.Float);
    PutType(b, vaExtended);
    b.append(reinterpret_cast<const char*>(e.data()), e.size());
    break;
  }
  case vaSingle:
    PutType(b, vaSingle);
    // Narrowed to float, losing precision beyond single.
    PutFixed(b, std::bit_cast<std::uint32_t>(static_cast<float>(v.Float)), 4);
    break;
  case vaDate:
    PutType(b, vaDate);
    // The double's raw bits, not a converted value.
    PutFixed(b, std::bit_cast<std::uint64_t>(v.Float), 8);
    break;
  case vaCurrency:
    PutType(b, vaCurrency);
    PutFixed(b, static_cast<std::uint64_t>(v.Int), 8);
    break;
  case vaBinary:
    PutType(b, vaBinary);
    PutLength(b, v.Str.size());
    b += v.Str;
    break;
  case vaWString:
    PutType(b, vaWString);
    PutLength(b, v.WStr.size());
    // The count is in UTF-16 code units, each written as 2 bytes.
    for (const char16_t c : v.WStr) PutFixed(b, c, 2);
    break;
  case vaSet:
    PutType(b, vaSet);
    // Members follow one by one, and a zero byte, read as an empty name, ends the set.
    for (const std::string& member : v.Set) PutShortString(b, member, false);
    PutByte(b, 0);
    break;
  case vaList:
    PutType(b, vaList);
    for (const TValueNode& element : v.List) {
      // The type byte of Null is the one that ends the list.
      if (element.Type == vaNull || (element.Type == vaIdent && IdentifierType(element.Str) == vaNull))
        throw EStreamError("Null cannot be written inside a list in the binary object form");
      PutValue(b, element);
    }
    PutByte(b, 0);
    break;
  case vaCollection:
    PutType(b, vaCollection);
    for (const TCollectionItemValue& item : v.Items) {
      // Each item is an optional index integer, then its properties as a list ended by 0; a final
      // 0 ends the collection.
      if (item.Index) PutInteger(b, *item.Index);
      PutType(b, vaList);
      for (const TPropertyValue& p : item.Properties) PutProperty(b, p.Path, p.Value);
      PutByte(b, 0);
    }
    PutByte(b, 0);
    break;
  default:
    throw EStreamError("Invalid property value");
  }
}

} // namespace

void WriteBinarySignature(TStream& out) { out.WriteBuffer("TPF0", 4); }

void ReadBinarySignature(TStream& in) {
  char signature[4];
  std::int32_t got = 0;
  // Short reads are retried until 4 bytes arrive or the stream gives none; too few bytes or
  // different bytes both raise.
  while (got < 4) {
    const std::int32_t n = in.Read(signature + got, 4 - got);
    if (n <= 0) break;
    got += n;
  }
  if (got != 4 || std::string_view(signature, 4) != "TPF0") throw EReadError("Invalid stream format");
}

TBinaryObjectWriter::TBinaryObjectWriter(TStream& out) : Out(out) {}

void TBinaryObjectWriter::BeginObject(const TObjectHeader& header) {
  // Depth counts open objects so that the outermost EndObject knows to flush.
  ++Depth;
  std::uint8_t flags = header.Flags & (ffInherited | ffInline);
  if (header.Position) flags |= ffChildPos;
  // A class name of 240 bytes or more would begin with a byte that reads as the
  // prefix, so it always gets one.
  if (flags != 0 || header.ClassName.size() >= 0xF0) {
    // The prefix byte carries the flags in its low bits and is followed by the position as an
    // integer when there is one.
    PutByte(Buffer, 0xF0 | flags);
    if (header.Position) PutInteger(Buffer, *header.Position);
  }
  PutShortString(Buffer, header.ClassName, false);
  PutShortString(Buffer, header.Name, true);
  FlushIfFull();
}

void TBinaryObjectWriter::Property(const std::string& path, const TValueNode& value) {
  // A property that cannot be written leaves nothing behind, so the caller may go on.
  AppendBinaryProperty(Buffer, path, value);
  FlushIfFull();
}

void TBinaryObjectWriter::EndProperties() { PutByte(Buffer, 0); }

void TBinaryObjectWriter::EndObject() {
  PutByte(Buffer, 0);
  // Closing the outermost object hands all still-buffered output to the stream.
  if (--Depth == 0) Flush();
}

// Called after each object header and property, so Buffer grows to about FlushSize before a write.
void TBinaryObjectWriter::FlushIfFull() {
  if (Buffer.size() >= FlushSize) Flush();
}

void TBinaryObjectWriter::Flush() {
  Out.WriteBuffer(Buffer.data(), static_cast<std::int64_t>(Buffer.size()));
  Buffer.clear();
}

void AppendBinaryProperty(std::string& out, const std::string& path, const TValueNode& value) {
  // Anything appended before a failure is cut off again, so out holds only whole properties.
  const std::size_t mark = out.size();
  try {
    PutProperty(out, path, value);
  } catch (...) {
    out.resize(mark);
    throw;
  }
}

void WriteBinaryValue(TStream& out, const TValueNode& value) {
  std::string b;
  // A single value without a property name, built whole and written in one call.
  PutValue(b, value);
  out.WriteBuffer(b.data(), static_cast<std::int64_t>(b.size()));
}

} // namespace run
