// The character classes of input patterns: their bits, their letters, and which
// characters (code page 1250) each matches.
#pragma once

#include <cstdint>
#include <string>

namespace run {

// Bit numbers, in the fixed order in which an item's letters are written.
enum TPatClass {
  pc_Any,            // E
  pc_Alpha,          // A: A to Z, a to z
  pc_NationalAlpha,  // a: letters with the national ones
  pc_Upper,          // U
  pc_NationalUpper,  // u
  pc_Lower,          // L
  pc_NationalLower,  // l
  pc_Digit,          // N
  pc_Punctuation,    // P
  pc_Control,        // C
  pc_DateSeparator,  // D
  pc_TimeSeparator,  // T
  pc_DecimalSeparator,   // .
  pc_ThousandSeparator,  // ,
  pc_Currency,       // $ (a string item)
  pc_AM,             // <
  pc_PM,             // >
  pc_Literal,        // " (compared with case)
  pc_LiteralNoCase,  // ' (compared without regard to case)
  pc_Free1,          // X: the free sets are empty in this system
  pc_Free2,          // Y
  pc_Free3,          // Z
  pc_Count
};

using TPatClasses = std::uint32_t;  // a set of TPatClass bits

constexpr TPatClasses PatClassBit(int cls) { return TPatClasses{1} << cls; }

// The letter of each class, in bit order.
inline constexpr char PatClassLetters[pc_Count + 1] = "EAaUuLlNPCDT.,$<>\"'XYZ";

constexpr TPatClasses StringClasses = PatClassBit(pc_Currency) | PatClassBit(pc_AM) | PatClassBit(pc_PM) |
                                      PatClassBit(pc_Literal) | PatClassBit(pc_LiteralNoCase);

// Whether the character belongs to one of the classes (string classes excepted);
// the separators are the system's current ones.
bool InPatClasses(unsigned char c, TPatClasses classes);

// The system's currency, AM and PM strings (ANSI), read once from the locale.
const std::string& PatSystemString(TPatClass cls);

} // namespace run
