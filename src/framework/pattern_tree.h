// The tree of a parsed input pattern: alternative lists (TAltList) hold sequences
// (TPatList), sequences hold items (TPatItem), and a group item holds the
// alternative list of its parenthesised sub-pattern.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/component.h"
#include "framework/pattern_classes.h"

namespace run {

// A component whose owned components are its ordered children.
class TSimpleComponentList : public TComponent {
  RUN_CLASS(TSimpleComponentList)
public:
  explicit TSimpleComponentList(TComponent* owner) : TComponent(owner) {}
  int Count() const { return ComponentCount(); }
};

class TPatList;
class TPatItem;

class TAltList : public TSimpleComponentList {
  RUN_CLASS(TAltList)
public:
  explicit TAltList(TComponent* owner) : TSimpleComponentList(owner) {}
  TPatList& Sequence(int index) const;
  // The group item that owns the list; nullptr for the root of a pattern.
  TPatItem* GroupItem() const;

  int AltIndex = 0;  // the alternative chosen during expansion
};

class TPatList : public TSimpleComponentList {
  RUN_CLASS(TPatList)
public:
  explicit TPatList(TComponent* owner) : TSimpleComponentList(owner) {}
  TPatItem& Item(int index) const;
};

constexpr std::int32_t OpenCount = 2147483647;  // MaxCount without an upper bound

class TPatItem : public TSimpleComponentList {
  RUN_CLASS(TPatItem)
public:
  // A new last item of the sequence (its owner).
  explicit TPatItem(TComponent* owner);

  std::int32_t MinCount = 0;
  std::int32_t MaxCount = 0;
  TPatClasses Classes = 0;
  int SpecialClass = 0;     // pc_Currency, pc_AM or pc_PM for those items
  std::string Literal;      // what a string item matches
  std::string RawLiteral;   // a quoted literal as written, doubled quotes kept
  std::int32_t RepeatCount = 0;  // of a group, during expansion

  // The group's alternative list, or nullptr for a leaf.
  TAltList* Group() const { return Count() ? static_cast<TAltList*>(Components(0)) : nullptr; }
  TPatList& Sequence() const { return *static_cast<TPatList*>(Owner()); }
  int Index() const { return FIndex; }

  bool IsString() const { return (Classes & StringClasses) != 0; }
  // Characters one repetition takes.
  std::size_t Width() const { return IsString() ? Literal.size() : 1; }
  // Whether one repetition matches the text at pos.
  bool MatchesAt(std::string_view text, std::size_t pos) const;
  // The count, then the letters (a quoted literal in its quotes).
  std::string CanonicalText() const;

private:
  int FIndex;  // in the sequence
};

} // namespace run
