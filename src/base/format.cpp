/*
 * Prepares formats for Format: FormatRewrite adds "ll" before d, i, u, x and X conversions, e.g.
 * "%2.2d" becomes "%2.2lld", keeping "%%"; FormatPlain turns "%%" into "%".
 */
#include "base/format.h"

#include <cstring>

namespace run {

std::string FormatRewrite(const char* format) {
  std::string out;
  for (const char* p = format; *p; ++p) {
    out += *p;
    if (*p != '%') continue;
    ++p;
    if (*p == '%') { out += '%'; continue; }
    while (*p && std::strchr("-+ #0123456789.", *p)) out += *p++;
    if (!*p) break;
    if (std::strchr("diuxX", *p)) out += "ll";
    out += *p;
  }
  return out;
}

std::string FormatPlain(const char* format) {
  std::string out;
  for (const char* p = format; *p; ++p) {
    out += *p;
    if (p[0] == '%' && p[1] == '%') ++p;
  }
  return out;
}

} // namespace run
