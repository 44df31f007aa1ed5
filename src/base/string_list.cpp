/*
 * Streams a string list through its custom "Strings" property and gives it case-insensitive lookup
 * and CR LF text conversion. ReadStrings and WriteStrings are the property's reader and writer,
 * registered once in StaticClass. Text and SetText convert between Lines and one block of text.
 */
#include "base/string_list.h"

#include "base/properties.h"
#include "base/text.h"

namespace run {

namespace {
void ReadStrings(TStringList& list, const TValueNode& value) {
  // A nil value empties the list. A list value replaces every line, built in a local vector first
  // so that an exception from any item leaves Lines as it was.
  if (value.Type == TValueType::vaNil) return list.Clear();
  if (value.Type != TValueType::vaList) detail::InvalidPropertyValue();
  std::vector<std::string> lines;
  lines.reserve(value.List.size());
  for (const TValueNode& item : value.List) lines.push_back(detail::AnsiStringValue(item));
  list.Lines = std::move(lines);
}

bool WriteStrings(const TStringList& list, TValueNode& value) {
  // An empty list writes nothing: it returns false and leaves value untouched.
  if (list.Lines.empty()) return false;
  value.Type = TValueType::vaList;
  value.List.resize(list.Lines.size());
  for (std::size_t i = 0; i < list.Lines.size(); ++i) {
    value.List[i].Type = TValueType::vaString;
    value.List[i].Str = list.Lines[i];
  }
  return true;
}
} // namespace

const TClassInfo& TStringList::StaticClass() {
  static const TClassInfo info = DeclareClass<TStringList, TPersistent>("TStringList", {
      CustomProperty<TStringList>("Strings", ReadStrings, WriteStrings),
  });
  return info;
}

int TStringList::IndexOf(std::string_view text) const {
  for (std::size_t i = 0; i < Lines.size(); ++i)
    if (SameText(Lines[i], text)) return static_cast<int>(i);
  return -1;
}

std::string TStringList::Text() const {
  std::string out;
  for (const std::string& line : Lines) out += line + "\r\n";
  return out;
}

void TStringList::SetText(std::string_view text) {
  Lines.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    Lines.emplace_back(text.substr(start, end - start));
    // A CR directly followed by LF counts as one break, so "a\r\nb\rc\n" gives "a", "b", "c". A
    // break at the very end adds no empty line.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
}

void TStringList::Assign(const TPersistent& source) {
  if (const auto* other = dynamic_cast<const TStringList*>(&source)) {
    Lines = other->Lines;
    return;
  }
  TPersistent::Assign(source);
}

} // namespace run
