// Value-to-text helpers of the property framework (module LowUtils) that need no
// type information.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

namespace run {

using TByteSet = std::bitset<256>;

// Members in ascending order, decimal, joined by "," ("1,5,200").
std::string ByteSetToText(const TByteSet& set);
// The members of a comma text; numbers outside 0 to 255 are skipped, a member that
// is not a number raises EConvertError "'%s' is not a valid integer value".
TByteSet TextToByteSet(const std::string& text);
// Six upper-case hex digits, lowest byte first: red, green, blue.
std::string ColorToHex(std::uint32_t color);
// Appends ", " and the item, or sets the item when the text is empty.
void AddToCommaText(std::string& text, const std::string& item);

} // namespace run
