/*
 * Parses an input pattern in one left-to-right pass into a tree of alternative lists, sequences
 * and items, and flattens that tree on request. The constructor dispatches on each character
 * through a table of member handlers. Each handler checks FState, the kind of the last thing read,
 * and updates the item under construction through FItem, FPatList and FAltList. It then advances
 * FPos and sets the next state, or throws EPatternError. Every item starts with a count, which a
 * following letter, separator, system string, quote or "(" completes. Expand flattens the finished
 * tree once and keeps the result.
 */
#include "framework/pattern_scanner.h"

#include <array>

#include "base/format.h"
#include "framework/pattern_expand.h"
#include "platform/codepage.h"

namespace run {

namespace {

// The parse states.
enum {
  ps_Start,        // start of the pattern, or just after "(" or ")"
  ps_Count,        // a count's first number has been read
  ps_Star,         // "*" has been read
  ps_CountMax,     // the number after "*" has been read
  ps_Class,        // a class letter has been read
  ps_Done,         // a separator, a system string or a literal has been completed
  ps_Quoted,       // a double-quoted literal has been read up to its closing quote
  ps_QuotedNoCase, // the same for a single-quoted one
  ps_Alternative,  // "!" has been read
};

// Linear search of PatClassLetters: the index of the letter's class, or -1 when no class uses it.
int ClassOfLetter(char c) {
  for (int cls = 0; cls < pc_Count; ++cls)
    if (PatClassLetters[cls] == c) return cls;
  return -1;
}

} // namespace

const TScanner::THandler* TScanner::Handlers() {
  // Built once on first use; any byte not listed, including those above 127, goes to DoInvalid, so
  // it becomes the reported error position.
  static const std::array<THandler, 256> table = [] {
    std::array<THandler, 256> t;
    t.fill(&TScanner::DoInvalid);
    for (char c = '0'; c <= '9'; ++c) t[static_cast<unsigned char>(c)] = &TScanner::DoDigit;
    for (char c : std::string("EAaUuLlNPCXYZ")) t[static_cast<unsigned char>(c)] = &TScanner::DoClassLetter;
    for (char c : std::string("DT.,")) t[static_cast<unsigned char>(c)] = &TScanner::DoSeparator;
    for (char c : std::string("$<>")) t[static_cast<unsigned char>(c)] = &TScanner::DoSystemString;
    t['*'] = &TScanner::DoStar;
    t['"'] = &TScanner::DoQuote;
    t['\''] = &TScanner::DoQuote;
    t['('] = &TScanner::DoOpen;
    t['!'] = &TScanner::DoAlternative;
    t[')'] = &TScanner::DoClose;
    return t;
  }();
  return table.data();
}

// The root list starts with one empty sequence to receive items. Each handler either advances FPos
// by at least one character or throws, so the loop always ends.
TScanner::TScanner(std::string pattern) : FPattern(std::move(pattern)), FRoot(std::make_unique<TAltList>(nullptr)) {
  FAltList = FRoot.get();
  FPatList = new TPatList(FAltList);
  const THandler* handlers = Handlers();
  while (FPos < FPattern.size()) (this->*handlers[static_cast<unsigned char>(FPattern[FPos])])();
  // A pattern that stops inside a group, after a bare count, after "*" or after "!" is reported as
  // incomplete; "3" ends in ps_Count and fails here, while "" passes with one empty sequence.
  if (FDepth != 0 || !InState({ps_Start, ps_Class, ps_Done})) Error(FPattern.size());
}

TScanner::~TScanner() = default;

void TScanner::Error(std::size_t pos) const {
  // A position at or past the end means the pattern ran out, so the whole pattern is shown instead
  // of an offending character.
  if (pos >= FPattern.size()) throw EPatternError(Format("PatternMatch Error: %s... - Uncomplete", FPattern));
  throw EPatternError(Format("PatternMatch Error: %s[%s] <- cannot interprete", FPattern.substr(0, pos),
                             std::string(1, FPattern[pos])));
}

bool TScanner::InState(std::initializer_list<int> states) const {
  for (int s : states)
    if (FState == s) return true;
  return false;
}

void TScanner::NewItem() { FItem = new TPatItem(FPatList); }

// Called by whatever ends a count; in any non-count state Error throws, which is why a letter
// after ")" or after a separator fails. "1*2" reaches here in ps_CountMax with MinCount 1 and
// FNumber 2.
void TScanner::CompleteCount() {
  switch (FState) {
  case ps_Count:
    FItem->MinCount = FItem->MaxCount = FNumber;
    break;
  case ps_Star:
    FItem->MaxCount = OpenCount;
    break;
  case ps_CountMax:
    FItem->MaxCount = FNumber;
    break;
  default:
    Error(FPos);
  }
}

void TScanner::DoDigit() {
  if (InState({ps_Start, ps_Class, ps_Done, ps_Alternative})) {
    NewItem();
    FState = ps_Count;
  } else if (FState == ps_Star) {
    FState = ps_CountMax;
  } else {
    Error(FPos);
  }
  // The 64-bit sum is checked after every digit, so "2147483648" fails at its last digit before
  // any narrowing to 32 bits.
  std::int64_t number = 0;
  for (; FPos < FPattern.size() && FPattern[FPos] >= '0' && FPattern[FPos] <= '9'; ++FPos) {
    number = number * 10 + (FPattern[FPos] - '0');
    if (number > OpenCount) Error(FPos);
  }
  FNumber = static_cast<std::int32_t>(number);
}

void TScanner::DoStar() {
  // A "*" with no number before it leaves MinCount at 0.
  if (InState({ps_Start, ps_Class, ps_Done, ps_Alternative})) NewItem();
  else if (FState == ps_Count) FItem->MinCount = FNumber;
  else Error(FPos);
  FState = ps_Star;
  ++FPos;
}

void TScanner::DoClassLetter() {
  // Only the first letter completes the count; later letters add their class to the same item.
  if (FState != ps_Class) CompleteCount();
  FItem->Classes |= PatClassBit(ClassOfLetter(FPattern[FPos]));
  FState = ps_Class;
  ++FPos;
}

void TScanner::DoSeparator() {
  // A separator right after class letters fails, because ps_Class is not a count state.
  CompleteCount();
  FItem->Classes |= PatClassBit(ClassOfLetter(FPattern[FPos]));
  FState = ps_Done;
  ++FPos;
}

void TScanner::DoSystemString() {
  CompleteCount();
  const auto cls = static_cast<TPatClass>(ClassOfLetter(FPattern[FPos]));
  // Replaces the classes rather than adding to them, so a system string item holds exactly one
  // class.
  FItem->Classes = PatClassBit(cls);
  FItem->SpecialClass = cls;
  FItem->Literal = PatSystemString(cls);
  FState = ps_Done;
  ++FPos;
}

void TScanner::DoQuote() {
  const char quote = FPattern[FPos];
  const int closing = quote == '"' ? ps_Quoted : ps_QuotedNoCase;
  // The opening quote scans the literal and leaves FPos on its closing quote, so the next dispatch
  // lands here again in the closing state.
  if (FState == closing) {
    // The literal was read when its opening quote came; this is its end.
    std::string literal;
    // Undoubles the quote: raw a""b becomes a"b, the second quote of each pair being skipped.
    for (std::size_t i = 0; i < FItem->RawLiteral.size(); ++i) {
      literal += FItem->RawLiteral[i];
      if (FItem->RawLiteral[i] == quote) ++i;
    }
    if (quote == '"') {
      FItem->Classes = PatClassBit(pc_Literal);
      FItem->Literal = std::move(literal);
    } else {
      FItem->Classes = PatClassBit(pc_LiteralNoCase);
      // Uppercased here once, so matching only has to uppercase the text.
      for (char& c : literal) c = platform::AnsiUpper(c);
      FItem->Literal = std::move(literal);
    }
    FState = ps_Done;
    ++FPos;
    return;
  }
  CompleteCount();
  std::size_t end = FPos + 1;
  for (;; ++end) {
    // Running out of pattern passes a position at or past the end, which Error reports as
    // incomplete.
    if (end >= FPattern.size()) Error(end);
    if (FPattern[end] != quote) continue;
    if (end + 1 < FPattern.size() && FPattern[end + 1] == quote) ++end;
    else break;
  }
  FItem->RawLiteral = FPattern.substr(FPos + 1, end - FPos - 1);
  FPos = end;
  FState = closing;
}

void TScanner::DoOpen() {
  CompleteCount();
  // The count was just completed, so an open maximum here means an unbounded group such as "*(" or
  // "2*(".
  if (FItem->MaxCount == OpenCount || FDepth >= MaxDepth) Error(FPos);
  // The group's alternative list is owned by the group item; FItem is cleared so the group's first
  // item must bring its own count.
  FAltList = new TAltList(FItem);
  FPatList = new TPatList(FAltList);
  FItem = nullptr;
  ++FDepth;
  FState = ps_Start;
  ++FPos;
}

void TScanner::DoAlternative() {
  if (!InState({ps_Start, ps_Class, ps_Done})) Error(FPos);
  // A sibling sequence in the current alternative list; the next digit or "*" starts its first
  // item.
  FPatList = new TPatList(FAltList);
  FState = ps_Alternative;
  ++FPos;
}

void TScanner::DoClose() {
  if (FDepth == 0 || !InState({ps_Start, ps_Class, ps_Done})) Error(FPos);
  // Climbs back from the group's list to the group item, the sequence holding it and that
  // sequence's alternative list. ps_Start then requires a new count, so no letters can follow ")".
  FItem = FAltList->GroupItem();
  FPatList = &FItem->Sequence();
  FAltList = static_cast<TAltList*>(FPatList->Owner());
  --FDepth;
  FState = ps_Start;
  ++FPos;
}

void TScanner::DoInvalid() { Error(FPos); }

const TPatResult& TScanner::Expand() {
  // Computed on the first call only; later calls return the same result.
  if (!FResult) FResult = std::make_unique<TPatResult>(ExpandPattern(*FRoot, FPattern, MaxExpansion));
  return *FResult;
}

} // namespace run
