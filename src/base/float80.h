// The 80-bit extended float of the binary object form (little-endian: 64-bit
// significand with an explicit integer bit, then sign and 15-bit exponent).
#pragma once

#include <array>
#include <cstdint>

namespace run {

using TExtended80 = std::array<std::uint8_t, 10>;

// Exact for every finite double; infinities and NaNs map to their extended forms.
TExtended80 DoubleToExtended(double value);
// Rounds to the nearest double; values beyond the double range become infinite or 0.
double ExtendedToDouble(const TExtended80& bytes);

} // namespace run
