#include "base/progress_stream.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/exception.h"
#include "platform/error.h"
#include "platform/temp_prefix.h"

namespace run {
namespace {

struct TReport {
  std::int32_t Position, Total, Tag;
  bool operator==(const TReport&) const = default;
};

class ProgressStreamTest : public run::testing::TempPrefix {
protected:
  std::vector<TReport> Reports;
  TProgressProc Recorder() {
    return [this](std::int32_t position, std::int32_t total, std::int32_t tag) {
      Reports.push_back({position, total, tag});
    };
  }
};

TEST_F(ProgressStreamTest, ReportsEvery2000BytesRead) {
  WriteHost(DriveC("data.bin"), std::string(5000, 'x'));
  const struct {
    std::vector<std::int32_t> Reads;
    std::vector<TReport> Expected;
  } cases[] = {
      {{1000, 1000, 1000, 1000, 1000}, {{2000, 5000, 7}, {4000, 5000, 7}}}, // not at 5000
      {{5000}, {{5000, 5000, 7}}},
      {{1000, 999}, {}},
      {{999, 1000, 1, 1999}, {{2000, 5000, 7}}}, // 1999 past the last report is not enough
  };
  for (const auto& c : cases) {
    Reports.clear();
    TProgressStream s(DriveC("data.bin"), 7, Recorder());
    std::string buffer(5000, '\0');
    for (std::int32_t n : c.Reads) EXPECT_EQ(s.Read(buffer.data(), n), n);
    EXPECT_EQ(Reports, c.Expected);
  }
}

// A file copied into a file (by the system, in steps) arrives whole, and the
// progress moves on the way, not only at the end.
TEST_F(ProgressStreamTest, AFileCopiedIntoAFileArrivesWholeWithProgressOnTheWay) {
  for (const std::size_t size : {std::size_t{1}, std::size_t{1} << 20, std::size_t{5} << 19}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 4099);
    WriteHost(DriveC("in.bin"), bytes);
    Reports.clear();
    {
      TProgressStream in(DriveC("in.bin"), 1, Recorder());
      TFileStream out(DriveC("out.bin"), fmCreate);
      EXPECT_EQ(out.CopyFrom(in, 0), static_cast<std::int64_t>(size));
      EXPECT_EQ(in.Position(), static_cast<std::int64_t>(size));
    }
    EXPECT_EQ(ReadHost(DriveC("out.bin")), bytes);
    const std::int32_t total = static_cast<std::int32_t>(size);
    if (size > (1u << 20)) {
      ASSERT_GE(Reports.size(), 2u);
      EXPECT_LT(Reports.front().Position, total);
    }
    if (size >= 2000) {
      EXPECT_EQ(Reports.back(), (TReport{total, total, 1}));
    }
  }
}

// A file of its own is read where the stream says it is, and the system copies
// from there too, however reads, seeks and copies follow one another.
TEST_F(ProgressStreamTest, AFileOfItsOwnIsReadAndCopiedFromItsPosition) {
  std::string bytes(10000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + i / 251);
  WriteHost(DriveC("in.bin"), bytes);
  enum TStep { Read4, Back4, To1000, Copy100, FromEnd10 };
  const struct {
    std::vector<TStep> Steps;
    std::int64_t CopiedFrom; // where the copy of the rest starts
  } cases[] = {
      {{Read4, Back4}, 0},        // a look at the first bytes, as the frame check takes
      {{To1000}, 1000},
      {{Copy100, Read4}, 104},    // a read after a system copy
      {{Read4, Copy100}, 104},    // a system copy after a read
      {{Copy100, Back4, Read4, Back4}, 96},
      {{FromEnd10, To1000, Read4}, 1004},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.CopiedFrom);
    TProgressStream in(DriveC("in.bin"), 0, nullptr);
    std::int64_t at = 0;
    char head[10];
    for (const TStep step : c.Steps) {
      TFileStream part(DriveC("part.bin"), fmCreate);
      switch (step) {
        case Read4:
          ASSERT_EQ(in.Read(head, 4), 4);
          EXPECT_EQ(std::string(head, 4), bytes.substr(static_cast<std::size_t>(at), 4));
          at += 4;
          break;
        case Back4: at = in.Seek(-4, SeekOrigin::Current); break;
        case To1000: at = in.Seek(1000, SeekOrigin::Beginning); break;
        case Copy100:
          part.CopyFrom(in, 100);
          at += 100;
          break;
        case FromEnd10:
          at = in.Seek(-10, SeekOrigin::End);
          ASSERT_EQ(in.Read(head, 10), 10);
          EXPECT_EQ(std::string(head, 10), bytes.substr(bytes.size() - 10));
          at = in.Position();
          break;
      }
      EXPECT_EQ(in.Position(), at);
    }
    ASSERT_EQ(at, c.CopiedFrom);
    {
      TFileStream out(DriveC("out.bin"), fmCreate);
      out.CopyFrom(in, in.Size() - in.Position());
    }
    EXPECT_EQ(ReadHost(DriveC("out.bin")), bytes.substr(static_cast<std::size_t>(c.CopiedFrom)));
  }
}

TEST_F(ProgressStreamTest, PassesWritesAndSeeksToTheCallersStream) {
  TMemoryStream source(std::string(3000, 'a'));
  {
    TProgressStream s(source, 3, Recorder());
    s.Seek(2500, SeekOrigin::Beginning);
    EXPECT_EQ(s.Write("bcd", 3), 3);
    EXPECT_EQ(source.Position(), 2503);
    s.SetPosition(0);
    char buffer[2100];
    s.ReadBuffer(buffer, sizeof buffer);
    // The size is the source's when the progress stream was made.
    EXPECT_EQ(Reports, (std::vector<TReport>{{2100, 3000, 3}}));
  }
  EXPECT_EQ(source.Bytes().substr(2500, 3), "bcd"); // still the caller's
  TProgressStream silent(source, 0, nullptr);
  char c;
  EXPECT_EQ(silent.Read(&c, 1), 1);
}

TEST_F(ProgressStreamTest, NamesTheFileItCannotOpen) {
  try {
    TProgressStream s(DriveC("none.bin"), 0, Recorder());
    FAIL();
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message, "Cannot open file " + DriveC("none.bin") + ": " + ErrorText(platform::errFileNotFound));
  }
}

} // namespace
} // namespace run
