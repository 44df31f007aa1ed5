#include "base/object_text_tape.h"

#include <bit>

#include "base/object_binary.h"
#include "base/object_builder.h"
#include "base/object_value_ops.h"
#include "base/stream.h"

namespace run {

void TObjectTape::Reserve(std::size_t textBytes) {
  // A record is mostly shorter than its line: its path is an id, its blanks and
  // punctuation gone. A larger reservation would be a mapping of its own, whose pages
  // are faulted in afresh on every read.
  Bytes.reserve(textBytes / 2);
}

void TObjectTape::BeginObject(const TObjectHeader& header) {
  // Names the binary form cannot hold fail here as writing them there would.
  if (header.ClassName.empty() || header.ClassName.size() > 255 || header.Name.size() > 255) {
    TMemoryStream scratch;
    TBinaryObjectWriter(scratch).BeginObject(header);
  }
  if (Depth++ == 0) RawBlocks.push_back(false);
  Previous = 0;
  std::uint8_t flags = header.Flags & (ffInherited | ffInline);
  if (header.Position) flags |= ffChildPos;
  char head[4 + MaxVarint] = {Tag(TKind::Begin, TValueType::vaNull), static_cast<char>(flags),
                              static_cast<char>(header.ClassName.size()), static_cast<char>(header.Name.size())};
  char* end = header.Position ? PutVarint(head + 4, Zigzag(*header.Position)) : head + 4;
  Bytes.append(head, static_cast<std::size_t>(end - head));
  Bytes += header.ClassName;
  Bytes += header.Name;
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
  const std::uint32_t pathId = PathId(path);
  if (Paths[pathId].Raw) RawBlocks.back() = true;
  const bool pathFits = !path.empty() && path.size() <= 255;
  if (pathFits && (value.Type == TValueType::vaSet || value.Type == TValueType::vaList)) {
    const TKind kind = PartsKind(value);
    if (kind != TKind::Encoded) return AppendParts(kind, pathId, value);
  }
  if (!pathFits || !IsSimple(value)) {
    char head[1 + MaxVarint];
    head[0] = Tag(TKind::Encoded, value.Type);
    Bytes.append(head, static_cast<std::size_t>(PutVarint(head + 1, pathId) - head));
    // The value's binary form may pass 4 GB (a list of long strings): its length in
    // eight bytes, filled in once it is written.
    const std::size_t lengthAt = Bytes.size();
    Bytes.append(8, '\0');
    AppendBinaryProperty(Bytes, path, value);
    const std::uint64_t length = Bytes.size() - lengthAt - 8 - 1 - path.size();
    std::memcpy(Bytes.data() + lengthAt, &length, 8);
    return;
  }
  AddSimple(pathId, value);
}

bool TObjectTape::PlainProperty(std::string_view path, const TValueNode& value) {
  if (!IsSimple(value)) return false;
  const std::uint32_t pathId = PathId(path);
  if (Paths[pathId].Raw) RawBlocks.back() = true;
  AddSimple(pathId, value);
  return true;
}

// Only what the binary form keeps of the value: a single's float, an integer's
// number, a string's bytes.
void TObjectTape::AddSimple(std::uint32_t pathId, const TValueNode& value) {
  using enum TValueType;
  const TValueType type = value.Type;
  std::uint64_t number = type == vaInt64 || type == vaCurrency ? static_cast<std::uint64_t>(value.Int) : 0;
  if (type == vaSingle) number = std::bit_cast<std::uint64_t>(static_cast<double>(static_cast<float>(value.Float)));
  if (type == vaExtended || type == vaDate) number = std::bit_cast<std::uint64_t>(value.Float);
  AddSimple(pathId, type, number, value.Str);
}


// Each part as its length (one byte for a set member, four for a string) and its bytes.
void TObjectTape::AppendParts(TKind kind, std::uint32_t pathId, const TValueNode& value) {
  const std::size_t prefix = kind == TKind::Set ? 1 : 4;
  std::uint64_t total = 0;
  if (kind == TKind::Set) {
    for (const std::string& member : value.Set) total += prefix + member.size();
  } else {
    for (const TValueNode& element : value.List) total += prefix + element.Str.size();
  }
  char head[1 + 2 * MaxVarint];
  head[0] = Tag(kind, value.Type);
  Bytes.append(head, static_cast<std::size_t>(PutVarint(PutVarint(head + 1, pathId), total) - head));
  const auto put = [this, prefix](std::string_view part) {
    const auto length = static_cast<std::uint32_t>(part.size());
    const char bytes[4] = {static_cast<char>(length), static_cast<char>(length >> 8), static_cast<char>(length >> 16),
                           static_cast<char>(length >> 24)};
    Bytes.append(bytes, prefix);
    Bytes += part;
  };
  if (kind == TKind::Set) {
    for (const std::string& member : value.Set) put(member);
  } else {
    for (const TValueNode& element : value.List) put(element.Str);
  }
}

void TObjectTape::EndObject() {
  --Depth;
  Bytes += Tag(TKind::End, TValueType::vaNull);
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
const TValueNode& TObjectTape::ReplayParts(TKind kind, const char* parts, std::size_t size) {
  const bool set = kind == TKind::Set;
  const std::size_t prefix = set ? 1 : 4;  // a part's length: one byte for a set member, four for a string
  const char* const end = parts + size;
  const auto lengthAt = [set](const char* p) {
    const auto byte = [p](int k) { return std::size_t{static_cast<unsigned char>(p[k])}; };
    return set ? byte(0) : byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
  };
  std::size_t count = 0;
  for (const char* p = parts; p < end; p += prefix + lengthAt(p)) ++count;
  TValueNode& value = set ? SetValue : ListValue;
  value.Type = set ? TValueType::vaSet : TValueType::vaList;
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
  const char* p = Bytes.data() + Cursor;
  do {
    const auto tag = static_cast<unsigned char>(*p++);
    const auto kind = static_cast<TKind>(tag >> 5);
    const auto type = static_cast<TValueType>(tag & 0x1F);
    switch (kind) {
    case TKind::Begin: {
      if (inProperties) sink.EndProperties();
      inProperties = true;
      ++depth;
      const auto flags = static_cast<std::uint8_t>(p[0]);
      const auto classLength = static_cast<unsigned char>(p[1]), nameLength = static_cast<unsigned char>(p[2]);
      p += 3;
      Header.Flags = flags & (ffInherited | ffInline);
      Header.Position.reset();
      if (flags & ffChildPos) {
        Header.Flags |= ffChildPos;
        Header.Position = Unzigzag(GetVarint(p));
      }
      Header.ClassName.assign(p, classLength);
      Header.Name.assign(p + classLength, nameLength);
      p += classLength + nameLength;
      sink.BeginObject(Header);
      break;
    }
    case TKind::Simple: {
      const auto pathId = static_cast<std::uint32_t>(GetVarint(p));
      Value.Type = type;
      Value.Int = 0;
      Value.Float = 0;
      Value.Str.clear();
      if (HasString(type)) {
        const std::size_t length = GetVarint(p);
        Value.Str.assign(p, length);
        p += length;
      } else if (type == vaInt64 || type == vaCurrency) {
        Value.Int = Unzigzag(GetVarint(p));
      } else if (IsFloat(type)) {
        Value.Float = std::bit_cast<double>(__builtin_bswap64(GetVarint(p)));
      }
      Send(sink, pathId, Value);
      break;
    }
    case TKind::Set:
    case TKind::Strings: {
      const auto pathId = static_cast<std::uint32_t>(GetVarint(p));
      const std::size_t size = GetVarint(p);
      const TValueNode& parts = ReplayParts(kind, p, size);
      p += size;
      Send(sink, pathId, parts);
      break;
    }
    case TKind::Encoded: {
      const auto pathId = static_cast<std::uint32_t>(GetVarint(p));
      std::uint64_t length;
      std::memcpy(&length, p, 8);
      // The path has its length byte before it.
      const std::size_t pathBytes = 1 + Paths[pathId].Text.size();
      TReadOnlyMemoryStream value(p + 8 + pathBytes, static_cast<std::size_t>(length));
      p += 8 + pathBytes + length;
      Send(sink, pathId, ReadBinaryValue(value));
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
  Cursor = static_cast<std::size_t>(p - Bytes.data());
}

} // namespace run
