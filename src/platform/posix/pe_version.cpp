/*
 * Finds the version resource of a PE image and decodes its fixed file information, reading only
 * through the caller's ImageReader. Image first loads the headers and section table, then maps
 * RVAs to file offsets and walks the resource tree's type, name and language levels. LoadHeaders
 * must succeed before any lookup, since Offset searches only the sections it stored. Any read the
 * reader refuses makes the lookup return false.
 */
#include "platform/posix/pe_version.h"

#include <algorithm>

namespace run::platform::posix {

namespace {

constexpr std::uint32_t kResourceVersion = 16;  // RT_VERSION
// The high bit of a resource entry word: in the offset it marks a subdirectory, in the name a
// string name instead of an id.
constexpr std::uint32_t kSubdirectory = 0x80000000;

struct Section {
  std::uint32_t VirtualAddress, RawSize, RawOffset;
};

class Image {
public:
  explicit Image(const ImageReader& read) : Read(read) {}

  bool U16(std::uint64_t offset, std::uint32_t& value) const {
    unsigned char b[2];
    if (!Read(offset, b, 2)) return false;
    value = b[0] | b[1] << 8;
    return true;
  }
  bool U32(std::uint64_t offset, std::uint32_t& value) const {
    unsigned char b[4];
    if (!Read(offset, b, 4)) return false;
    // Little-endian; the top byte is widened first so that shifting it by 24 cannot overflow an
    // int.
    value = b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    return true;
  }

  bool LoadHeaders() {
    std::uint32_t magic = 0, peOffset = 0, signature = 0, sectionCount = 0, optionalSize = 0;
    if (!U16(0, magic) || magic != 0x5A4D || !U32(0x3C, peOffset) || !U32(peOffset, signature) ||
        signature != 0x00004550)
      return false;
    // The COFF header follows the four signature bytes and is 20 bytes long: section count at +2,
    // optional header size at +16.
    const std::uint64_t coff = std::uint64_t{peOffset} + 4;
    const std::uint64_t optional = coff + 20;
    std::uint32_t optionalMagic = 0, directoryCount = 0;
    if (!U16(coff + 2, sectionCount) || !U16(coff + 16, optionalSize) || !U16(optional, optionalMagic)) return false;
    // The data directories start at 96 (PE32) or 112 (PE32+); the resource one is third.
    const std::uint32_t directories = optionalMagic == 0x10B ? 96 : optionalMagic == 0x20B ? 112 : 0;
    // The optional header must hold three 8-byte directories; the directory count is the word just
    // before them.
    if (directories == 0 || directories + 3 * 8 > optionalSize) return false;
    if (!U32(optional + directories - 4, directoryCount) || directoryCount < 3) return false;
    if (!U32(optional + directories + 16, ResourceRva) || ResourceRva == 0) return false;
    // The Windows loader refuses images with more sections than this.
    if (sectionCount > kMaxSections) return false;
    // The section table follows the optional header. With the count at most kMaxSections, every
    // entry fits in Sections; each 40-byte entry has its RVA at +12, raw size at +16 and raw
    // offset at +20.
    const std::uint64_t table = optional + optionalSize;
    for (std::uint32_t i = 0; i < sectionCount; ++i) {
      Section s{};
      const std::uint64_t at = table + std::uint64_t{i} * 40;
      if (!U32(at + 12, s.VirtualAddress) || !U32(at + 16, s.RawSize) || !U32(at + 20, s.RawOffset)) return false;
      Sections[i] = s;
    }
    SectionCount = sectionCount;
    return true;
  }

  // The file offset of size bytes at a relative virtual address, when the file holds them.
  bool Offset(std::uint32_t rva, std::uint32_t size, std::uint64_t& offset) const {
    // The first section whose raw data covers all size bytes wins: with RVA 0x3000, raw size 0x800
    // and raw offset 0x1400, rva 0x3100 for 4 bytes gives offset 0x1500.
    for (std::uint32_t i = 0; i < SectionCount; ++i) {
      const Section& s = Sections[i];
      if (rva < s.VirtualAddress) continue;
      const std::uint64_t inside = rva - s.VirtualAddress;
      if (inside + size <= s.RawSize) {
        offset = s.RawOffset + inside;
        return true;
      }
    }
    return false;
  }

