// The events of object blocks held in memory between the syntax pass and the build
// pass of a configuration read: records of varying length one after another in one
// byte string, and the distinct property paths, each held once. A sink
// replaying a block receives the same events, with the same values, as it would from
// the block's binary object form, and what the binary form cannot hold fails while
// recording, as writing it would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/object_value.h"

namespace run {

class TObjectBuilder;

class TObjectTape : public TObjectSink {
public:
  // Room for the blocks of a text of the given size, so that the tape is not moved
  // while it fills.
  void Reserve(std::size_t textBytes);

  void BeginObject(const TObjectHeader& header) override;
  void Property(const std::string& path, const TValueNode& value) override;
  void EndProperties() override {}
  void EndObject() override;
  // A property the parser read without a value node: a name or a string (vaIdent,
  // vaString: bytes), or a number or an identifier that has none (vaInt64, vaTrue,
  // vaFalse, vaNil, vaNull: number), as Property records it. The path holds 1 to 255
  // bytes and the name 1 to 255 that are no special identifier.
  void PlainProperty(std::string_view path, TValueType type, std::int64_t number, std::string_view bytes = {}) {
    const std::uint32_t pathId = PathId(path);
    if (Paths[pathId].Raw) RawBlocks.back() = true;
    AddSimple(pathId, type, static_cast<std::uint64_t>(number), bytes);
  }
  // The same for a value in a node when it is of the kinds recorded so; otherwise
  // records nothing and returns false.
  bool PlainProperty(std::string_view path, const TValueNode& value);

  // Replays the next top-level block, in the order recorded, into sink.
  void Replay(TObjectSink& sink);
  // The same into a builder, which takes the tape's paths without a copy, with their
  // numbers, so that it looks each up once per class.
  void Replay(TObjectBuilder& builder);

private:
  enum class TKind : std::uint8_t { Begin, Simple, Set, Strings, Encoded, End };
  // Each record starts with a tag byte: its kind and, for a property, its value's
  // type. Numbers are unsigned LEB128 (varint) unless said otherwise.
  // Begin: flags, the class name's and the object name's lengths (a byte each), the
  // position (zigzag) when flags have ffChildPos, then the two names' bytes.
  // Simple: the path id; then an integer or a currency (zigzag), a float (its bits,
  // byte-swapped, as a float's low bytes are mostly zero), or a string's length and
  // bytes; nothing for the other types.
  // Set, Strings (a set of names, a list of narrow strings): the path id, the parts'
  // bytes and the parts, each a length (one byte for a set member, four for a
  // string) and its bytes.
  // Encoded (other values): the path id, eight bytes with the length of the value's
  // part, and the property's binary form, whose path has its length byte before it.
  // End: the tag alone.
  // A text has a record for every line: the common ones, a property of a short path
  // with a small number or a short string, take a few bytes besides the string.
  static char Tag(TKind kind, TValueType type) {
    return static_cast<char>(static_cast<unsigned>(kind) << 5 | static_cast<unsigned>(type));
  }
  static constexpr std::size_t MaxVarint = 10;
  static char* PutVarint(char* out, std::uint64_t v) {
    for (; v >= 0x80; v >>= 7) *out++ = static_cast<char>(v | 0x80);
    *out++ = static_cast<char>(v);
    return out;
  }
  static std::uint64_t GetVarint(const char*& p) {
    std::uint64_t v = static_cast<unsigned char>(*p++);
    if (v < 0x80) return v;
    v &= 0x7F;
    for (int shift = 7;; shift += 7) {
      const auto b = static_cast<unsigned char>(*p++);
      v |= std::uint64_t{b & 0x7Fu} << shift;
      if (b < 0x80) return v;
    }
  }
  static std::uint64_t Zigzag(std::int64_t n) {
    return static_cast<std::uint64_t>(n) << 1 ^ static_cast<std::uint64_t>(n >> 63);
  }
  static std::int64_t Unzigzag(std::uint64_t v) {
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
  }
  static bool IsFloat(TValueType type) {
    return type == TValueType::vaExtended || type == TValueType::vaSingle || type == TValueType::vaDate;
  }
  // The distinct property paths, each held once: a text sets the same few over and
  // over. Raw: a class scans the property itself from its bytes in the binary form.
  struct TPath {
    std::string Text;
    bool Raw;
  };

