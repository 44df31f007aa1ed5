/*
 * Tests the pattern language used by validators. PatternMatch tells whether a text fits a pattern
 * and gives the canonical text of the sequence that matched. TScanner parses a pattern, and Expand
 * lists every concrete sequence it allows. Each item is a count (n, *, *m or n*m) followed by
 * class letters, a quoted literal or a bracketed group whose alternatives are separated by !.
 * PatternTest sets the date, time and decimal separators for each test and puts the old ones back
 * afterwards, while thousands separators, currency and AM/PM strings come from the locale.
 */
#include "framework/pattern_match.h"

#include <gtest/gtest.h>

#include <array>

#include "base/format_settings.h"
#include "framework/pattern_scanner.h"
#include "message_of.h"
#include "platform/locale.h"

namespace run {
namespace {

using testing::MessageOf;

// The locale's separators of the validators' date patterns, for the length of a test.
class PatternTest : public ::testing::Test {
protected:
  // The global separators are saved before they are overwritten, so that TearDown can restore them
  // for later tests.
  void SetUp() override {
    FSaved = {DateSeparator, TimeSeparator, DecimalSeparator};
    DateSeparator = '.';
    TimeSeparator = ':';
    DecimalSeparator = ',';
  }
  void TearDown() override {
    DateSeparator = FSaved[0];
    TimeSeparator = FSaved[1];
    DecimalSeparator = FSaved[2];
  }

private:
  // Saved in the order date, time, decimal, which is the order TearDown reads them back.
  std::array<char, 3> FSaved{};
};

// Gives the canonical text of each sequence, in the order Expand produces them.
std::vector<std::string> Expansion(const std::string& pattern) {
  TScanner scanner(pattern);
  std::vector<std::string> texts;
  for (const TPatSequence& sequence : scanner.Expand()) texts.push_back(CanonicalText(sequence));
  return texts;
}

struct TMatchCase {
  const char* Pattern;
  const char* Text;
  bool Matches;
  const char* Canonical;  // of the matched sequence
};

TEST_F(PatternTest, MatchesAndNamesTheMatchedAlternative) {
  // An optional sign, then either up to ten digits, or one to three digits followed by one to
  // three groups of a separator (the thousands separator or a space) and three digits.
  const std::string thousands = "*1(1\"+\"!1\"-\")1(1*10N!1*3N1*3(1(1,!1\" \")3N))";
  const TMatchCase cases[] = {
      {"1*2N1D1*2N", "14.10", true, "1*2N1D1*2N"},
      {"1*2N1D1*2N1D4N", "14.10.2000", true, "1*2N1D1*2N1D4N"},
      {"1*2N1D1*2N1D4N", "14/10/2000", false, ""},
      {"1*2N1D1*2N1D4N", "141.10.2000", false, ""},
      {"*1(1\"+\"!1\"-\")1*3N", "-12", true, "1\"-\"1*3N"},
      {"*1(1\"+\"!1\"-\")1*3N", "12", true, "1*3N"},
      {"*1(1\"+\"!1\"-\")1*3N", "+1234", false, ""},
      {"2(1\"a\"!1\"b\")", "bb", true, "1\"b\"1\"b\""},
      {"2(1\"a\"!1\"b\")", "ab", false, ""},
      {"*N", "", true, "*N"},
      {"1N", "", false, ""},
      {"1NA", "x", true, "1AN"},
      {"1NA", "7", true, "1AN"},
      {"1NA", "-", false, ""},
      {"1X", "a", false, ""},
      {"*YZ", "", true, "*YZ"},
      {"1*Z", "z", false, ""},
      // Lazy items still reach the end: the first takes as few as it may.
      {"*N1*N", "12345", true, "*N1*N"},
      {"1*3N1\"%\"", "100%", true, "1*3N1\"%\""},
      {"1*3N1\"%\"", "1000%", false, ""},
      {"1*3N1.1*2N1\" %\"", "12,5 %", true, "1*3N1.1*2N1\" %\""},
      {"1'k\xE8'", "K\xC8", true, "1'k\xE8'"},
      {"1\"a\"\"b\"", "a\"b", true, "1\"a\"\"b\""},
      {"1\"ab\"", "AB", false, ""},
      {"2*4\"ab\"", "ababab", true, "2*4\"ab\""},
      {"2*4\"ab\"", "abababababab", false, ""},
      {"1a1u1l", "\x8A\xC8\xE8", true, "1a1u1l"},
      {"1u", "\xE8", false, ""},
      {"1P1C", " \t", true, "1P1C"},
      {"1E", "\x01", true, "1E"},
      {"1*2N1T2N", "9:05", true, "1*2N1T2N"},
      {thousands.c_str(), "-1234567890", true, "1\"-\"1*10N"},
      {thousands.c_str(), "12 345,678", false, ""},
      {thousands.c_str(), "1 234", true, "1*3N1\" \"3N"},
      // Every repetition of a group takes the same alternative.
      {thousands.c_str(), "12 345 678", true, "1*3N1\" \"3N1\" \"3N"},
  };
  for (const TMatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.Pattern) + " / " + c.Text);
    // The value "stale" shows that the output is overwritten on every call, and set to empty when
    // there is no match.
    std::string matched = "stale";
    // In the cases, "1NA" is written back as "1AN", so class letters come out sorted. A
    // double-quoted literal is matched with regard to case, a single-quoted one without, and ""
    // inside double quotes stands for one quote.
    EXPECT_EQ(PatternMatch(c.Text, c.Pattern, matched), c.Matches);
    EXPECT_EQ(matched, c.Canonical);
  }
}

