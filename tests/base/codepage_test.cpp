#include "base/codepage.h"

#include <gtest/gtest.h>

namespace run {
namespace {

TEST(CodePage, ConvertsCzechLettersBothWays) {
  const std::string ansi = "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2";  // Příliš žluťoučký kůň
  const std::u16string wide = u"P\u0159\u00EDli\u0161 \u017Elu\u0165ou\u010Dk\u00FD k\u016F\u0148";
  EXPECT_EQ(AnsiToWide(ansi), wide);
  EXPECT_EQ(WideToAnsi(wide), ansi);
  EXPECT_EQ(AnsiToUtf8(ansi), "P\u0159\u00EDli\u0161 \u017Elu\u0165ou\u010Dk\u00FD k\u016F\u0148");
}

TEST(CodePage, EveryByteMapsAndComesBack) {
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(WideToAnsi(AnsiToWide(one)), one) << b;
  }
  EXPECT_EQ(AnsiToWide("\x80\x81\x99\xFF"), u"\u20AC\u0081\u2122\u02D9");
  EXPECT_EQ(AnsiToUtf8("\x80"), "\u20AC");
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(WideToAnsi(u"a\u00E8b\u4E2D\U0001F600"), "a?b???");  // è is not in 1250; an emoji is two halves
  EXPECT_EQ(WideCharToAnsi(u'\u00E8'), -1);
  EXPECT_EQ(WideCharToAnsi(u'\u00E9'), 0xE9);
}

// A name from a medium is shown, never obeyed: control characters reach the
// terminal in caret notation; line breaks stay, and AnsiToUtf8 keeps every byte.
TEST(CodePage, TheTerminalSeesControlCharactersEscaped) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\x1b[2Jb", "a^[[2Jb"},       // ESC
      {"file\rname", "file^Mname"},  // CR
      {"one\ntwo", "one\ntwo"},
      {"del\x7f", "del^?"},
      {std::string("nul\0", 4), "nul^@"},
      {"c1\x81", "c1<81>"},  // undefined in code page 1250: the C1 control U+0081
      {"\x8A", "\xC5\xA0"},  // a letter stays a letter
  };
  for (const auto& [ansi, shown] : cases) EXPECT_EQ(AnsiToTerminal(ansi), shown) << ansi;
  EXPECT_EQ(AnsiToUtf8("a\x1b\r"), "a\x1b\r");
}

TEST(CodePage, HasNoLeadBytesUnlessARuleIsInstalled) {
  EXPECT_FALSE(IsLeadByte(0x81));
  SetLeadBytePredicate([](unsigned char c) { return c >= 0x81 && c <= 0x9F; });
  EXPECT_TRUE(IsLeadByte(0x81));
  EXPECT_FALSE(IsLeadByte(0x41));
  SetLeadBytePredicate(nullptr);
  EXPECT_FALSE(IsLeadByte(0x81));
}

} // namespace
} // namespace run
