// Reading the binary object form. Every length is checked against what remains in
// the stream before anything is allocated, and every failure is an EReadError.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "base/exception.h"
#include "base/float80.h"
#include "base/object_binary.h"
#include "base/object_value_ops.h"
#include "base/text.h"

namespace run {

namespace {

// Reads ahead in blocks and hands what it did not use back to the stream at the end.
class TBinaryReader {
public:
  // Unbuffered is what the stream holds from the current position on, and never less than 0. If
  // the position is past the end, the first Fill raises "Stream read error". Taken and Mark start
  // at that position, so the offsets in errors are stream positions.
  explicit TBinaryReader(TStream& in) : In(in) {
    const std::int64_t position = in.Position();
    Unbuffered = std::max<std::int64_t>(0, in.Size() - position);
    Taken = Mark = position;
  }

  // The reader reads ahead in blocks of up to 4096 bytes. Seeking back over the buffered bytes not
  // used leaves the stream just after what was read. For example, a 4096-byte block of which the
  // record used 1000 bytes seeks back 3096.
  void Finish() {
    if (End > Pos) In.Seek(-static_cast<std::int64_t>(End - Pos), SeekOrigin::Current);
    Pos = End;
  }

  void ReadObject(TObjectSink& sink, int level);
  void ReadValue(TValueNode& value, int level);

private:
  // The stream position of the next byte to read.
  std::int64_t Offset() const { return Taken - static_cast<std::int64_t>(End - Pos); }
  // Errors name the start of the record, name or value being read.
  [[noreturn]] void Fail(const char* message) const { throw EBinaryReadError(message, Mark); }
  [[noreturn]] void Truncated() const { Fail("Stream read error"); }
  [[noreturn]] void BadFormat() const { Fail("Invalid stream format"); }
  [[noreturn]] void BadValue() const { Fail("Invalid property value"); }

  std::uint8_t Byte() {
    if (Pos == End) Fill();
    return Buffer[Pos++];
  }
  std::uint8_t PeekByte() {
    if (Pos == End) Fill();
    return Buffer[Pos];
  }
  // The bytes are little-endian, the first being the lowest: 0x34 then 0x12 with bytes 2 gives
  // 0x1234.
  std::uint64_t Fixed(int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t{Byte()} << (8 * i);
    return v;
  }
  // A declared length is checked against the buffered bytes plus the rest of the stream before
  // String resizes anything. A length larger than the data fails as "Stream read error" without
  // allocating.
  void Need(std::uint64_t count) const {
    if (count > static_cast<std::uint64_t>(Unbuffered) + (End - Pos)) Truncated();
  }
  void Fill();
  void Bytes(char* out, std::size_t count);
  void String(std::string& s, std::uint64_t length) {
    Need(length);
    s.resize(static_cast<std::size_t>(length));
    Bytes(s.data(), s.size());
  }
  // The length byte limits a short string to 0..255 bytes.
  void ShortString(std::string& s) { String(s, Byte()); }
  std::int64_t Integer(std::uint8_t type);

