/*
 * Class registration and the per-node operations of the parsed pattern tree. Navigation casts a
 * node's owned components or its owner to the expected node type. A leaf item tests one repetition
 * at a text position: one character against its classes, or a whole literal. CanonicalText
 * rebuilds an item's pattern text from its counts and classes.
 */
#include "framework/pattern_tree.h"

#include "base/properties.h"
#include "platform/codepage.h"

namespace run {

const TClassInfo& TSimpleComponentList::StaticClass() {
  static const TClassInfo info = DeclareClass<TSimpleComponentList, TComponent>("TSimpleComponentList", {});
  return info;
}

const TClassInfo& TAltList::StaticClass() {
  static const TClassInfo info = DeclareClass<TAltList, TSimpleComponentList>("TAltList", {});
  return info;
}

const TClassInfo& TPatList::StaticClass() {
  static const TClassInfo info = DeclareClass<TPatList, TSimpleComponentList>("TPatList", {});
  return info;
}

const TClassInfo& TPatItem::StaticClass() {
  static const TClassInfo info = DeclareClass<TPatItem, TSimpleComponentList>("TPatItem", {});
  return info;
}

TPatList& TAltList::Sequence(int index) const { return *static_cast<TPatList*>(Components(index)); }

TPatItem* TAltList::GroupItem() const { return dynamic_cast<TPatItem*>(Owner()); }

TPatItem& TPatList::Item(int index) const { return *static_cast<TPatItem*>(Components(index)); }

// The base constructor has already added the item to its owner, so it is the last child and its
// index is the count minus one; an item without an owner gets 0.
TPatItem::TPatItem(TComponent* owner) : TSimpleComponentList(owner), FIndex(owner ? owner->ComponentCount() - 1 : 0) {}

bool TPatItem::MatchesAt(std::string_view text, std::size_t pos) const {
  // A class item takes exactly one character; at or past the end it fails.
  if (!IsString()) return pos < text.size() && InPatClasses(static_cast<unsigned char>(text[pos]), Classes);
  // The pos > size test comes first so that size - pos cannot wrap around.
  if (pos > text.size() || text.size() - pos < Literal.size()) return false;
  if (!(Classes & PatClassBit(pc_LiteralNoCase))) return text.compare(pos, Literal.size(), Literal) == 0;
  // Literal was uppercased by the scanner, so only the text characters are converted.
  for (std::size_t i = 0; i < Literal.size(); ++i)
    if (platform::AnsiUpper(text[pos + i]) != Literal[i]) return false;
  return true;
}

// MinCount 2 with an open MaxCount gives "2*", 0 and 4 give "*4", and equal counts 3 give "3".
std::string TPatItem::CanonicalText() const {
  std::string text;
  if (MinCount == MaxCount) {
    text = std::to_string(MinCount);
  } else {
    if (MinCount != 0) text = std::to_string(MinCount);
    text += '*';
    if (MaxCount != OpenCount) text += std::to_string(MaxCount);
  }
  // RawLiteral keeps doubled quotes, so the text parses back to the same literal.
  if (Classes & PatClassBit(pc_Literal)) return text + '"' + RawLiteral + '"';
  if (Classes & PatClassBit(pc_LiteralNoCase)) return text + '\'' + RawLiteral + '\'';
  if (SpecialClass) return text + PatClassLetters[SpecialClass];
  // Letters come out in class order rather than as typed, so patterns listing the same letters in
  // a different order give one text.
  for (int cls = 0; cls < pc_Count; ++cls) {
    if (!(Classes & PatClassBit(cls))) continue;
    text += PatClassLetters[cls];
    if (cls >= pc_DateSeparator && cls <= pc_ThousandSeparator) break;
  }
  return text;
}

} // namespace run
