// Small PE images built in memory, and real ones built with the mingw-w64 tools, for
// the version-resource tests. Header-only so every test program can use it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace run::testing {

inline void Put16(std::string& image, std::size_t at, std::uint32_t value) {
  if (image.size() < at + 2) image.resize(at + 2);
  image[at] = static_cast<char>(value);
  image[at + 1] = static_cast<char>(value >> 8);
}
inline void Put32(std::string& image, std::size_t at, std::uint32_t value) {
  Put16(image, at, value & 0xFFFF);
  Put16(image, at + 2, value >> 16);
}

// A VS_VERSIONINFO block with the file version major.minor.release.build, or with
// an empty value when withValue is false.
inline std::string VersionBlock(std::uint16_t major, std::uint16_t minor, std::uint16_t release, std::uint16_t build,
                                bool withValue = true) {
  std::string block(40, '\0');
  const std::string key = "VS_VERSION_INFO";
  for (std::size_t i = 0; i < key.size(); ++i) block[6 + 2 * i] = key[i];
  if (withValue) {
    Put32(block, 40, 0xFEEF04BD);
    Put32(block, 44, 0x00010000);
    Put32(block, 48, static_cast<std::uint32_t>(major) << 16 | minor);
    Put32(block, 52, static_cast<std::uint32_t>(release) << 16 | build);
    Put32(block, 88, 0);  // through the last field of VS_FIXEDFILEINFO
  }
  Put16(block, 0, static_cast<std::uint32_t>(block.size()));
  Put16(block, 2, withValue ? 52 : 0);
  return block;
}

// A PE image (PE32 or PE32+) with one ".rsrc" section holding one resource of the
// given type, name 1, language 0x409, whose data is the given block.
inline std::string PeImage(bool pe32Plus, const std::string& data, std::uint32_t type = 16) {
  std::string image(0x200, '\0');
  image[0] = 'M';
  image[1] = 'Z';
  Put32(image, 0x3C, 0x40);
  Put32(image, 0x40, 0x00004550);
  const std::size_t coff = 0x44, optional = coff + 20;
  const std::uint32_t optionalSize = pe32Plus ? 240 : 224;
  Put16(image, coff, pe32Plus ? 0x8664 : 0x14C);
  Put16(image, coff + 2, 1);
  Put16(image, coff + 16, optionalSize);
  Put16(image, optional, pe32Plus ? 0x20B : 0x10B);
  const std::size_t directories = optional + (pe32Plus ? 112 : 96);
  Put32(image, directories - 4, 16);
  const std::uint32_t rva = 0x1000, raw = 0x200;
  const std::uint32_t size = 0x58 + static_cast<std::uint32_t>(data.size());
  Put32(image, directories + 16, rva);
  Put32(image, directories + 20, size);
  const std::size_t section = optional + optionalSize;
  image.replace(section, 5, ".rsrc");
  Put32(image, section + 8, size);
  Put32(image, section + 12, rva);
  Put32(image, section + 16, size);
  Put32(image, section + 20, raw);
  // Type directory -> name directory -> language directory -> data entry -> data.
  Put16(image, raw + 0x0E, 1);
  Put32(image, raw + 0x10, type);
  Put32(image, raw + 0x14, 0x80000018);
  Put16(image, raw + 0x18 + 0x0E, 1);
  Put32(image, raw + 0x28, 1);
  Put32(image, raw + 0x2C, 0x80000030);
  Put16(image, raw + 0x30 + 0x0E, 1);
  Put32(image, raw + 0x40, 0x409);
  Put32(image, raw + 0x44, 0x48);
  Put32(image, raw + 0x48, rva + 0x58);
  Put32(image, raw + 0x4C, static_cast<std::uint32_t>(data.size()));
  image.resize(raw + 0x58);
  return image + data;
}

// Builds a resource-only DLL from resource script text with windres and ld;
// false when the mingw-w64 tools are not installed or fail.
inline bool BuildResourceDll(const std::string& dir, const std::string& name, const std::string& script) {
  if (std::system("command -v x86_64-w64-mingw32-windres >/dev/null 2>&1 && "
                  "command -v x86_64-w64-mingw32-ld >/dev/null 2>&1") != 0)
    return false;
  std::ofstream(dir + "/" + name + ".rc") << script;
  const std::string command = "cd '" + dir + "' && x86_64-w64-mingw32-windres -i " + name + ".rc -o " + name +
                              ".o && x86_64-w64-mingw32-ld --dll -e 0 -o '" + name + "' " + name + ".o";
  return std::system(command.c_str()) == 0;
}

inline const char* kMingwMissing =
    "the mingw-w64 tools (x86_64-w64-mingw32-windres, -ld) are not installed; scripts/install-deps installs them";

inline const char* kVersionScript = R"(1 VERSIONINFO
FILEVERSION 4,2,0,10
PRODUCTVERSION 4,2,0,10
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040504E2"
    BEGIN
      VALUE "FileVersion", "4.2.0.10"
    END
  END
END
)";

inline const char* kNoVersionScript = R"(STRINGTABLE
BEGIN
  1 "no version here"
END
)";

} // namespace run::testing
