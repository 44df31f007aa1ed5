// The parser of input patterns (TScanner) and the expansion of a parsed pattern
// into the flat item sequences that the matcher tries in turn.
//
// A pattern is a sequence of items, each a count ("3", "1*2", "2*", "*4", "*")
// followed by class letters ("NA"), one separator letter ("D", "T", ".", ","), a
// system string ("$", "<", ">"), a quoted literal ("\"+\"", or "'d'" compared
// without regard to case) or a parenthesised group; "!" separates alternatives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/exception.h"
#include "framework/pattern_tree.h"

namespace run {

class EPatternError : public Exception {
  using Exception::Exception;
};

// One flat sequence: leaf items in order (owned by the pattern tree).
using TPatSequence = std::vector<const TPatItem*>;
// The flat sequences of a pattern in the order of the expansion.
using TPatResult = std::vector<TPatSequence>;

class TScanner {
public:
  // Parses the pattern; raises EPatternError
  //   "PatternMatch Error: %s[%s] <- cannot interprete" (the pattern up to the
  //   offending character, and that character), or
  //   "PatternMatch Error: %s... - Uncomplete" (the whole pattern) when the
  //   pattern ends too early.
  // Beyond the language itself a group needs an upper bound ("*(" and "2*(" are
  // refused at their "("), groups nest at most MaxDepth deep and counts stay
  // below 2^31: anything else would expand without end or exhaust the stack.
  explicit TScanner(std::string pattern);
  ~TScanner();

  static constexpr int MaxDepth = 64;
  // Expansion steps (leaf items collected, group repetitions flattened, sequences
  // collected) after which Expand gives up.
  static constexpr long MaxExpansion = 100000;

  const std::string& Pattern() const { return FPattern; }
  TAltList& Root() { return *FRoot; }

  // The flat sequences, computed on first call; raises EPatternError
  // "PatternMatch Error: %s - expansion exceeds %d steps" past MaxExpansion.
  const TPatResult& Expand();

private:
  using THandler = void (TScanner::*)();
  static const THandler* Handlers();

  [[noreturn]] void Error(std::size_t pos) const;
  void NewItem();
  void CompleteCount();
  bool InState(std::initializer_list<int> states) const;

  void DoDigit();
  void DoStar();
  void DoClassLetter();
  void DoSeparator();
  void DoSystemString();
  void DoQuote();
  void DoOpen();
  void DoAlternative();
  void DoClose();
  void DoInvalid();

  std::string FPattern;
  std::unique_ptr<TAltList> FRoot;
  std::size_t FPos = 0;
  int FState = 0;
  TAltList* FAltList = nullptr;
  TPatList* FPatList = nullptr;
  TPatItem* FItem = nullptr;
  std::int32_t FNumber = 0;
  int FDepth = 0;
  std::unique_ptr<TPatResult> FResult;
};

} // namespace run
