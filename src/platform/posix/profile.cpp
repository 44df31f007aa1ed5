/*
 * Reads one value from win.ini in the Windows folder of the prefix, line by line; section and key
 * names compare without regard to case, the first match returns, and a missing file or key gives
 * def.
 */
#include "platform/profile.h"

#include <fstream>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/posix/prefix.h"

namespace run::platform {

namespace {
// Strips blanks, tabs and CRs at both ends: "  a = b\r" gives "a = b"; all-blank text gives empty.
std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}
} // namespace

std::string ProfileString(const std::string& section, const std::string& key, const std::string& def) {
  std::string host;
  if (!posix::MapPath(WindowsDirectory() + "\\win.ini", host)) return def;
  std::ifstream in(host, std::ios::binary);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (!line.empty() && line.front() == '[' && line.back() == ']') {
      inSection = AnsiSameText(Trim(line.substr(1, line.size() - 2)), section);
    } else if (const std::size_t equals = line.find('='); inSection && equals != std::string::npos) {
      if (AnsiSameText(Trim(line.substr(0, equals)), key)) return Trim(line.substr(equals + 1));
    }
  }
  return def;
}

} // namespace run::platform
