/*
 * Answers which pattern classes a byte belongs to. The fixed classes come from a 256-entry table,
 * built once by marking ranges with one bit per class. The separator classes compare the byte with
 * the format settings and with a thousand separator read once from the locale. The string classes
 * return locale strings read on the first call.
 */
#include "framework/pattern_classes.h"

#include <array>

#include "base/format_settings.h"
#include "platform/locale.h"

namespace run {

namespace {

struct TRange {
  unsigned char First, Last;
};

using TClassTable = std::array<TPatClasses, 256>;

void Mark(TClassTable& table, TPatClass cls, std::initializer_list<TRange> ranges) {
  for (const TRange& r : ranges)
    for (int c = r.First; c <= r.Last; ++c) table[static_cast<std::size_t>(c)] |= PatClassBit(cls);
}

// The fixed classes of every character: bits A to C.
TClassTable BuildTable() {
  // The table is value-initialised, so a byte that no range names belongs to no fixed class.
  TClassTable t{};
  Mark(t, pc_Alpha, {{'A', 'Z'}, {'a', 'z'}});
  Mark(t, pc_NationalAlpha, {{'A', 'Z'}, {'a', 'z'}, {0x8A, 0x8A}, {0x8C, 0x8F}, {0x9A, 0x9A}, {0x9C, 0x9F},
                             {0xA3, 0xA3}, {0xA5, 0xA5}, {0xAA, 0xAA}, {0xAF, 0xAF}, {0xB9, 0xBA}, {0xBC, 0xBC},
                             {0xBE, 0xBF}, {0xC0, 0xD6}, {0xD8, 0xF6}, {0xF8, 0xFE}});
  Mark(t, pc_Upper, {{'A', 'Z'}});
  Mark(t, pc_NationalUpper, {{'A', 'Z'}, {0x8A, 0x8A}, {0x8C, 0x8F}, {0xA3, 0xA3}, {0xA5, 0xA5}, {0xAA, 0xAA},
                             {0xAF, 0xAF}, {0xBC, 0xBC}, {0xC0, 0xD6}, {0xD8, 0xDF}});
  Mark(t, pc_Lower, {{'a', 'z'}});
  Mark(t, pc_NationalLower, {{'a', 'z'}, {0x9A, 0x9A}, {0x9C, 0x9F}, {0xB9, 0xBA}, {0xBE, 0xBF}, {0xDF, 0xF6},
                             {0xF8, 0xFE}});
  Mark(t, pc_Digit, {{'0', '9'}});
  Mark(t, pc_Punctuation, {{0x20, 0x2F}, {0x3A, 0x40}, {0x5B, 0x60}, {0x7B, 0x89}, {0x8B, 0x8B}, {0x90, 0x99},
                           {0x9B, 0x9B}, {0xA0, 0xA4}, {0xA6, 0xA9}, {0xAB, 0xAE}, {0xB0, 0xB8}, {0xBD, 0xBD},
                           {0xD7, 0xD7}, {0xF7, 0xF7}, {0xFF, 0xFF}});
  Mark(t, pc_Control, {{0x00, 0x1F}});
  return t;
}

const TClassTable& Table() {
  static const TClassTable table = BuildTable();
  return table;
}

char ThousandSeparator() {
  static const char separator = [] {
    const std::string text = platform::LocaleInfo(platform::LocaleItem::ThousandSeparator);
    // If the locale gives an empty string, a comma is used.
    return text.empty() ? ',' : text[0];
  }();
  return separator;
}

} // namespace

bool InPatClasses(unsigned char c, TPatClasses classes) {
  // pc_Any accepts every byte. Otherwise one bit shared by the set and the byte's entry is enough;
  // 'a' tested against Upper or Lower matches through Lower.
  if (classes & (PatClassBit(pc_Any) | Table()[c])) return true;
  const char ch = static_cast<char>(c);
  // DateSeparator, TimeSeparator and DecimalSeparator are read on each call, so changes to them
  // take effect at once; the thousand separator stays as first read.
  return ((classes & PatClassBit(pc_DateSeparator)) && ch == DateSeparator) ||
         ((classes & PatClassBit(pc_TimeSeparator)) && ch == TimeSeparator) ||
         ((classes & PatClassBit(pc_DecimalSeparator)) && ch == DecimalSeparator) ||
         ((classes & PatClassBit(pc_ThousandSeparator)) && ch == ThousandSeparator());
}

const std::string& PatSystemString(TPatClass cls) {
  static const std::string currency = platform::LocaleInfo(platform::LocaleItem::Currency);
  static const std::string am = platform::LocaleInfo(platform::LocaleItem::TimeAM);
  static const std::string pm = platform::LocaleInfo(platform::LocaleItem::TimePM);
  // Any class other than pc_AM or pc_PM, not only pc_Currency, yields the currency string.
  return cls == pc_AM ? am : cls == pc_PM ? pm : currency;
}

} // namespace run
