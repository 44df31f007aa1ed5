/*
 * Tests the reader of version resources in PE files in two ways: through the file-level calls on
 * paths of this test's drive C:, and directly through the POSIX reader over images held in memory.
 * The images come from real DLLs built with MinGW (the test is skipped when MinGW is missing) or
 * from PeImage and VersionBlock. Damaged or truncated images must be refused.
 */
#include <vector>

#include "platform/error.h"
#include "platform/posix/pe_version.h"
#include "platform/version.h"
#include "platform/pe_image.h"
#include "platform/temp_prefix.h"

namespace run::platform {
namespace {

using VersionResource = run::testing::TempPrefix;
using run::testing::PeImage;
using run::testing::VersionBlock;

// The size call comes first: 0 means failure and leaves the reason in LastError, as
// RealDllBuiltWithMingw checks. Then a buffer of exactly that size is filled, and the fixed info
// is taken from it; the && skips the query when the fill fails.
bool VersionOf(const std::string& path, FixedFileInfo& info) {
  const std::uint32_t size = FileVersionInfoSize(path);
  if (size == 0) return false;
  std::vector<unsigned char> block(size);
  return FileVersionInfo(path, size, block.data()) && VerQueryFixedInfo(block.data(), size, info);
}

// Runs the reader over an in-memory image, as the fuzz target does.
bool ImageVersion(const std::string& image, FixedFileInfo& info) {
  // The bounds are checked as n > size - at only after at > size has failed, so at + n is never
  // computed and cannot wrap (at = 10, n = SIZE_MAX would). A read past the end returns false
  // instead of copying part of the data.
  const posix::ImageReader read = [&](std::uint64_t at, void* buffer, std::size_t n) {
    if (at > image.size() || n > image.size() - at) return false;
    std::copy_n(image.data() + at, n, static_cast<char*>(buffer));
    return true;
  };
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
  // The finder reports where the block lies and how long it is; the block is then read through the
  // same bounded reader, so a size that reaches past the image fails here.
  if (!posix::FindVersionResource(read, offset, size)) return false;
  std::vector<unsigned char> block(size);
  return read(offset, block.data(), size) && posix::ParseFixedFileInfo(block.data(), size, info);
}

// Both DLLs are built into the root of drive C:; if either build fails, the test is skipped
// instead of failing.
TEST_F(VersionResource, RealDllBuiltWithMingw) {
  if (!run::testing::BuildResourceDll(DriveC(), "versioned.dll", run::testing::kVersionScript) ||
      !run::testing::BuildResourceDll(DriveC(), "plain.dll", run::testing::kNoVersionScript))
    GTEST_SKIP() << run::testing::kMingwMissing;
  FixedFileInfo info{};
  // The upper-case name is still expected to find the file built as versioned.dll.
  ASSERT_TRUE(VersionOf("C:\\VERSIONED.DLL", info));
  EXPECT_EQ(info.Signature, 0xFEEF04BDu);
  EXPECT_EQ(info.FileVersionMS, 4u << 16 | 2);
  EXPECT_EQ(info.FileVersionLS, 0u << 16 | 10);
  // A DLL without a version resource and a missing file both give size 0; only LastError tells
  // them apart.
  EXPECT_EQ(FileVersionInfoSize("C:\\plain.dll"), 0u);
  EXPECT_EQ(LastError(), errResourceTypeNotFound);
  EXPECT_EQ(FileVersionInfoSize("C:\\missing.dll"), 0u);
  EXPECT_EQ(LastError(), errFileNotFound);
}

TEST_F(VersionResource, ThirtyTwoAndSixtyFourBitImages) {
  for (const bool pe32Plus : {false, true}) {
    // The same block goes into a PE32 image and a PE32+ image; pe32Plus in the message tells which
    // one failed.
    WriteHost(DriveC("lib.dll"), PeImage(pe32Plus, VersionBlock(1, 2, 3, 4)));
    FixedFileInfo info{};
    ASSERT_TRUE(VersionOf("C:\\lib.dll", info)) << pe32Plus;
    EXPECT_EQ(info.FileVersionMS, 0x00010002u);
    EXPECT_EQ(info.FileVersionLS, 0x00030004u);
  }
}

TEST_F(VersionResource, EmptyValueHasNoFixedInfo) {
  // The size and the block are still obtained, but the fixed-info query must fail.
  WriteHost(DriveC("empty.dll"), PeImage(false, VersionBlock(1, 2, 3, 4, false)));
  const std::uint32_t size = FileVersionInfoSize("C:\\empty.dll");
  ASSERT_GT(size, 0u);
  std::vector<unsigned char> block(size);
  ASSERT_TRUE(FileVersionInfo("C:\\empty.dll", size, block.data()));
  FixedFileInfo info{};
  EXPECT_FALSE(VerQueryFixedInfo(block.data(), size, info));
}

// Every prefix from 0 bytes up to one byte short of the good image is tried.
TEST(PeVersionReader, DamagedImagesAreRefused) {
  const std::string good = PeImage(false, VersionBlock(1, 2, 3, 4));
  FixedFileInfo info{};
  ASSERT_TRUE(ImageVersion(good, info));
  // Every truncation fails cleanly.
  for (std::size_t length = 0; length < good.size(); ++length)
    EXPECT_FALSE(ImageVersion(good.substr(0, length), info)) << length;
  struct Damage { const char* what; std::size_t at; std::uint32_t value; };
  // Each entry changes one field at its offset in the layout PeImage produces, starting again from
  // the good image; the label names the case in the failure message.
  for (const Damage& d : {Damage{"DOS magic", 0, 0x5A4E}, Damage{"PE offset far away", 0x3C, 0xFFFFFFF0},
                          Damage{"optional header magic", 0x58, 0x0107},
                          Damage{"resource directory outside the sections", 0x58 + 96 + 16, 0x9000},
                          Damage{"no version type", 0x210, 6},
                          Damage{"huge entry count", 0x20E, 0xFFFF},
                          Damage{"data outside the section", 0x248, 0x7FFFFFF0},
                          Damage{"too many sections", 0x46, 97}}) {
    std::string image = good;
    run::testing::Put32(image, d.at, d.value);
    if (d.at == 0 || d.at == 0x58 || d.at == 0x20E || d.at == 0x46) run::testing::Put16(image, d.at, d.value);
    EXPECT_FALSE(ImageVersion(image, info)) << d.what;
  }
}

TEST(PeVersionReader, BlockWithoutCompleteValue) {
  std::string block = VersionBlock(1, 2, 3, 4);
  FixedFileInfo info{};
  // Every prefix of a valid block, down to empty, must be refused.
  for (std::size_t length = 0; length < block.size(); ++length)
    EXPECT_FALSE(posix::ParseFixedFileInfo(reinterpret_cast<const unsigned char*>(block.data()), length, info));
  run::testing::Put16(block, 2, 40);  // the value claims less than a VS_FIXEDFILEINFO
  EXPECT_FALSE(posix::ParseFixedFileInfo(reinterpret_cast<const unsigned char*>(block.data()), block.size(), info));
}

} // namespace
} // namespace run::platform