  TStream& In;
  std::int64_t Unbuffered;  // bytes of the stream not yet in Buffer
  std::int64_t Taken;       // stream position after the bytes taken from it
  std::int64_t Mark;        // where the item being read began
  std::size_t Pos = 0, End = 0;
  char Buffer[4096];
  TObjectHeader Header;
  std::string Path;
  TValueNode Value;
  std::string Scratch;
};

// This runs only when the buffer is used up. Read may return fewer bytes than asked, so it loops.
// A Read of 0 or less means the stream ended before Size said it would.
void TBinaryReader::Fill() {
  if (Unbuffered == 0) Truncated();
  const auto want = static_cast<std::int32_t>(std::min<std::int64_t>(Unbuffered, sizeof Buffer));
  std::int32_t got = 0;
  while (got < want) {
    const std::int32_t n = In.Read(Buffer + got, want - got);
    if (n <= 0) Truncated();
    got += n;
  }
  Pos = 0;
  End = static_cast<std::size_t>(got);
  Unbuffered -= got;
  Taken += got;
}

void TBinaryReader::Bytes(char* out, std::size_t count) {
  while (count > 0) {
    // When the buffer is empty and at least a block is wanted, the bytes go straight to out. Each
    // request is capped at 2^30 bytes so the count fits the int32 argument of Read.
    if (Pos == End && count >= sizeof Buffer) {  // large data goes straight to its place
      while (count > 0) {
        const auto want = static_cast<std::int32_t>(std::min<std::size_t>(count, 1 << 30));
        const std::int32_t n = In.Read(out, want);
        if (n <= 0) Truncated();
        out += n;
        count -= static_cast<std::size_t>(n);
        Unbuffered -= n;
        Taken += n;
      }
      return;
    }
    if (Pos == End) Fill();
    const std::size_t n = std::min(count, End - Pos);
    std::memcpy(out, Buffer + Pos, n);
    Pos += n;
    out += n;
    count -= n;
  }
}

// The value is sign-extended through the signed type of its width: vaInt8 with byte 0xFF gives -1.
// ReadObject also uses this for a child position, and collections for an item index, so a
// non-integer type byte there is "Invalid property value".
std::int64_t TBinaryReader::Integer(std::uint8_t type) {
  switch (static_cast<TValueType>(type)) {
  case TValueType::vaInt8: return static_cast<std::int8_t>(Fixed(1));
  case TValueType::vaInt16: return static_cast<std::int16_t>(Fixed(2));
  case TValueType::vaInt32: return static_cast<std::int32_t>(Fixed(4));
  case TValueType::vaInt64: return static_cast<std::int64_t>(Fixed(8));
  default: BadValue();
  }
}

void TBinaryReader::ReadValue(TValueNode& v, int level) {
  using enum TValueType;
  ClearValue(v);
  // Mark is set before the type byte, so an error in this value names its first byte.
  Mark = Offset();
  const std::uint8_t type = Byte();
  switch (static_cast<TValueType>(type)) {
  case vaNull: case vaFalse: case vaTrue: case vaNil:
    v.Type = static_cast<TValueType>(type);
    break;
  // Every integer width is stored as vaInt64. The smallest width is chosen again when the value is
  // written.
  case vaInt8: case vaInt16: case vaInt32: case vaInt64:
    v.Type = vaInt64;
    v.Int = Integer(type);
    break;
  case vaString:
    v.Type = vaString;
    ShortString(v.Str);
    break;
  case vaLString:
    v.Type = vaString;
    String(v.Str, Fixed(4));
    break;
  case vaBinary:
    v.Type = vaBinary;
    String(v.Str, Fixed(4));
    break;
  case vaIdent:
    ShortString(v.Str);
    // When the name maps to another value type, only that type is kept and the text is cleared.
    v.Type = IdentifierType(v.Str);
    if (v.Type != vaIdent) v.Str.clear();
    break;
  case vaExtended: {
    TExtended80 e;
    Bytes(reinterpret_cast<char*>(e.data()), e.size());
    v.Type = vaExtended;
    v.Float = ExtendedToDouble(e);
    // The 80-bit bytes are kept only when the double does not convert back to them. This lets a
    // value that a double cannot hold be reproduced exactly.
    if (DoubleToExtended(v.Float) != e) v.Extended = e;
    break;
  }
  case vaSingle:
    v.Type = vaSingle;
    v.Float = std::bit_cast<float>(static_cast<std::uint32_t>(Fixed(4)));
    break;
  case vaDate:
    v.Type = vaDate;
    v.Float = std::bit_cast<double>(Fixed(8));
    break;
  case vaCurrency:
    v.Type = vaCurrency;
    v.Int = static_cast<std::int64_t>(Fixed(8));
    break;
  case vaWString: {
    // The length counts UTF-16 units, so length * 2 bytes are checked and read. Each unit is
    // assembled low byte first.
    const std::uint64_t length = Fixed(4);
    String(Scratch, length * 2);
    v.Type = vaWString;
    v.WStr.resize(static_cast<std::size_t>(length));
    for (std::size_t i = 0; i < v.WStr.size(); ++i)
      v.WStr[i] = static_cast<char16_t>(static_cast<std::uint8_t>(Scratch[2 * i]) |
                                        (static_cast<std::uint8_t>(Scratch[2 * i + 1]) << 8));
    break;
  }
  case vaSet:
    v.Type = vaSet;
    // Member names follow one another until an empty short string, which is a length byte of 0.
    for (;;) {
      ShortString(Scratch);
      if (Scratch.empty()) break;
      v.Set.push_back(Scratch);
    }
    break;
  case vaList:
    if (level >= MaxObjectNesting) BadFormat();
    v.Type = vaList;
    while (PeekByte() != 0) {
      v.List.emplace_back();
      ReadValue(v.List.back(), level + 1);
    }
    Byte();
    break;
  case vaCollection:
    if (level >= MaxObjectNesting) BadFormat();
    v.Type = vaCollection;
    for (std::uint8_t t = Byte(); t != 0; t = Byte()) {
      TCollectionItemValue& item = v.Items.emplace_back();
      // An item opens either with vaList or with an integer index followed by vaList. Its
      // properties then follow until a 0 byte, and the items until another 0 byte.
      if (t != static_cast<std::uint8_t>(vaList)) {
        item.Index = Integer(t);
        if (Byte() != static_cast<std::uint8_t>(vaList)) BadValue();
      }
      for (std::uint8_t n = Byte(); n != 0; n = Byte()) {
        // The path's length byte has already been read, so the error mark steps back one byte to
        // it.
        Mark = Offset() - 1;
        TPropertyValue& p = item.Properties.emplace_back();
        String(p.Path, n);
        ReadValue(p.Value, level + 1);
      }
    }
    break;
  default:
    BadValue();
  }
}

void TBinaryReader::ReadObject(TObjectSink& sink, int level) {
  Mark = Offset();
  // The top-level record is read at level 1. Each child is read one level deeper, up to
  // MaxObjectNesting.
  if (level > MaxObjectNesting) BadFormat();
  Header.Flags = 0;
  Header.Position.reset();
  std::uint8_t length = Byte();
  // A first byte whose high four bits are all set is a flag byte, not a name length. Only the
  // known flags are kept. With ffChildPos a typed integer position follows, and then the real
  // class name length.
  if ((length & 0xF0) == 0xF0) {
    Header.Flags = length & (ffInherited | ffChildPos | ffInline);
    if (Header.Flags & ffChildPos) Header.Position = Integer(Byte());
    length = Byte();
  }
  // An empty class name is rejected; a 0 byte here would otherwise be taken as a record.
  if (length == 0) BadFormat();
  String(Header.ClassName, length);
  ShortString(Header.Name);
  sink.BeginObject(Header);
  for (std::uint8_t n = Byte(); n != 0; n = Byte()) {
    Mark = Offset() - 1;
    String(Path, n);
    // A registered raw property reads its own bytes through Byte. Its reads are therefore bounded
    // by the stream, and running out raises "Stream read error" as anywhere else.
    if (const TRawPropertyScanner scan = FindRawProperty(Path)) {
      ClearValue(Value);
      Value.Type = TValueType::vaBinary;
      Value.Str = scan([this] { return Byte(); });
    } else {
      ReadValue(Value, level);
    }
    // Path and Value are reused for every property, so the sink receives references that are valid
    // only for this call.
    sink.Property(Path, Value);
  }
  sink.EndProperties();
  while (PeekByte() != 0) ReadObject(sink, level + 1);
  Byte();
  sink.EndObject();
}

std::vector<std::pair<std::string, TRawPropertyScanner>>& RawProperties() {
  // A function-local static exists on first use, whatever order other files' static initializers
  // run in.
  static std::vector<std::pair<std::string, TRawPropertyScanner>> list;
  return list;
}

// Bit n set when a registered name has n bytes (63: that many or more), so that the
// names of most properties are told apart by their length alone.
std::uint64_t RawNameLengths = 0;
// Every length of 63 bytes or more shares bit 63.
std::uint64_t LengthBit(std::size_t length) { return std::uint64_t{1} << std::min<std::size_t>(length, 63); }

} // namespace

// A name already registered, in any letter case, has its scanner replaced. New names are appended
// and their length bit set.
void RegisterRawProperty(const std::string& name, TRawPropertyScanner scanner) {
  for (auto& entry : RawProperties())
    if (SameText(entry.first, name)) {
      entry.second = scanner;
      return;
    }
  RawProperties().emplace_back(name, scanner);
  RawNameLengths |= LengthBit(name.size());
}

// Only the last part of the path is matched. "Font.Data" looks up "Data", and if no registered
// name has 4 bytes, nullptr is returned without comparing any text.
TRawPropertyScanner FindRawProperty(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::string_view name = dot == std::string_view::npos ? path : path.substr(dot + 1);
  if ((RawNameLengths & LengthBit(name.size())) == 0) return nullptr;
  for (const auto& entry : RawProperties())
    if (SameText(entry.first, name)) return entry.second;
  return nullptr;
}

void ReadBinaryObject(TStream& in, TObjectSink& sink) {
  TBinaryReader reader(in);
  reader.ReadObject(sink, 1);
  reader.Finish();
}

// A lone value starts at level 0, so a list or collection here can nest one level more than inside
// an object.
TValueNode ReadBinaryValue(TStream& in) {
  TBinaryReader reader(in);
  TValueNode value;
  reader.ReadValue(value, 0);
  reader.Finish();
  return value;
}

} // namespace run
