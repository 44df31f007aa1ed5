#include <vector>

#include "base/exception.h"
#include "base/file_utils.h"
#include "datasrc/file_src.h"
#include "datasrc/url_load.h"
#include "datasrc/http_server.h"
#include "message_of.h"

namespace run {
namespace {

using UrlLoad = run::testing::HttpServer;

struct Report {
  std::int32_t Position, Total, Tag;
};

using testing::MessageOf;

TEST_F(UrlLoad, DownloadToCacheReportsProgress) {
  std::vector<Report> reports;
  const std::string file = UrlDownloadToCache(Url("/data/300000"), 7, [&](std::int32_t p, std::int32_t t, std::int32_t tag) {
    reports.push_back({p, t, tag});
  });
  EXPECT_EQ(file.rfind("C:\\windows\\Temporary Internet Files\\", 0), 0u) << file;
  EXPECT_EQ(FileToString(file), Pattern(300000));
  ASSERT_GE(reports.size(), 3u);
  for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_LE(reports[i - 1].Position, reports[i].Position);
  EXPECT_EQ(reports.back().Position, 300000);
  EXPECT_EQ(reports.back().Total, 300000);
  EXPECT_EQ(reports.front().Tag, 7);
}

TEST_F(UrlLoad, OpenStreamWithAndWithoutHandler) {
  int reports = 0;
  auto stream = UrlOpenStream(Url("/redirect/5000"), 0, [&](std::int32_t, std::int32_t, std::int32_t) { ++reports; });
  std::string bytes(static_cast<std::size_t>(stream->Size()), '\0');
  stream->ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(bytes, Pattern(5000));
  EXPECT_GT(reports, 0);
  stream = UrlOpenStream(Url("/data/10"), 0, nullptr);
  EXPECT_EQ(stream->Size(), 10);
}

TEST_F(UrlLoad, FailuresLeaveNothingInTheCache) {
  for (const std::string& url : {Url("/missing"), "http://127.0.0.1:" + ClosedPort() + "/data/10", Url("/cut"),
                                 std::string("http://")}) {
    EXPECT_EQ(MessageOf([&] { UrlDownloadToCache(url, 0, [](std::int32_t, std::int32_t, std::int32_t) {}); }),
              "Cannot load Url \"" + url + "\"");
    EXPECT_EQ(MessageOf([&] { UrlOpenStream(url, 0, nullptr); }), "Cannot load Url \"" + url + "\"");
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(DriveC("windows")))
    EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}

// The regular files below the download cache.
std::vector<std::string> CacheFiles(const std::string& windows) {
  std::vector<std::string> files;
  if (!std::filesystem::exists(windows)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(windows))
    if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

TEST_F(UrlLoad, AnInstallSourceLeavesTheCacheWithItsStream) {
  auto stream = UrlOpenCachedFile(Url("/data/300000"), 0, nullptr, 300000);
  EXPECT_EQ(CacheFiles(DriveC("windows")).size(), 1u);
  std::string bytes(300000, '\0');
  stream->ReadBuffer(bytes.data(), 300000);
  EXPECT_EQ(bytes, Pattern(300000));
  stream.reset();
  EXPECT_EQ(CacheFiles(DriveC("windows")), std::vector<std::string>{});
}

TEST_F(UrlLoad, ADownloadPastWhatTheConfigurationSaysIsStopped) {
  const std::string url = Url("/endless");
  int reports = 0;
  EXPECT_EQ(MessageOf([&] {
              UrlOpenCachedFile(url, 0, [&](std::int32_t, std::int32_t, std::int32_t) { ++reports; }, 1000);
            }),
            "Cannot load Url \"" + url + "\": the server sent more than 67536 bytes");
  EXPECT_EQ(CacheFiles(DriveC("windows")), std::vector<std::string>{});
  // A file that says nothing of its size may grow as far as progress can count.
  EXPECT_EQ(DownloadLimit(0), 0x7FFFFFFE);
  EXPECT_EQ(DownloadLimit(0x7FFFFFFF), 0x7FFFFFFE);
  // Within the limit a download of more than the configuration says still arrives.
  auto stream = UrlOpenCachedFile(Url("/data/60000"), 0, nullptr, 1000);
  EXPECT_EQ(stream->Size(), 60000);
}

TEST_F(UrlLoad, CreateStreamChoosesBySourceKind) {
  auto web = CreateStream("HTTP://127.0.0.1:" + Port + "\\data\\20", 0, nullptr);
  EXPECT_EQ(web->Size(), 20);
  WriteHost(DriveC("local.txt"), "local");
  auto local = CreateStream("C:\\LOCAL.TXT", 0, nullptr);
  EXPECT_EQ(local->Size(), 5);
  EXPECT_EQ(MessageOf([] { CreateStream("data\\a", 0, nullptr); }),
            "FileSrc.CreateStream: Cannot create stream (\"data\\a\")");
  const std::string slashed = "http://127.0.0.1:" + Port + "/missing";
  EXPECT_EQ(MessageOf([&] { CreateStream("http://127.0.0.1:" + Port + "\\missing", 0, nullptr); }),
            "Cannot load Url \"" + slashed + "\"");
}

TEST(FileSrc, SourceKinds) {
  struct Case { const char* path; int kind; };
  for (const Case& c : {Case{"C:\\a", 1}, Case{"C:", 1}, Case{"HTTP://x/y", 2}, Case{"http://", 2},
                        Case{"\\\\server\\share\\a", 0}, Case{"data\\a", 0}, Case{"C", 0}, Case{"", 0},
                        Case{"https://x", 0}})
    EXPECT_EQ(GetSourceKind(c.path), c.kind) << c.path;
  EXPECT_EQ(SlashPath("a\\b\\\\c"), "a/b//c");
}

} // namespace
} // namespace run
