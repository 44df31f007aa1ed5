// The events of object blocks held in memory between the syntax pass and the build
// pass of a configuration read: a flat list of records whose names and strings lie
// in one character arena, and the distinct property paths, each held once. A sink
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
    const std::uint32_t pathId = UsePath(path);
    AddSimple(pathId, type, number, bytes);
  }
  // The same for a value in a node when it is of the kinds recorded so; otherwise
  // records nothing and returns false.
  bool PlainProperty(std::string_view path, const TValueNode& value);
  // A set of names of 1 to 255 bytes (vaSet) or a list of narrow strings (vaList).
  void PlainParts(std::string_view path, TValueType type, const std::vector<std::string_view>& parts) {
    const std::uint32_t pathId = UsePath(path);
    AppendParts(type == TValueType::vaSet ? TKind::Set : TKind::Strings, type, pathId, parts);
  }

  // Replays the next top-level block, in the order recorded, into sink.
  void Replay(TObjectSink& sink);
  // The same into a builder, which takes the tape's paths without a copy, with their
  // numbers, so that it looks each up once per class.
  void Replay(TObjectBuilder& builder);

private:
  enum class TKind : std::uint8_t { Begin, Simple, Set, Strings, Encoded, End };
  // The records' strings follow each other in the arena, in the records' order.
  // Begin: the class name and the object name; ClassLength, Id the name's length,
  // Flags, and Number the position.
  // Simple: Type, Number the value's number or the length of its string.
  // Set, Strings (a set of names, a list of narrow strings): the parts, Number their
  // bytes.
  // Encoded (other values): the property's binary form, whose path has its length
  // byte before it, Number the length of the value's part.
  // A property's path is in Paths, at Id. Sixteen bytes, as a text has a record for
  // every line.
  struct TRecord {
    TKind Kind;
    TValueType Type;
    std::uint8_t Flags;
    std::uint8_t ClassLength;
    std::uint32_t Id;
    std::int64_t Number;
  };
  static_assert(sizeof(TRecord) == 16);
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
  // The path's id, for a record in the current block: a path the binary form must
  // carry raw makes the block replay through that form.
  std::uint32_t UsePath(std::string_view path) {
    const std::uint32_t id = PathId(path);
    if (Paths[id].Raw) RawBlocks.back() = true;
    return id;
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
  void AddSimple(std::uint32_t pathId, TValueType type, std::int64_t number, std::string_view bytes) {
    if (HasString(type)) {
      Arena += bytes;
      number = static_cast<std::int64_t>(bytes.size());
    }
    Records.push_back({TKind::Simple, type, 0, 0, pathId, number});
  }
  static std::string_view PartText(std::string_view part) { return part; }
  static std::string_view PartText(const TValueNode& element) { return element.Str; }
  // Each part as its length (one byte for a set member, four for a string) and its bytes.
  template <class TParts> void AppendParts(TKind kind, TValueType type, std::uint32_t pathId, const TParts& parts) {
    const std::size_t start = Arena.size();
    for (const auto& part : parts) {
      const std::string_view text = PartText(part);
      const auto length = static_cast<std::uint32_t>(text.size());
      const char bytes[4] = {static_cast<char>(length), static_cast<char>(length >> 8),
                             static_cast<char>(length >> 16), static_cast<char>(length >> 24)};
      Arena.append(bytes, kind == TKind::Set ? 1 : 4);
      Arena += text;
    }
    Records.push_back({kind, type, 0, 0, pathId, static_cast<std::int64_t>(Arena.size() - start)});
  }
  const TValueNode& ReplayParts(const TRecord& r, const char* parts);
  template <class TSink> void ReplayEvents(TSink& sink);
  void Send(TObjectBuilder& builder, std::uint32_t pathId, const TValueNode& value);
  void Send(TObjectSink& sink, std::uint32_t pathId, const TValueNode& value);

  std::vector<TRecord> Records;
  std::string Arena;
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
  std::size_t Text = 0;    // the arena offset of its strings
  std::size_t Block = 0;   // the next block to replay
  // Reused while replaying: a set and a list of strings each in a value of its own,
  // so that the others do not empty them and their parts keep their room.
  TObjectHeader Header;
  TValueNode Value, SetValue, ListValue;
};

} // namespace run
