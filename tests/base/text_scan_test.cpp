/*
 * Tests ReplaceAllText, ScanBrackets and value_text's conversions of byte sets, colours and
 * comma-separated texts.
 */
#include <gtest/gtest.h>

#include "base/exception.h"
#include "base/text_scan.h"
#include "base/value_text.h"

namespace run {
namespace {

TEST(ReplaceAllText, Cases) {
  struct Case { const char* text; const char* oldText; const char* newText; const char* result; };
  // Matches are found left to right without overlap ("aaa" gives "ba") and with case respected
  // ("B" leaves "abc"); an empty search text changes nothing.
  for (const Case& c : {Case{"aXbXc", "X", "--", "a--b--c"}, Case{"XaX", "X", "", "a"},
                        Case{"aaaa", "aa", "b", "bb"}, Case{"aaa", "aa", "b", "ba"},
                        Case{"abc", "B", "x", "abc"}, Case{"abc", "", "x", "abc"}, Case{"", "a", "b", ""}})
    EXPECT_EQ(ReplaceAllText(c.text, c.oldText, c.newText), c.result) << c.text << " " << c.oldText;
}

// Gathers the callbacks' order in trace through the tag pointer: the first callback gets bracket
// contents, shown in [], and the second gets text between brackets, shown in ().
std::string Scan(const std::string& text, std::size_t length, const std::string& open, const std::string& close) {
  std::string trace;
  ScanBrackets(
      text, length, open, close, &trace,
      [](const std::string& s, void* tag) { *static_cast<std::string*>(tag) += "[" + s + "]"; },
      [](const std::string& s, void* tag) { *static_cast<std::string*>(tag) += "(" + s + ")"; });
  return trace;
}

TEST(ScanBrackets, RunsAndContents) {
  // Empty contents are still reported as [], but no empty run is reported between adjacent
  // brackets.
  EXPECT_EQ(Scan("a<%x%>b<%%>", 100, "<%", "%>"), "(a)[x](b)[]");
  EXPECT_EQ(Scan("<%x%><%y%>", 100, "<%", "%>"), "[x][y]");
  EXPECT_EQ(Scan("a{b}c{d}", 5, "{", "}"), "(a)[b](c)");  // only the first five bytes
  // With an empty close, each open stands alone and reports empty contents.
  EXPECT_EQ(Scan("a$b$", 100, "$", ""), "(a)[](b)[]");
  // With an empty open, the whole text is one run.
  EXPECT_EQ(Scan("plain", 100, "", ""), "(plain)");
  try {
    Scan("a{b", 100, "{", "}");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Missing Close Bracket \"}\"");
  }
}

TEST(ValueText, ByteSets) {
  TByteSet set;
  set.set(200).set(1).set(5);
  // Members come in ascending order, separated by commas without blanks; an empty set gives an
  // empty text.
  EXPECT_EQ(ByteSetToText(set), "1,5,200");
  EXPECT_EQ(ByteSetToText(TByteSet()), "");
  EXPECT_EQ(TextToByteSet("1,5,200"), set);
  EXPECT_EQ(TextToByteSet("200, 5,1,,256,-1,$C8"), set);  // out of range skipped; "$C8" is 200
  EXPECT_EQ(TextToByteSet(""), TByteSet());
  try {
    TextToByteSet("1,x2");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "'x2' is not a valid integer value");
  }
}

TEST(ValueText, ColoursAndCommaTexts) {
  // The low byte comes first in the text, so 0x00332211 gives "112233".
  EXPECT_EQ(ColorToHex(0x00332211), "112233");
  EXPECT_EQ(ColorToHex(0x000000FF), "FF0000");
  std::string text;
  AddToCommaText(text, "a");
  AddToCommaText(text, "b");
  // The first item gets no separator, and each later one is preceded by ", ".
  EXPECT_EQ(text, "a, b");
}

} // namespace
} // namespace run