  bool ResourceU32(std::uint32_t relative, std::uint32_t& value) const {
    std::uint64_t offset = 0;
    // Summed in 64 bits, so a sum beyond 32 bits fails instead of wrapping.
    const std::uint64_t rva = std::uint64_t{ResourceRva} + relative;
    return rva <= 0xFFFFFFFF && Offset(static_cast<std::uint32_t>(rva), 4, offset) && U32(offset, value);
  }

  // The target of a directory's entry: its id when wanted (0 takes the preferred id
  // or else the first entry), and whether it must be a subdirectory.
  bool Entry(std::uint32_t directory, std::uint32_t preferredId, bool mustMatch, bool wantDirectory,
             std::uint32_t& target) const {
    std::uint32_t counts = 0;
    if (!ResourceU32(directory + 12, counts)) return false;
    // Named-entry count at +12, id-entry count at +14; the 8-byte entries follow at +16.
    const std::uint32_t entries = (counts & 0xFFFF) + (counts >> 16);
    bool found = false;
    for (std::uint32_t i = 0; i < entries; ++i) {
      std::uint32_t name = 0, data = 0;
      if (!ResourceU32(directory + 16 + i * 8, name) || !ResourceU32(directory + 20 + i * 8, data)) return false;
      if (((data & kSubdirectory) != 0) != wantDirectory) continue;
      // A string name never counts as preferred. Without mustMatch the first entry of the wanted
      // kind is kept while the loop still looks for the preferred id.
      const bool preferred = (name & kSubdirectory) == 0 && name == preferredId;
      if (preferred || (!mustMatch && !found)) {
        target = data & ~kSubdirectory;
        found = true;
        if (preferred) return true;
      }
    }
    return found;
  }

  static constexpr std::uint32_t kMaxSections = 96;
  const ImageReader& Read;
  std::uint32_t ResourceRva = 0;
  Section Sections[kMaxSections]{};
  std::uint32_t SectionCount = 0;
};

// Same decoding as Image::U32, for bytes already in memory.
std::uint32_t Le32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

} // namespace

bool FindVersionResource(const ImageReader& read, std::uint64_t& offset, std::uint32_t& size) {
  Image image(read);
  std::uint32_t types = 0, names = 0, languages = 0, dataRva = 0, dataSize = 0;
  if (!image.LoadHeaders()) return false;
  if (!image.Entry(0, kResourceVersion, true, true, types) || !image.Entry(types, 1, false, true, names) ||
      !image.Entry(names, 0, false, false, languages))
    return false;
  // The data entry holds an image RVA, not a resource-relative offset, then the size.
  if (!image.ResourceU32(languages, dataRva) || !image.ResourceU32(languages + 4, dataSize) || dataSize == 0)
    return false;
  size = std::min<std::uint32_t>(dataSize, 0xFFFF);
  return image.Offset(dataRva, size, offset);
}

bool ParseFixedFileInfo(const unsigned char* block, std::size_t size, FixedFileInfo& info) {
  if (size < 6) return false;
  // wLength (capped at size) at 0, wValueLength at 2; the key starts at 6.
  const std::size_t length = std::min<std::size_t>(block[0] | block[1] << 8, size);
  const std::size_t valueLength = block[2] | block[3] << 8;
  // The key ("VS_VERSION_INFO") is a zero-ended UTF-16 string; the value follows,
  // aligned to four bytes.
  std::size_t pos = 6;
  while (pos + 1 < length && (block[pos] | block[pos + 1]) != 0) pos += 2;
  // Skips the terminator and rounds up: the 30-byte "VS_VERSION_INFO" key ends at 36, so 38
  // becomes 40.
  pos = (pos + 2 + 3) & ~std::size_t{3};
  constexpr std::size_t kFixedSize = 13 * 4;
  if (valueLength < kFixedSize || pos + kFixedSize > length) return false;
  std::uint32_t fields[13];
  for (std::size_t i = 0; i < 13; ++i) fields[i] = Le32(block + pos + i * 4);
  info = {fields[0], fields[1], fields[2],  fields[3],  fields[4],  fields[5], fields[6],
          fields[7], fields[8], fields[9], fields[10], fields[11], fields[12]};
  return true;
}

} // namespace run::platform::posix
