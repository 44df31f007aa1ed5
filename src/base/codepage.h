// Conversions between the ANSI code page of object texts (Windows code page 1250,
// Czech) and UTF-16 / UTF-8, and the code page's double-byte rule.
#pragma once

#include <string>
#include <string_view>

namespace run {

// Every byte converts; the five bytes that code page 1250 leaves undefined (81, 83,
// 88, 90, 98 hex) become the control characters of the same number, as on Windows,
// so that the conversion is reversible.
std::u16string AnsiToWide(std::string_view text);
// Characters without a byte in code page 1250 (and each half of a surrogate pair)
// become '?'.
std::string WideToAnsi(std::u16string_view text);
// Every byte as UTF-8, control characters included (file names on the disk).
std::string AnsiToUtf8(std::string_view text);
// For showing texts on a terminal: UTF-8 with every control character but the line
// break shown visibly ("^[" for ESC, "^M" for CR, "^?" for DEL, "<9B>" for a C1
// control), so a name from a medium cannot move the cursor or send commands.
// keepControls passes them as they are (AnsiToUtf8).
std::string AnsiToTerminal(std::string_view text, bool keepControls = false);

// The code page 1250 byte of one UTF-16 code unit, or -1 when it has none.
int WideCharToAnsi(char16_t c);
char16_t AnsiCharToWide(unsigned char c);

// Whether a byte opens a double-byte character in the ANSI code page. Code page 1250
// has no such bytes, so by default none does; a process working with another code
// page (or a test) installs its own rule. nullptr restores the default.
using TLeadBytePredicate = bool (*)(unsigned char);
void SetLeadBytePredicate(TLeadBytePredicate predicate);
bool IsLeadByte(unsigned char c);

} // namespace run
