/*
 * Checks that TReadEventFileStream calls its callback after each read with the position reached,
 * the file size and the tag given when it was made, and that a missing file raises EStreamError.
 */
#include <vector>

#include "base/exception.h"
#include "datasrc/read_event_stream.h"
#include "platform/temp_prefix.h"

namespace run {
namespace {

using ReadEventStream = run::testing::TempPrefix;

TEST_F(ReadEventStream, ReportsAfterEveryRead) {
  WriteHost(DriveC("f.dat"), std::string(1000, 'x'));
  std::vector<std::pair<std::int32_t, std::int32_t>> reports;
  TReadEventFileStream stream(OnDisk("C:\\F.DAT"), 3, [&](std::int32_t position, std::int32_t total, std::int32_t tag) {
    EXPECT_EQ(tag, 3);
    reports.emplace_back(position, total);
  });
  char block[100];
  // Ten reads of 100 bytes from the 1000-byte file give reports from (100, 1000) to (1000, 1000).
  for (int i = 0; i < 10; ++i) stream.ReadBuffer(block, sizeof block);
  ASSERT_EQ(reports.size(), 10u);
  EXPECT_EQ(reports.front(), std::make_pair(100, 1000));
  EXPECT_EQ(reports.back(), std::make_pair(1000, 1000));
  EXPECT_THROW(TReadEventFileStream(OnDisk("C:\\none.dat"), 0, nullptr), EStreamError);
}

} // namespace
} // namespace run
