/*
 * Converts byte sets to and from comma text, writes colors as hex and appends to comma lists.
 * TextToByteSet parses each item with ParseInteger, which accepts what ByteSetToText writes and
 * also accepts signs and "$" hex.
 */
#include "base/value_text.h"

#include "base/exception.h"
#include "base/format.h"

namespace run {

namespace {

// A whole integer as the runtime's StrToInt reads it: optional sign, then decimal
// digits or "$" and hex digits.
bool ParseInteger(const std::string& text, long long& value) {
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  // A text that is only a sign or "$" has no digits and is rejected.
  if (i >= text.size()) return false;
  value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit = c >= '0' && c <= '9' ? c - '0' : -1;
    if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return false;
    value = value * (hex ? 16 : 10) + digit;
    if (value > 0xFFFFFFFFLL) return false;  // past any 32-bit integer
  }
  // The sign applies after the digits, so "-$1F" gives -31.
  if (negative) value = -value;
  return true;
}

} // namespace

std::string ByteSetToText(const TByteSet& set) {
  std::string text;
  for (std::size_t member = 0; member < set.size(); ++member)
    if (set.test(member)) text += (text.empty() ? "" : ",") + std::to_string(member);
  return text;
}

TByteSet TextToByteSet(const std::string& text) {
  TByteSet set;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Both a comma and a space separate items, so "1, 2" yields "1", an empty item that is
    // skipped, and "2".
    const std::size_t end = text.find_first_of(", ", pos);
    const std::string item = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? text.size() : end + 1;
    if (item.empty()) continue;
    long long value = 0;
    if (!ParseInteger(item, value)) throw EConvertError(Format("'%s' is not a valid integer value", item));
    // Numbers that parse but lie outside 0 to 255, such as -1 or 300, are dropped without error.
    if (value >= 0 && value <= 255) set.set(static_cast<std::size_t>(value));
  }
  return set;
}

std::string ColorToHex(std::uint32_t color) {
  // 0x00FF8040 gives "4080FF", because the low byte is written first.
  return Format("%.2X%.2X%.2X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void AddToCommaText(std::string& text, const std::string& item) { text = text.empty() ? item : text + ", " + item; }

} // namespace run
