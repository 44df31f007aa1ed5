#include "text_form_check.h"

#include <charconv>
#include <string_view>

#include "base/codepage.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/object_value_ops.h"
#include "base/text.h"

namespace runobj {

using namespace run;

namespace {

// As the object text reader scans names: a letter, '_' or a byte of 128 or more,
// then those and digits.
bool IsName(std::string_view name) {
  if (name.empty()) return false;
  const auto letter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || static_cast<unsigned char>(c) >= 128;
  };
  if (!letter(name[0])) return false;
  for (const char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

bool IsDottedName(std::string_view name) {
  for (;;) {
    const std::size_t dot = name.find('.');
    if (!IsName(name.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return true;
    name.remove_prefix(dot + 1);
  }
}

[[noreturn]] void Refuse(const char* what, const std::string& text) {
  throw Exception(Format("%s \"%s\" has no object text that reads back the same", std::string(what), text));
}

// A property path must not begin with a word that opens or ends a block there: in an
// object any of the block words, in a collection item only "end" (no object opens
// inside an item, so the reader takes the others as property names).
void CheckPath(const std::string& path, bool inItem) {
  const std::string_view first = std::string_view(path).substr(0, path.find('.'));
  for (const char* keyword : {"end", "object", "inherited", "inline"}) {
    if (SameText(first, keyword)) Refuse("the property name", path);
    if (inItem) break;
  }
  if (!IsDottedName(path)) Refuse("the property name", path);
}

void CheckValue(const TValueNode& v) {
  switch (v.Type) {
  case TValueType::vaIdent:
    if (!IsDottedName(v.Str) || IdentifierType(v.Str) != TValueType::vaIdent) Refuse("the identifier", v.Str);
    break;
  case TValueType::vaSet:
    for (const std::string& member : v.Set) {
      // A number reads back as its decimal text.
      std::int64_t n = 0;
      const auto [end, ec] = std::from_chars(member.data(), member.data() + member.size(), n);
      const bool number = ec == std::errc() && end == member.data() + member.size() && std::to_string(n) == member;
      if (!number && !IsName(member)) Refuse("the set member", member);
    }
    break;
  case TValueType::vaWString: {
    // Without a character of 256 or more it reads back narrow, in code page 1250.
    bool wide = false, mapped = true;
    for (const char16_t c : v.WStr) {
      wide = wide || c >= 256;
      mapped = mapped && WideCharToAnsi(c) >= 0;
    }
    if (!wide && !mapped) Refuse("the wide string", AnsiToUtf8(WideToAnsi(v.WStr)));
    break;
  }
  case TValueType::vaList:
    for (const TValueNode& element : v.List) CheckValue(element);
    break;
  case TValueType::vaCollection:
    for (const TCollectionItemValue& item : v.Items)
      for (const TPropertyValue& p : item.Properties) {
        CheckPath(p.Path, true);
        CheckValue(p.Value);
      }
    break;
  default:
    break;
  }
}

} // namespace

void TTextFormCheck::BeginObject(const TObjectHeader& header) {
  if (!IsDottedName(header.ClassName)) Refuse("the class name", header.ClassName);
  if (!header.Name.empty() && !IsDottedName(header.Name)) Refuse("the object name", header.Name);
  Next.BeginObject(header);
}

void TTextFormCheck::Property(const std::string& path, const TValueNode& value) {
  CheckPath(path, false);
  CheckValue(value);
  Next.Property(path, value);
}

} // namespace runobj