TEST_F(PatternTest, ThousandSeparatorComesFromTheLocale) {
  const std::string separator = platform::LocaleInfo(platform::LocaleItem::ThousandSeparator);
  std::string matched;
  // Only the first byte of the locale's thousands separator is put in the text, and "," in a
  // pattern matches it.
  EXPECT_TRUE(PatternMatch("1" + separator.substr(0, 1) + "234", "1N1,3N", matched));
  EXPECT_EQ(matched, "1N1,3N");
}

TEST_F(PatternTest, SystemStringsComeFromTheLocale) {
  using platform::LocaleInfo;
  using platform::LocaleItem;
  const std::string currency = LocaleInfo(LocaleItem::Currency);
  const std::string am = LocaleInfo(LocaleItem::TimeAM), pm = LocaleInfo(LocaleItem::TimePM);
  ASSERT_FALSE(currency.empty());
  std::string matched;
  // $ matches the locale's currency string, while < and > match its AM and PM strings.
  EXPECT_TRUE(PatternMatch("12" + currency, "1*N1$", matched));
  EXPECT_EQ(matched, "1*N1$");
  EXPECT_TRUE(PatternMatch("9:30" + pm, "1*2N1T2N1(1<!1>)", matched));
  EXPECT_EQ(matched, "1*2N1T2N1>");
  EXPECT_TRUE(PatternMatch("9:30" + am, "1*2N1T2N1(1<!1>)", matched));
  EXPECT_EQ(matched, "1*2N1T2N1<");
}

// The last item turns fastest, like the right-hand wheel of an odometer. In "*1(1N)*1(1A)" the
// counts run (0,0), (0,1), (1,0), (1,1), and the empty first sequence is dropped. A repeat count
// turns faster than the alternative chosen within it.
TEST(PatternExpansion, FollowsTheOrderOfTheOdometer) {
  EXPECT_EQ(Expansion("*1(1\"+\"!1\"-\")1*3N"),
            (std::vector<std::string>{"1*3N", "1\"+\"1*3N", "1\"-\"1*3N"}));
  EXPECT_EQ(Expansion("2(1\"a\"!1\"b\")"), (std::vector<std::string>{"1\"a\"1\"a\"", "1\"b\"1\"b\""}));
  EXPECT_EQ(Expansion("1*2(1\"a\"!1\"b\")1N"),
            (std::vector<std::string>{"1\"a\"1N", "1\"a\"1\"a\"1N", "1\"b\"1N", "1\"b\"1\"b\"1N"}));
  // An empty alternative gives no sequence of its own.
  EXPECT_EQ(Expansion("!1N"), (std::vector<std::string>{"1N"}));
  EXPECT_EQ(Expansion(""), (std::vector<std::string>{}));
  EXPECT_EQ(Expansion("*1(1N)*1(1A)"), (std::vector<std::string>{"1A", "1N", "1N1A"}));
}

