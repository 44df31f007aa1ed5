#include "base/object_text_tape.h"

#include <bit>

#include "base/object_binary.h"
#include "base/object_builder.h"
#include "base/object_value_ops.h"
#include "base/stream.h"

namespace run {

void TObjectTape::Reserve(std::size_t textBytes) {
  // Names and strings are parts of the text, rarely more than half of it: a larger
  // reservation would be a mapping of its own, whose pages are faulted in afresh on
  // every read. A record stands for a line of a few dozen bytes at least.
  Arena.reserve(textBytes / 2);
  Records.reserve(textBytes / 24);
}

void TObjectTape::BeginObject(const TObjectHeader& header) {
  // Names the binary form cannot hold fail here as writing them there would.
  if (header.ClassName.empty() || header.ClassName.size() > 255 || header.Name.size() > 255) {
    TMemoryStream scratch;
    TBinaryObjectWriter(scratch).BeginObject(header);
  }
  if (Depth++ == 0) RawBlocks.push_back(false);
  Previous = 0;
  Arena += header.ClassName;
  Arena += header.Name;
  std::uint8_t flags = header.Flags & (ffInherited | ffInline);
  if (header.Position) flags |= ffChildPos;
  Records.push_back({TKind::Begin, TValueType::vaNull, flags, static_cast<std::uint8_t>(header.ClassName.size()),
                     static_cast<std::uint32_t>(header.Name.size()), header.Position.value_or(0)});
}

// A string, a name or a number that needs no more than its bytes to be told apart.
bool TObjectTape::IsSimple(const TValueNode& value) {
  using enum TValueType;
  switch (value.Type) {
  case vaNull: case vaFalse: case vaTrue: case vaNil: case vaInt64: case vaSingle: case vaDate: case vaCurrency:
    return true;
  case vaString: case vaBinary: return value.Str.size() <= 0x7FFFFFFF;
  case vaIdent: return !value.Str.empty() && value.Str.size() <= 255 && IdentifierType(value.Str) == vaIdent;
  case vaExtended: return value.Extended == TExtended80{};
  default: return false;
  }
}

// A set of names that the binary form holds (1 to 255 bytes each), or a list of
// narrow strings, whose parts fit a record.
TObjectTape::TKind TObjectTape::PartsKind(const TValueNode& value) {
  using enum TValueType;
  std::size_t total = 0;
  if (value.Type == vaSet) {
    for (const std::string& member : value.Set) {
      if (member.empty() || member.size() > 255) return TKind::Encoded;
      total += 1 + member.size();
    }
    return total <= 0xFFFFFFFF ? TKind::Set : TKind::Encoded;
  }
  if (value.Type != vaList) return TKind::Encoded;
  for (const TValueNode& element : value.List) {
    if (element.Type != vaString) return TKind::Encoded;
    total += 4 + element.Str.size();
    if (total > 0xFFFFFFFF) return TKind::Encoded;
  }
  return TKind::Strings;
}

std::uint32_t TObjectTape::UnexpectedPathId(std::string_view path) {
  const std::uint32_t id = FindPath(path);
  Follows[Previous] = id + 1;
  Previous = id + 1;
  return id;
}

std::uint32_t TObjectTape::FindPath(std::string_view path) {
  if (2 * (Paths.size() + 1) > PathSlots.size()) {
    PathSlots.assign(std::max<std::size_t>(64, 4 * PathSlots.size()), 0);
    const std::size_t mask = PathSlots.size() - 1;
    for (std::uint32_t i = 0; i < Paths.size(); ++i) {
      std::size_t slot = std::hash<std::string_view>()(Paths[i].Text) & mask;
      while (PathSlots[slot] != 0) slot = (slot + 1) & mask;
      PathSlots[slot] = i + 1;
    }
  }
  const std::size_t mask = PathSlots.size() - 1;
  std::size_t slot = std::hash<std::string_view>()(path) & mask;
  for (; PathSlots[slot] != 0; slot = (slot + 1) & mask)
    if (Paths[PathSlots[slot] - 1].Text == path) return PathSlots[slot] - 1;
  Paths.push_back({std::string(path), FindRawProperty(path) != nullptr});
  Follows.push_back(0);
  PathSlots[slot] = static_cast<std::uint32_t>(Paths.size());
  return static_cast<std::uint32_t>(Paths.size() - 1);
}

void TObjectTape::Property(const std::string& path, const TValueNode& value) {
  const std::uint32_t pathId = UsePath(path);
  const bool pathFits = !path.empty() && path.size() <= 255;
  if (pathFits && (value.Type == TValueType::vaSet || value.Type == TValueType::vaList)) {
    const TKind kind = PartsKind(value);
    if (kind == TKind::Set) return AppendParts(kind, value.Type, pathId, value.Set);
    if (kind == TKind::Strings) return AppendParts(kind, value.Type, pathId, value.List);
  }
  if (!pathFits || !IsSimple(value)) {
    const std::size_t start = Arena.size();
    AppendBinaryProperty(Arena, path, value);
    // The value's binary form may pass 4 GB (a list of long strings).
    Records.push_back({TKind::Encoded, value.Type, 0, 0, pathId,
                       static_cast<std::int64_t>(Arena.size() - start - 1 - path.size())});
    return;
  }
  AddSimple(pathId, value);
}

bool TObjectTape::PlainProperty(std::string_view path, const TValueNode& value) {
  if (!IsSimple(value)) return false;
  const std::uint32_t pathId = UsePath(path);
  AddSimple(pathId, value);
  return true;
}

// Only what the binary form keeps of the value: a single's float, an integer's
// number, a string's bytes.
void TObjectTape::AddSimple(std::uint32_t pathId, const TValueNode& value) {
  using enum TValueType;
  const TValueType type = value.Type;
  std::int64_t number = type == vaInt64 || type == vaCurrency ? value.Int : 0;
  if (type == vaSingle) number = std::bit_cast<std::int64_t>(static_cast<double>(static_cast<float>(value.Float)));
  if (type == vaExtended || type == vaDate) number = std::bit_cast<std::int64_t>(value.Float);
  AddSimple(pathId, type, number, value.Str);
}


void TObjectTape::EndObject() {
  --Depth;
  Records.push_back({TKind::End, TValueType::vaNull, 0, 0, 0, 0});
}

void TObjectTape::Replay(TObjectBuilder& builder) {
  if (RawBlocks[Block]) return Replay(static_cast<TObjectSink&>(builder));
  ++Block;
  ReplayEvents(builder);
}

void TObjectTape::Send(TObjectSink& sink, std::uint32_t pathId, const TValueNode& value) {
  sink.Property(Paths[pathId].Text, value);
}

void TObjectTape::Send(TObjectBuilder& builder, std::uint32_t pathId, const TValueNode& value) {
  builder.SetProperty(Paths[pathId].Text, value, pathId);
}

void TObjectTape::Replay(TObjectSink& sink) {
  if (!RawBlocks[Block++]) return ReplayEvents(sink);
  TMemoryStream binary;
  {
    TBinaryObjectWriter writer(binary);
    ReplayEvents(writer);
  }
  binary.SetPosition(0);
  ReadBinaryObject(binary, sink);
}

// A set or a list of strings as the binary form's reader gives it; only these
// records fill SetValue and ListValue, so the list's strings hold nothing else.
const TValueNode& TObjectTape::ReplayParts(const TRecord& r, const char* parts) {
  const bool set = r.Kind == TKind::Set;
  const std::size_t prefix = set ? 1 : 4;  // a part's length: one byte for a set member, four for a string
  const char* const end = parts + r.Number;
  const auto lengthAt = [set](const char* p) {
    const auto byte = [p](int k) { return std::size_t{static_cast<unsigned char>(p[k])}; };
    return set ? byte(0) : byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
  };
  std::size_t count = 0;
  for (const char* p = parts; p < end; p += prefix + lengthAt(p)) ++count;
  TValueNode& value = set ? SetValue : ListValue;
  value.Type = r.Type;
  if (set) value.Set.resize(count);
  else value.List.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t length = lengthAt(parts);
    parts += prefix;
    (set ? value.Set[i] : value.List[i].Str).assign(parts, length);
    if (!set) value.List[i].Type = TValueType::vaString;
    parts += length;
  }
  return value;
}

