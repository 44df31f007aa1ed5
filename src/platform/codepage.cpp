/*
 * Converts UTF-8 host text into ANSI bytes one character at a time and compares ANSI names without
 * regard to case. Utf8ToAnsi hands each multi-byte sequence that DecodeUtf8 accepts to
 * WideCharToAnsi and copies every other byte unchanged. AnsiSameText compares byte by byte through
 * AnsiUpper.
 */
#include "platform/codepage.h"

#include <cstdint>

#include "base/codepage.h"

namespace run::platform {

namespace {

// Decodes one UTF-8 sequence at text[i]; its length, or 0 when it is not valid.
std::size_t DecodeUtf8(const std::string& text, std::size_t i, std::uint32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  // Leads 0xC2–0xDF start two bytes, 0xE0–0xEF three and 0xF0–0xF4 four. Leads 0x80–0xC1 give 0,
  // as does a sequence that runs past the end.
  std::size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (length == 0 || i + length > text.size()) return 0;
  cp = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // For C3 A9: 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms are refused: E0 80 80 yields 0, which is below 0x800.
  const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  return cp < least || cp > 0x10FFFF ? 0 : length;
}

} // namespace

std::string Utf8ToAnsi(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t cp = 0;
    const std::size_t length = static_cast<unsigned char>(utf8[i]) < 0x80 ? 0 : DecodeUtf8(utf8, i, cp);
    if (length == 0) {
      out += utf8[i++];
    } else {
      // Code points above 0xFFFF and a negative WideCharToAnsi result both become '?'.
      const int ansi = cp < 0x10000 ? WideCharToAnsi(static_cast<char16_t>(cp)) : -1;
      out += ansi < 0 ? '?' : static_cast<char>(ansi);
      i += length;
    }
  }
  return out;
}

char AnsiUpper(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 'a' && byte <= 'z') return static_cast<char>(byte - 0x20);
  if (byte >= 0xE0 && byte != 0xF7 && byte != 0xFF) return static_cast<char>(byte - 0x20);
  switch (byte) {
    case 0x9A: case 0x9C: case 0x9D: case 0x9E: case 0x9F: return static_cast<char>(byte - 0x10);
    case 0xB3: return static_cast<char>(0xA3);
    case 0xB9: return static_cast<char>(0xA5);
    case 0xBA: return static_cast<char>(0xAA);
    case 0xBE: return static_cast<char>(0xBC);
    case 0xBF: return static_cast<char>(0xAF);
    default: return c;
  }
}

bool AnsiSameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AnsiUpper(a[i]) != AnsiUpper(b[i])) return false;
  return true;
}

} // namespace run::platform
