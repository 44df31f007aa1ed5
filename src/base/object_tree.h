// The intermediate form of object texts: the syntax of one or more object blocks,
// held as a tree of values before any object is built. The text parser and the
// binary reader produce it; the builder, the text writer and the binary writer
// consume it. The value types are those of the binary object form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace run {

enum class TValueType : std::uint8_t {
  vaNull = 0,       // end of list, or the identifier Null
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
};

struct TPropertyNode;

struct TCollectionItemNode {
  std::optional<std::int64_t> Index;  // `item [n]`
  std::vector<TPropertyNode> Properties;
};

// One value. Integers of every width are held as vaInt64 in Int and written back
// with the smallest type; strings of either length as vaString in Str; the
// identifiers True, False, nil and Null as vaTrue, vaFalse, vaNil and vaNull.
struct TValueNode {
  TValueType Type = TValueType::vaNull;
  std::int64_t Int = 0;          // vaInt64; vaCurrency as the value times 10000
  double Float = 0;              // vaExtended, vaSingle, vaDate
  std::string Str;               // vaString, vaIdent (possibly dotted), vaBinary bytes
  std::u16string WStr;           // vaWString
  std::vector<std::string> Set;  // vaSet member names (an integer member as its decimal text)
  std::vector<TValueNode> List;  // vaList
  std::vector<TCollectionItemNode> Items;  // vaCollection

  bool operator==(const TValueNode&) const;
};

struct TPropertyNode {
  std::string Path;  // `Name` or a dotted path `Value.Path`
  TValueNode Value;
  bool operator==(const TPropertyNode&) const = default;
};

enum TFilerFlag : std::uint8_t { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

struct TObjectNode {
  std::uint8_t Flags = 0;            // TFilerFlag bits
  std::optional<std::int64_t> Position;  // `[n]` in the header
  std::string ClassName;
  std::string Name;
  std::vector<TPropertyNode> Properties;
  std::vector<TObjectNode> Children;
  bool operator==(const TObjectNode&) const = default;
};

inline bool TValueNode::operator==(const TValueNode& o) const {
  return Type == o.Type && Int == o.Int && (Float == o.Float || (Float != Float && o.Float != o.Float)) &&
         Str == o.Str && WStr == o.WStr && Set == o.Set && List == o.List && Items == o.Items;
}

inline bool operator==(const TCollectionItemNode& a, const TCollectionItemNode& b) {
  return a.Index == b.Index && a.Properties == b.Properties;
}

// Deepest nesting of blocks, lists and collections a reader accepts, so that hostile
// input cannot exhaust the stack.
constexpr int MaxObjectNesting = 256;

} // namespace run
