/*
 * Tests TMemoryStream reads at the end of its data, ReadBuffer failing when too few bytes remain,
 * TFileStream creation and its open-failure message, and Format's printf-style specifiers.
 */
#include "base/stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "base/exception.h"
#include "base/format.h"

namespace run {
namespace {

TEST(MemoryStream, ReadsWritesAndSeeksWithinItsData) {
  TMemoryStream s;
  s.WriteString("hello world");
  EXPECT_EQ(s.Size(), 11);
  // Seeks to position 6 of 11, so a read of 8 gets the last 5 bytes and the next read gets none.
  s.Seek(-5, SeekOrigin::End);
  char buf[16] = {};
  EXPECT_EQ(s.Read(buf, 8), 5);
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(s.Read(buf, 8), 0);
  s.SetPosition(0);
  // Asks for 12 of 11 bytes; unlike Read, ReadBuffer throws instead of returning a short count.
  EXPECT_THROW(s.ReadBuffer(buf, 12), EStreamError);
}

TEST(FileStream, CreatesReadsAndNamesTheFileItCannotOpen) {
  const auto path = (std::filesystem::temp_directory_path() / "run_stream_test.bin").string();
  {
    TFileStream out(path, fmCreate);
    out.WriteString("abc");
  }
  TFileStream in(path, platform::fmOpenRead);
  EXPECT_EQ(in.Size(), 3);
  std::remove(path.c_str());
  try {
    TFileStream missing(path + ".none", platform::fmOpenRead);
    FAIL();
  } catch (const EStreamError& e) {
    // The message joins the path and the system's text, and Cause holds the system's text alone.
    EXPECT_EQ(e.Message, "Cannot open file " + path + ".none: The system cannot find the file specified.");
    EXPECT_EQ(e.Cause, "The system cannot find the file specified.");
  }
}

TEST(Format, FillsTheSystemsSpecifiers) {
  EXPECT_EQ(Format("_Editpla.a%2.2d", 7), "_Editpla.a07");
  EXPECT_EQ(Format("Error reading %s%s%s: %s", std::string("A"), ".", "B", "x"), "Error reading A.B: x");
  // %d takes a 64-bit argument too, and 5000000000 is not cut to 32 bits.
  EXPECT_EQ(Format("Num = %d, Pos=%d", 2, std::int64_t{5000000000}), "Num = 2, Pos=5000000000");
  EXPECT_EQ(Format("100%%"), "100%");
}

} // namespace
} // namespace run