// The brackets mark the first character that cannot be read, and "... - Uncomplete" marks a
// pattern that ends in the middle of an item. A class letter needs a count before it, D cannot be
// joined with other letters, and in the last case the tenth digit of the count is the one marked.
TEST(PatternErrors, NameTheOffendingCharacterOrTheWholePattern) {
  const std::pair<const char*, const char*> cases[] = {
      {"1N)", "PatternMatch Error: 1N[)] <- cannot interprete"},
      {"1(1N", "PatternMatch Error: 1(1N... - Uncomplete"},
      {"1N 1A", "PatternMatch Error: 1N[ ] <- cannot interprete"},
      {"N", "PatternMatch Error: [N] <- cannot interprete"},
      {"1", "PatternMatch Error: 1... - Uncomplete"},
      {"1N!", "PatternMatch Error: 1N!... - Uncomplete"},
      {"1\"abc", "PatternMatch Error: 1\"abc... - Uncomplete"},
      {"1DN", "PatternMatch Error: 1D[N] <- cannot interprete"},
      {"1ND", "PatternMatch Error: 1N[D] <- cannot interprete"},
      {"1N(1A)", "PatternMatch Error: 1N[(] <- cannot interprete"},
      {"1**N", "PatternMatch Error: 1*[*] <- cannot interprete"},
      {"1!1N", "PatternMatch Error: 1[!] <- cannot interprete"},
      {"1(1N!)1A", "PatternMatch Error: 1(1N![)] <- cannot interprete"},
      {"1\"a\"'b'", "PatternMatch Error: 1\"a\"['] <- cannot interprete"},
      // Without an upper bound a group would expand without end.
      {"*(1N)", "PatternMatch Error: *[(] <- cannot interprete"},
      {"2*(1N)", "PatternMatch Error: 2*[(] <- cannot interprete"},
      {"99999999999N", "PatternMatch Error: 999999999[9] <- cannot interprete"},
  };
  for (const auto& [pattern, message] : cases) {
    std::string matched = "stale";
    EXPECT_EQ(MessageOf([&] { PatternMatch("1", pattern, matched); }), message) << pattern;
  }
}

TEST(PatternErrors, NestingAndExpansionAreBounded) {
  std::string deep;
  // One level more than MaxDepth: the last "(" is rejected, and everything before it is shown.
  for (int i = 0; i <= TScanner::MaxDepth; ++i) deep += "1(";
  EXPECT_EQ(MessageOf([&] { TScanner scanner(deep); }),
            "PatternMatch Error: " + deep.substr(0, deep.size() - 1) + "[(] <- cannot interprete");

  // 2^17 sequences of optional groups lie beyond the bound; 2^10 well inside it.
  std::string wide;
  // 17 optional groups give 2^17 = 131072 sequences, which is more than 100000.
  for (int i = 0; i < 17; ++i) wide += "*1(1N)";
  EXPECT_EQ(MessageOf([&] { TScanner(wide).Expand(); }),
            "PatternMatch Error: " + wide + " - expansion exceeds 100000 steps");
  // A huge count fails the same way as many groups do, even around an empty group.
  EXPECT_EQ(MessageOf([&] { TScanner("2000000000(1N)").Expand(); }),
            "PatternMatch Error: 2000000000(1N) - expansion exceeds 100000 steps");
  EXPECT_EQ(MessageOf([&] { TScanner("1*2000000000()").Expand(); }),
            "PatternMatch Error: 1*2000000000() - expansion exceeds 100000 steps");
  // The first 60 characters are 10 groups of 6, giving 2^10 = 1024 combinations, less the empty
  // one, for 1023.
  EXPECT_EQ(TScanner(wide.substr(0, 60)).Expand().size(), 1023u);  // all groups left out gives none
}

TEST(PatternMatching, StaysFastOnNestedOptionalItems) {
  // Without remembering failed positions this search would take 40^12 steps.
  std::string pattern;
  // Twelve optional *E items, then a required "x". The text fails without the x and matches with
  // it.
  for (int i = 0; i < 12; ++i) pattern += "*E";
  pattern += "1\"x\"";
  std::string matched;
  EXPECT_FALSE(PatternMatch(std::string(40, 'a'), pattern, matched));
  EXPECT_TRUE(PatternMatch(std::string(40, 'a') + "x", pattern, matched));
  // An empty literal repeated without bound still ends.
  EXPECT_TRUE(PatternMatch("", "*\"\"", matched));
  EXPECT_FALSE(PatternMatch("a", "2000000000\"\"", matched));
}

} // namespace
} // namespace run