template <class TSink> void TObjectTape::ReplayEvents(TSink& sink) {
  using enum TValueType;
  bool inProperties = false;  // EndProperties is due before a child or the end
  int depth = 0;
  do {
    const TRecord& r = Records[Cursor++];
    const char* text = Arena.data() + Text;
    switch (r.Kind) {
    case TKind::Begin:
      if (inProperties) sink.EndProperties();
      inProperties = true;
      ++depth;
      Header.Flags = r.Flags & (ffInherited | ffInline);
      Header.Position.reset();
      if (r.Flags & ffChildPos) {
        Header.Flags |= ffChildPos;
        Header.Position = r.Number;
      }
      Header.ClassName.assign(text, r.ClassLength);
      Header.Name.assign(text + r.ClassLength, r.Id);
      Text += r.ClassLength + std::size_t{r.Id};
      sink.BeginObject(Header);
      break;
    case TKind::Simple: {
      Value.Type = r.Type;
      const bool isFloat = r.Type == vaExtended || r.Type == vaSingle || r.Type == vaDate;
      const bool hasString = HasString(r.Type);
      Value.Int = isFloat || hasString ? 0 : r.Number;
      Value.Float = isFloat ? std::bit_cast<double>(r.Number) : 0;
      if (hasString) {
        Value.Str.assign(text, static_cast<std::size_t>(r.Number));
        Text += static_cast<std::size_t>(r.Number);
      } else {
        Value.Str.clear();
      }
      Send(sink, r.Id, Value);
      break;
    }
    case TKind::Set:
    case TKind::Strings: {
      const TValueNode& parts = ReplayParts(r, text);
      Text += static_cast<std::size_t>(r.Number);
      Send(sink, r.Id, parts);
      break;
    }
    case TKind::Encoded: {
      // The path has its length byte before it.
      const std::size_t pathBytes = 1 + Paths[r.Id].Text.size();
      TReadOnlyMemoryStream value(text + pathBytes, static_cast<std::size_t>(r.Number));
      Text += pathBytes + static_cast<std::size_t>(r.Number);
      Send(sink, r.Id, ReadBinaryValue(value));
      break;
    }
    case TKind::End:
      if (inProperties) sink.EndProperties();
      inProperties = false;
      --depth;
      sink.EndObject();
      break;
    }
  } while (depth > 0);
}

} // namespace run
