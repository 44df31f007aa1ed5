// Object blocks as a stream of events. Every reader of object data (the text parser,
// the binary reader) pushes what it reads into a sink; every writer (the binary
// writer, the text writer, the object builder) is a sink. Values carry the types of
// the binary object form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/float80.h"

namespace run {

enum class TValueType : std::uint8_t {
  vaNull = 0,  // end of list, or the identifier Null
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

struct TPropertyValue;

struct TCollectionItemValue {
  std::optional<std::int64_t> Index;  // `item [n]`
  std::vector<TPropertyValue> Properties;
  bool operator==(const TCollectionItemValue&) const;
};

// One property value. Integers of every width are held as vaInt64 and written with
// the smallest type; strings of either length as vaString; the identifiers True,
// False, nil and Null as vaTrue, vaFalse, vaNil and vaNull.
struct TValueNode {
  TValueType Type = TValueType::vaNull;
  std::int64_t Int = 0;                  // vaInt64; vaCurrency as the value times 10000
  double Float = 0;                      // vaExtended, vaSingle, vaDate
  // vaExtended whose value a double does not hold exactly (read from a binary form,
  // or from a text of more digits than a double has): its bytes; else all zero.
  TExtended80 Extended{};
  std::string Str;                       // vaString, vaIdent (possibly dotted), vaBinary bytes
  std::u16string WStr;                   // vaWString
  std::vector<std::string> Set;          // vaSet member names (an integer member as its decimal text)
  std::vector<TValueNode> List;          // vaList
  std::vector<TCollectionItemValue> Items;  // vaCollection
  bool operator==(const TValueNode&) const = default;
};

struct TPropertyValue {
  std::string Path;  // `Name` or a dotted path `Value.Path`
  TValueNode Value;
  bool operator==(const TPropertyValue&) const = default;
};

inline bool TCollectionItemValue::operator==(const TCollectionItemValue& o) const {
  return Index == o.Index && Properties == o.Properties;
}

enum TFilerFlag : std::uint8_t { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

struct TObjectHeader {
  std::uint8_t Flags = 0;                // TFilerFlag bits
  std::optional<std::int64_t> Position;  // `[n]`; set exactly when ffChildPos is
  std::string ClassName;
  std::string Name;
};

// Receives object blocks: BeginObject, its properties, EndProperties, its child
// blocks (each nested BeginObject ... EndObject), EndObject.
class TObjectSink {
public:
  virtual ~TObjectSink() = default;
  virtual void BeginObject(const TObjectHeader& header) = 0;
  virtual void Property(const std::string& path, const TValueNode& value) = 0;
  virtual void EndProperties() = 0;
  virtual void EndObject() = 0;
};

// Deepest nesting of blocks, lists and collections a reader accepts, so that hostile
// input cannot exhaust the stack.
constexpr int MaxObjectNesting = 200;

} // namespace run
