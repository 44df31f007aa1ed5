#include "base/codepage.h"

#include <array>
#include <cstdint>

namespace run {

namespace {

// Bytes 80..FF of code page 1250; bytes below 80 are ASCII.
constexpr std::array<char16_t, 128> HighHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

// The highest character of the code page (TRADE MARK SIGN); an entry above it would
// not compile, since the reverse table below is built at compile time.
constexpr char16_t HighestMapped = 0x2122;

// Reverse table over 0..HighestMapped; 0 marks "no byte" everywhere but at U+0000.
constexpr auto Reverse = [] {
  std::array<std::uint8_t, HighestMapped + 1> table{};
  for (int b = 0; b < 128; ++b) table[b] = static_cast<std::uint8_t>(b);
  for (int b = 0; b < 128; ++b) table[HighHalf[b]] = static_cast<std::uint8_t>(b + 128);
  return table;
}();

TLeadBytePredicate LeadBytePredicate = nullptr;

} // namespace

char16_t AnsiCharToWide(unsigned char c) {
  return c < 0x80 ? c : HighHalf[c - 0x80];
}

int WideCharToAnsi(char16_t c) {
  if (c > HighestMapped || (Reverse[c] == 0 && c != 0)) return -1;
  return Reverse[c];
}

std::u16string AnsiToWide(std::string_view text) {
  std::u16string result(text.size(), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) result[i] = AnsiCharToWide(static_cast<unsigned char>(text[i]));
  return result;
}

std::string WideToAnsi(std::u16string_view text) {
  std::string result(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int b = WideCharToAnsi(text[i]);
    result[i] = b < 0 ? '?' : static_cast<char>(b);
  }
  return result;
}

namespace {
// A control character would act on the terminal (ESC starts a command, CR moves to
// the line's start) instead of being seen: shown in caret notation ("^[", "^M",
// "^?"), and C1 controls as "<9B>".
void AppendVisible(std::string& result, char16_t c) {
  if (c < 0x20) {
    result += '^';
    result += static_cast<char>(c + 0x40);
  } else if (c == 0x7F) {
    result += "^?";
  } else {
    static const char digits[] = "0123456789ABCDEF";
    result += '<';
    result += digits[c >> 4];
    result += digits[c & 0xF];
    result += '>';
  }
}
} // namespace

std::string AnsiToUtf8(std::string_view text) { return AnsiToTerminal(text, true); }

std::string AnsiToTerminal(std::string_view text, bool keepControls) {
  std::string result;
  result.reserve(text.size());
  for (const char byte : text) {
    const char16_t c = AnsiCharToWide(static_cast<unsigned char>(byte));
    if (!keepControls && c != '\n' && (c < 0x20 || (c >= 0x7F && c < 0xA0))) {
      AppendVisible(result, c);
    } else if (c < 0x80) {
      result += static_cast<char>(c);
    } else if (c < 0x800) {
      result += static_cast<char>(0xC0 | (c >> 6));
      result += static_cast<char>(0x80 | (c & 0x3F));
    } else {  // every character of the code page lies in the basic plane
      result += static_cast<char>(0xE0 | (c >> 12));
      result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      result += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return result;
}

void SetLeadBytePredicate(TLeadBytePredicate predicate) { LeadBytePredicate = predicate; }

bool IsLeadByte(unsigned char c) { return LeadBytePredicate != nullptr && LeadBytePredicate(c); }

} // namespace run
