// The 80-bit extended float of the binary object form (little-endian: 64-bit
// significand with an explicit integer bit, then sign and 15-bit exponent).
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace run {

using TExtended80 = std::array<std::uint8_t, 10>;

// Exact for every finite double; infinities and NaNs map to their extended forms.
TExtended80 DoubleToExtended(double value);
// Rounds to the nearest double; values beyond the double range become infinite or 0.
double ExtendedToDouble(const TExtended80& bytes);

// Whether long double is the 80-bit extended type here, so that values beyond double
// precision convert to and from text exactly.
constexpr bool LongDoubleIsExtended =
    std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384;

// A decimal float text of more significant digits than a double holds (18 or more,
// as designers write extended values) is read as an extended value.
constexpr int DoubleDigits = 17;

// An extended value beyond double precision as decimal text that reads back exactly:
// the shortest such text, given DoubleDigits + 1 significant digits at least. False
// where long double is not the extended type or the bytes are not a finite value.
bool ExtendedToText(const TExtended80& bytes, std::string& text);
// The extended value of a decimal text; false where long double is not the extended
// type or the text is not a finite number.
bool TextToExtended(std::string_view text, TExtended80& bytes);

} // namespace run
