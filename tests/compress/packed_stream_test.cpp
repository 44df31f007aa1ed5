#include "compress/packed_stream.h"

#include <gtest/gtest.h>

#include "base/progress_stream.h"
#include "compress/stream_codec.h"

namespace run {
namespace {

std::string Repeat(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 13) % 26);
  return s;
}

std::string Packed(const std::string& plain) {
  TMemoryStream source(plain), dest;
  PackStream(source, dest);
  return dest.Bytes();
}

TEST(PackStream, FramesOnlyAbove1000Bytes) {
  EXPECT_EQ(Packed(Repeat(1000)), Repeat(1000));
  const std::string framed = Packed(Repeat(1001));
  ASSERT_GT(framed.size(), 6u);
  EXPECT_EQ(framed.substr(0, 6), std::string("\x2C\x91\x4A\xE3\x00\x06", 6));
  EXPECT_EQ(Packed(""), "");
}

TEST(VirtStream, ReadsFramedAndPlainDataAlike) {
  for (std::size_t size : {0, 3, 1000, 1001, 70000}) {
    SCOPED_TRACE(size);
    const std::string plain = Repeat(size);
    TVirtStream stream(std::make_unique<TMemoryStream>(Packed(plain)));
    EXPECT_EQ(stream.Size(), static_cast<std::int64_t>(size));
    if (size > 10) {
      stream.SetPosition(static_cast<std::int64_t>(size) - 10);
      char tail[10];
      stream.ReadBuffer(tail, 10);
      EXPECT_EQ(std::string(tail, 10), plain.substr(size - 10));
      stream.SetPosition(0);
    }
    std::string all(size, '\0');
    stream.ReadBuffer(all.data(), static_cast<std::int64_t>(size));
    EXPECT_EQ(all, plain);
  }
}

TEST(VirtStream, LooksForTheMarkerAtTheCurrentPosition) {
  const std::string framed = Packed(Repeat(5000));
  auto inner = std::make_unique<TMemoryStream>(std::string(10, '-') + framed);
  inner->SetPosition(10);
  TVirtStream stream(std::move(inner));
  EXPECT_EQ(stream.Size(), 5000);

  auto plain = std::make_unique<TMemoryStream>(framed + "x");
  plain->SetPosition(1);  // no marker there: read through from byte 1
  TVirtStream through(std::move(plain));
  EXPECT_EQ(through.Position(), 1);
}

TEST(VirtStream, DamagedFramedDataRaisesTheCodecError) {
  const std::string framed = Packed(Repeat(5000));
  const std::string Truncated = framed.substr(0, framed.size() / 2);
  const struct {
    std::string Bytes;
    const char* Message;
  } cases[] = {
      {std::string("\x2C\x91\x4A\xE3", 4), "PKWareError \"BAD_DATA\""},
      {std::string("\x2C\x91\x4A\xE3\x00\x07\x00\x00\x00", 9), "PKWareError \"INVALID_DICTSIZE\""},
      {Truncated, "PKWareError \"ABORT\""},
  };
  for (const auto& c : cases) {
    try {
      TVirtStream stream(std::make_unique<TMemoryStream>(c.Bytes));
      ADD_FAILURE() << c.Message;
    } catch (const EPKWareError& e) {
      EXPECT_EQ(e.Message, c.Message);
    }
  }
}

TEST(ProgressStream, ReportsEvery2000BytesOfProgress) {
  const struct {
    std::int32_t Block;
    std::int64_t Total;
    std::vector<std::int32_t> Reports;
  } cases[] = {
      {1000, 5000, {2000, 4000}},
      {5000, 5000, {5000}},
      {1999, 1999, {}},
  };
  for (const auto& c : cases) {
    TMemoryStream source(std::string(static_cast<std::size_t>(c.Total), 'x'));
    std::vector<std::int32_t> reports;
    TProgressStream stream(source, 7, [&](std::int32_t position, std::int32_t total, std::int32_t tag) {
      EXPECT_EQ(total, c.Total);
      EXPECT_EQ(tag, 7);
      reports.push_back(position);
    });
    std::string buffer(static_cast<std::size_t>(c.Block), '\0');
    while (stream.Read(buffer.data(), c.Block) > 0) {
    }
    EXPECT_EQ(reports, c.Reports) << c.Block;
  }
}

} // namespace
} // namespace run
