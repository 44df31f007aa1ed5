/*
 * Converts between a GUID's braced text form and the Guid struct. GuidFromString walks the text
 * alongside the template kForm: braces and dashes must match exactly, and each pair of hex digits
 * gives the next of 16 bytes. Those bytes then fill Data1, Data2 and Data3 high byte first, and
 * Data4 in order. GuidToString prints the same layout in upper-case hex.
 */
#include <cstdio>

#include "platform/com.h"

namespace run::platform {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
} // namespace

bool GuidFromString(const std::string& text, Guid& guid) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: 16 bytes in this order of hex pairs.
  static constexpr char kForm[] = "{11112222-3333-4444-5566-778899AABBCC}";
  // Only the template's exact length of 38 characters is accepted, so the loop below never reads
  // past the text.
  if (text.size() != sizeof kForm - 1) return false;
  std::uint8_t bytes[16] = {};
  int index = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (kForm[i] == '{' || kForm[i] == '}' || kForm[i] == '-') {
      if (text[i] != kForm[i]) return false;
      continue;
    }
    // This line is reached only at the first digit of a pair, because the ++i below skips the
    // second. Hex positions come in pairs, so index stops at 16; lower-case digits are accepted.
    const int high = HexDigit(text[i]), low = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
    if (high < 0 || low < 0) return false;
    bytes[index++] = static_cast<std::uint8_t>(high << 4 | low);
    ++i;
  }
  // For example, "{01020304-0506-...}" gives Data1 0x01020304 and Data2 0x0506.
  guid.Data1 = static_cast<std::uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
  guid.Data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
  guid.Data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i) guid.Data4[i] = bytes[8 + i];
  return true;
}

std::string GuidToString(const Guid& guid) {
  char text[40];
  // The text is 38 characters plus its terminator, which fits the 40-character buffer; the first
  // two Data4 bytes come before the last dash.
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                guid.Data4[6], guid.Data4[7]);
  return text;
}

} // namespace run::platform
