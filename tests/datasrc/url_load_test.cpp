/*
 * Exercises URL loading against a local HTTP server fixture: downloads into a cache directory on
 * the emulated C: drive, streams opened straight from a URL, cached files that live only as long
 * as their stream, and the choice of loader by the kind of source path. Paths on the server select
 * its behaviour, such as /data/N for an N-byte pattern, /cut/... for connections that break off
 * and /goto/... for a redirect. Progress handlers get position, total and the caller's tag, and
 * the tests record them to check their order and final values. Failures are checked by the exact
 * "Cannot load Url" message and by finding no regular file left in the cache. Requests() returns
 * the server's log of paths and Range headers, so tests can count retries and resumes.
 */
#include <sstream>
#include <vector>

#include "base/exception.h"
#include "base/file_utils.h"
#include "datasrc/file_src.h"
#include "datasrc/url_load.h"
#include "datasrc/http_server.h"
#include "platform/posix/url_transfer.h"
#include "message_of.h"

namespace run {
namespace {

using UrlLoad = run::testing::HttpServer;

// One call of a progress handler, kept in arrival order so the tests can compare neighbouring
// reports.
struct Report {
  std::int32_t Position, Total, Tag;
};

using testing::MessageOf;

TEST_F(UrlLoad, DownloadToCacheReportsProgress) {
  std::vector<Report> reports;
  // Tag 7 is passed in so the test can see that the handler is given the caller's tag unchanged.
  const std::string file = UrlDownloadToCache(Url("/data/300000"), 7, [&](std::int32_t p, std::int32_t t, std::int32_t tag) {
    reports.push_back({p, t, tag});
  });
  // rfind(prefix, 0) == 0 is a starts-with test: the downloaded file must lie inside the cache
  // directory.
  EXPECT_EQ(file.rfind("C:\\windows\\Temporary Internet Files\\", 0), 0u) << file;
  EXPECT_EQ(FileToString(file), Pattern(300000));
  // Asking for at least three reports means the ordering loop below compares more than one pair.
  ASSERT_GE(reports.size(), 3u);
  for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_LE(reports[i - 1].Position, reports[i].Position);
  EXPECT_EQ(reports.back().Position, 300000);
  EXPECT_EQ(reports.back().Total, 300000);
  EXPECT_EQ(reports.front().Tag, 7);
}

TEST_F(UrlLoad, OpenStreamWithAndWithoutHandler) {
  int reports = 0;
  // /redirect/5000 must still yield the 5000-byte pattern, so the redirect is followed, and the
  // handler counts reports on the way.
  auto stream = UrlOpenStream(Url("/redirect/5000"), 0, [&](std::int32_t, std::int32_t, std::int32_t) { ++reports; });
  // Size() is known before any read, so the whole body is taken in one ReadBuffer call.
  std::string bytes(static_cast<std::size_t>(stream->Size()), '\0');
  stream->ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(bytes, Pattern(5000));
  EXPECT_GT(reports, 0);
  // A null handler is accepted, and the size is still reported.
  stream = UrlOpenStream(Url("/data/10"), 0, nullptr);
  EXPECT_EQ(stream->Size(), 10);
}

TEST_F(UrlLoad, FailuresLeaveNothingInTheCache) {
  // Each URL fails in its own way: a path the server does not serve, a port with nothing
  // listening, a cut connection, a cut that is resumed and never completes, a resumed answer whose
  // bytes are shifted, and a URL with no host.
  for (const std::string& url : {Url("/missing"), "http://127.0.0.1:" + ClosedPort() + "/data/10", Url("/cut"),
                                 Url("/cut/99/data/30000"), Url("/cut/99/shifted/data/30000"), std::string("http://")}) {
    // Both entry points give the same message, which quotes the URL and adds nothing after it.
    EXPECT_EQ(MessageOf([&] { UrlDownloadToCache(url, 0, [](std::int32_t, std::int32_t, std::int32_t) {}); }),
              "Cannot load Url \"" + url + "\"");
    EXPECT_EQ(MessageOf([&] { UrlOpenStream(url, 0, nullptr); }), "Cannot load Url \"" + url + "\"");
  }
  // Directories may remain after a failure, but no regular file may.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(DriveC("windows")))
    EXPECT_FALSE(entry.is_regular_file()) << entry.path();
  // A connection that always breaks off is tried once and resumed three times, by
  // each call; an answer with other bytes than asked for is not resumed again.
  const std::string requests = Requests();
  // The counts follow from two calls per URL: 8 = 2 × (1 try + 3 resumes) for the plain cut, and 4
  // = 2 × (1 try + 1 resume) for the shifted answer.
  for (const auto& [path, tries] : {std::pair{"/cut/99/data/", 8u}, std::pair{"/cut/99/shifted/", 4u}}) {
    std::size_t count = 0;
    // Searching again from at + 1 counts every occurrence of the path in the log.
    for (std::size_t at = requests.find(path); at != std::string::npos; at = requests.find(path, at + 1))
      ++count;
    EXPECT_EQ(count, tries) << path << "\n" << requests;
  }
}

// The regular files below the download cache.
std::vector<std::string> CacheFiles(const std::string& windows) {
  std::vector<std::string> files;
  // A cache directory that does not exist yet gives an empty list; without this check the
  // directory iterator would throw.
  if (!std::filesystem::exists(windows)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(windows))
    if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

TEST_F(UrlLoad, AnInstallSourceLeavesTheCacheWithItsStream) {
  // The last argument is the size the configuration gives. The stream owns the one cache file,
  // which exists only while the stream is open.
  auto stream = UrlOpenCachedFile(Url("/data/300000"), 0, nullptr, 300000);
  EXPECT_EQ(CacheFiles(DriveC("windows")).size(), 1u);
  std::string bytes(300000, '\0');
  stream->ReadBuffer(bytes.data(), 300000);
  EXPECT_EQ(bytes, Pattern(300000));
  // Releasing the stream deletes its cache file.
  stream.reset();
  EXPECT_EQ(CacheFiles(DriveC("windows")), std::vector<std::string>{});
}

TEST_F(UrlLoad, ADownloadPastWhatTheConfigurationSaysIsStopped) {
  const std::string url = Url("/endless");
  int reports = 0;
  // A body with no end, with 1000 bytes configured, is stopped at the byte bound that the message
  // names. Nothing stays in the cache afterwards.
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
  // The file was written as local.txt but is opened as C:\LOCAL.TXT, so the emulated drive matches
  // names without regard to case. The size 5 is the length of "local".
  auto local = CreateStream("C:\\LOCAL.TXT", 0, nullptr);
  EXPECT_EQ(local->Size(), 5);
  // A relative path is neither a drive path nor a web address (kind 0 in SourceKinds), so
  // CreateStream refuses it.
  EXPECT_EQ(MessageOf([] { CreateStream("data\\a", 0, nullptr); }),
            "FileSrc.CreateStream: Cannot create stream (\"data\\a\")");
  const std::string slashed = "http://127.0.0.1:" + Port + "/missing";
  EXPECT_EQ(MessageOf([&] { CreateStream("http://127.0.0.1:" + Port + "\\missing", 0, nullptr); }),
            "Cannot load Url \"" + slashed + "\"");
}

TEST_F(UrlLoad, ABrokenOffDownloadResumesWhereItBrokeOffWithContinuousProgress) {
  const struct {
    const char* Path;
    const char* Ranges; // the Range headers the server saw
  } cases[] = {
      {"/cut/2/data/300000", "- bytes=100000- bytes=166666- "},
      // A server that answers a range with the whole body starts the file afresh.
      {"/cut/2/norange/data/300000", "- bytes=100000- bytes=100000- "},
  };
  // Each case checks three things: the file content, the Range headers sent for that path, and
  // progress reports that never go back.
  for (const auto& c : cases) {
    std::vector<Report> reports;
    const std::string file = UrlDownloadToCache(Url(c.Path), 0, [&](std::int32_t p, std::int32_t t, std::int32_t) {
      reports.push_back({p, t, 0});
    });
    EXPECT_EQ(FileToString(file), Pattern(300000)) << c.Path;
    std::string ranges;
    std::istringstream lines(Requests());
    // Each log entry is a path followed by its Range header, with "-" when the request had none.
    // For /cut/2/data/300000 the first request has no range, and the two resumes start at 100000
    // and 166666.
    for (std::string path, range; lines >> path >> range;)
      if (path == c.Path) ranges += range + " ";
    EXPECT_EQ(ranges, c.Ranges) << c.Path;
    ASSERT_FALSE(reports.empty());
    for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_LE(reports[i - 1].Position, reports[i].Position) << c.Path;
    // The total stays at the full 300000 even after a resume, so progress counts the whole file
    // and not just the range that is left.
    for (const Report& report : reports) EXPECT_EQ(report.Total, 300000) << c.Path;
    EXPECT_EQ(reports.back().Position, 300000);
  }
}

TEST_F(UrlLoad, HttpsIsTrustedThroughTheBundleTheEnvironmentNames) {
  const std::string url = StartHttps() + "/data/70000";
  const std::string authority = Prefix + "/ca.pem";
  const char* others = "/etc/ssl/certs/ca-certificates.crt"; // the system's authorities, not ours
  const struct {
    const char* Bundle;   // CURL_CA_BUNDLE
    const char* CertFile; // SSL_CERT_FILE
    bool Trusted;
  } cases[] = {
      {nullptr, nullptr, false},
      {authority.c_str(), nullptr, true},
      {nullptr, authority.c_str(), true},
      {others, authority.c_str(), false}, // the curl bundle comes first
  };
  for (const auto& c : cases) {
    // Each variable is set or cleared on every case, so no value carries over from the case
    // before.
    for (const auto& [name, value] : {std::pair{"CURL_CA_BUNDLE", c.Bundle}, std::pair{"SSL_CERT_FILE", c.CertFile}})
      value ? ::setenv(name, value, 1) : ::unsetenv(name);
    const std::string message = MessageOf([&] {
      auto stream = UrlOpenStream(url, 0, nullptr);
      EXPECT_EQ(stream->Size(), 70000);
    });
    // MessageOf gives "<no exception>" when the call did not throw.
    if (c.Trusted)
      EXPECT_EQ(message, "<no exception>");
    else
      EXPECT_EQ(message.rfind("Cannot load Url \"" + url + "\": SSL certificate problem: ", 0), 0u) << message;
  }
  ::unsetenv("CURL_CA_BUNDLE");
  ::unsetenv("SSL_CERT_FILE");
  // A failed HTTPS load leaves no cache file either.
  EXPECT_EQ(CacheFiles(DriveC("windows")), std::vector<std::string>{});
}

TEST_F(UrlLoad, AnHttpsLocationIsNotRedirectedToPlainHttp) {
  const std::string secure = StartHttps();
  ::setenv("CURL_CA_BUNDLE", (Prefix + "/ca.pem").c_str(), 1);
  const std::string down = secure + "/goto/" + Url("/data/10");
  EXPECT_EQ(MessageOf([&] { UrlOpenStream(down, 0, nullptr); }).rfind("Cannot load Url \"" + down + "\"", 0), 0u);
  EXPECT_EQ(UrlOpenStream(secure + "/goto/" + secure + "/data/10", 0, nullptr)->Size(), 10);
  ::unsetenv("CURL_CA_BUNDLE");
}

TEST(UrlHeader, ContentRangeStart) {
  const struct {
    const char* Line;
    long long Start;
  } cases[] = {
      {"Content-Range: bytes 100-199/200\r\n", 100}, {"content-range:bytes 0-", 0},
      {"CONTENT-RANGE: \tbytes 7-9/*", 7},          {"Content-Range: bytes */200\r\n", -1},
      {"Content-Range: bytes 100", -1},              {"Content-Range: bytes 99999999999999999999-1/2", -1},
      {"Content-Range: items 1-2/3", -1},            {"Content-Length: 5", -1},
      {"Content-Range", -1},                         {"content-Range:bytes -333-3", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::posix::ContentRangeStart(c.Line), c.Start) << c.Line;
}

TEST(FileSrc, SourceKinds) {
  struct Case { const char* path; int kind; };
  for (const Case& c : {Case{"C:\\a", 1}, Case{"C:", 1}, Case{"HTTP://x/y", 2}, Case{"http://", 2},
                        Case{"\\\\server\\share\\a", 0}, Case{"data\\a", 0}, Case{"C", 0}, Case{"", 0},
                        Case{"Https://x", 2}, Case{"https:/x", 0}, Case{"ftp://x", 0}})
    EXPECT_EQ(GetSourceKind(c.path), c.kind) << c.path;
  // Each backslash becomes a slash on its own, so a doubled backslash becomes a doubled slash.
  EXPECT_EQ(SlashPath("a\\b\\\\c"), "a/b//c");
}

} // namespace
} // namespace run