  static bool IsSimple(const TValueNode& value);
  // The simple values whose record holds the length of a string rather than a number.
  static bool HasString(TValueType type) {
    return type == TValueType::vaString || type == TValueType::vaBinary || type == TValueType::vaIdent;
  }
  static TKind PartsKind(const TValueNode& value);
  // Whether two short texts are equal, without a call: paths are compared once per
  // property, and are mostly a few bytes to a few dozen.
  static bool SameBytes(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const auto word = [](const char* p) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      return w;
    };
    const auto half = [](const char* p) {
      std::uint32_t w;
      std::memcpy(&w, p, 4);
      return w;
    };
    if (n < 4) {
      for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
      return true;
    }
    if (n < 8) return half(a.data()) == half(b.data()) && half(a.data() + n - 4) == half(b.data() + n - 4);
    // Words from the start, and the last one overlapping the one before.
    for (std::size_t i = 0; i + 8 < n; i += 8)
      if (word(a.data() + i) != word(b.data() + i)) return false;
    return word(a.data() + n - 8) == word(b.data() + n - 8);
  }
  std::uint32_t PathId(std::string_view path) {
    const std::uint32_t guess = Follows[Previous];
    if (guess != 0 && SameBytes(Paths[guess - 1].Text, path)) return (Previous = guess) - 1;
    return UnexpectedPathId(path);
  }
  // A path other than the one that came after the previous path last time.
  std::uint32_t UnexpectedPathId(std::string_view path);
  std::uint32_t FindPath(std::string_view path);
  void AddSimple(std::uint32_t pathId, const TValueNode& value);
  // number: an integer's or a currency's, or a float's bits.
  void AddSimple(std::uint32_t pathId, TValueType type, std::uint64_t number, std::string_view bytes) {
    using enum TValueType;
    char head[2 + 2 * MaxVarint];
    head[0] = Tag(TKind::Simple, type);
    char* end = PutVarint(head + 1, pathId);
    if (HasString(type)) end = PutVarint(end, bytes.size());
    else if (type == vaInt64 || type == vaCurrency) end = PutVarint(end, Zigzag(static_cast<std::int64_t>(number)));
    else if (IsFloat(type)) end = PutVarint(end, __builtin_bswap64(number));
    Bytes.append(head, static_cast<std::size_t>(end - head));
    Bytes += bytes;
  }
  void AppendParts(TKind kind, std::uint32_t pathId, const TValueNode& value);
  const TValueNode& ReplayParts(TKind kind, const char* parts, std::size_t size);
  template <class TSink> void ReplayEvents(TSink& sink);
  void Send(TObjectBuilder& builder, std::uint32_t pathId, const TValueNode& value);
  void Send(TObjectSink& sink, std::uint32_t pathId, const TValueNode& value);

  std::string Bytes;  // the records
  std::vector<TPath> Paths;
  std::vector<std::uint32_t> PathSlots;  // open addressing over Paths by hash: index + 1, 0 for empty
  // Objects of a class set their properties in the same order: the path that came
  // after each (index + 1; at 0, after a block's start), as index + 1 or 0, is tried
  // before the hash.
  std::vector<std::uint32_t> Follows{0};
  std::uint32_t Previous = 0;
  // Per top-level block: whether it holds a property a class scans itself from its
  // bytes in the binary form; such a block is replayed through that form.
  std::vector<bool> RawBlocks;
  int Depth = 0;
  std::size_t Cursor = 0;  // the next record to replay
  std::size_t Block = 0;   // the next block to replay
  // Reused while replaying: a set and a list of strings each in a value of its own,
  // so that the others do not empty them and their parts keep their room.
  TObjectHeader Header;
  TValueNode Value, SetValue, ListValue;
};

} // namespace run
