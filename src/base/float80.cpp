/*
 * Converts between doubles and the 10-byte extended encoding by bit manipulation, and between
 * extended bytes and decimal text through long double where that type is the extended one.
 * ExtendedToText pads the shortest round-trip text to at least DoubleDigits + 1 significant
 * digits, then reads it back with TextToExtended and accepts the text only when the bytes match.
 */
#include "base/float80.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace run {

namespace {
constexpr int DoubleBias = 1023;
constexpr int ExtendedBias = 16383;
constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;
} // namespace

TExtended80 DoubleToExtended(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const std::uint16_t sign = static_cast<std::uint16_t>((bits >> 63) << 15);
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);

  std::uint16_t exp80 = 0;
  std::uint64_t significand = 0;
  if (exponent == 0x7FF) {  // infinity, or NaN (kept quiet, payload kept)
    exp80 = 0x7FFF;
    significand = IntegerBit | (fraction << 11);
  } else if (exponent != 0) {
    // Rebias the exponent and put the 52 fraction bits under the explicit integer bit: 1.0
    // (exponent 1023) gives exponent 0x3FFF and significand 0x8000000000000000.
    exp80 = static_cast<std::uint16_t>(exponent - DoubleBias + ExtendedBias);
    significand = IntegerBit | (fraction << 11);
  } else if (fraction != 0) {  // a subnormal double is a normal extended
    const int shift = std::countl_zero(fraction);
    significand = fraction << shift;
    // Moving the top set bit to bit 63 lowers the exponent by the extra shift: the smallest
    // subnormal, fraction 1, has shift 63 and exponent 1 - 1023 + 16383 - 52 = 15309, i.e.
    // 2^-1074.
    exp80 = static_cast<std::uint16_t>(1 - DoubleBias + ExtendedBias - (shift - 11));
  }
  const std::uint16_t top = static_cast<std::uint16_t>(sign | exp80);

  TExtended80 out{};
  // Little-endian: the significand fills bytes 0 to 7, sign and exponent bytes 8 and 9.
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(significand >> (8 * i));
  out[8] = static_cast<std::uint8_t>(top);
  out[9] = static_cast<std::uint8_t>(top >> 8);
  return out;
}

double ExtendedToDouble(const TExtended80& bytes) {
  std::uint64_t significand = 0;
  for (int i = 0; i < 8; ++i) significand |= std::uint64_t{bytes[i]} << (8 * i);
  const int top = bytes[8] | (bytes[9] << 8);
  const bool negative = (top & 0x8000) != 0;
  const int exponent = top & 0x7FFF;

  if (exponent == 0x7FFF) {  // infinity, or NaN with the top of its payload
    std::uint64_t fraction = (significand << 1) >> 12;
    // A NaN whose payload lies only in the low 11 bits would come out as infinity, so the quiet
    // bit is set instead.
    if ((significand << 1) != 0 && fraction == 0) fraction = std::uint64_t{1} << 51;
    return std::bit_cast<double>((std::uint64_t{negative} << 63) | (std::uint64_t{0x7FF} << 52) | fraction);
  }
  // The significand's value times 2^(e - 63); denormals use the smallest exponent.
  const int e = (exponent == 0 ? 1 : exponent) - ExtendedBias - 63;
  // Example: 1.0 has significand 2^63 and exponent 16383, so e = -63 and the result is 1.
  const double magnitude = std::ldexp(static_cast<double>(significand), e);
  return negative ? -magnitude : magnitude;
}

bool TextToExtended(std::string_view text, TExtended80& bytes) {
  if constexpr (!LongDoubleIsExtended) {
    return false;
  } else {
    long double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters and out-of-range or non-finite text fail; from_chars takes no leading
    // spaces or "+".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
    std::memcpy(bytes.data(), &value, bytes.size());
    return true;
  }
}

bool ExtendedToText(const TExtended80& bytes, std::string& text) {
  if constexpr (!LongDoubleIsExtended) {
    return false;
  } else {
    long double value = 0;
    std::memcpy(&value, bytes.data(), bytes.size());
    if (!std::isfinite(value)) return false;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string digits(buffer, result.ptr);
    // Zeros added to the significand keep the value and mark the text as extended.
    const std::size_t exponent = std::min(digits.find('e'), digits.size());
    std::string mantissa = digits.substr(0, exponent);
    int significant = 0;
    bool leading = true;
    for (const char c : mantissa) {
      if (c < '0' || c > '9') continue;
      leading = leading && c == '0';
      if (!leading) ++significant;
    }
    if (mantissa.find('.') == std::string::npos) mantissa += '.';
    // Example: "1.5" has 2 significant digits and gets 16 zeros; "1e+10" becomes
    // "1.00000000000000000e+10"; leading zeros, as in "0.001", do not count.
    mantissa.append(static_cast<std::size_t>(std::max(0, DoubleDigits + 1 - significant)), '0');
    text = mantissa + digits.substr(exponent);
    // Encodings no arithmetic produces (unnormals, pseudo-denormals) have no text.
    TExtended80 back{};
    return TextToExtended(text, back) && back == bytes;
  }
}

} // namespace run
