/*
 * Keeps one log state for the whole process. OpenRunLog opens a file for appending and resets the
 * copy counters and the clock; RunLog writes a UTC-timestamped line and flushes it; RunLogCopied
 * adds to the counters; CloseRunLog writes the summary and closes the file. The other calls return
 * at once while no file is open.
 */
#include "install/run_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "base/exception.h"
#include "base/format.h"

namespace run {

namespace {
struct TRunLog {
  std::FILE *File = nullptr;
  std::chrono::steady_clock::time_point Opened;
  std::int64_t Files = 0;
  std::int64_t Bytes = 0;
};

TRunLog &Log() {
  static TRunLog log;
  return log;
}

std::string Timestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The fraction of the current second: 1234567 ms since the epoch gives 567, printed as ".567".
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &seconds);
#else
  gmtime_r(&seconds, &utc);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char full[40];
  // The 19 characters of date and time plus ".mmmZ" make 24, which fits both buffers.
  std::snprintf(full, sizeof full, "%s.%03dZ", text, static_cast<int>(millis));
  return full;
}
} // namespace

void OpenRunLog(const std::string &hostPath) {
  TRunLog &log = Log();
  // Clears the counters and the open time, so a summary covers only this opening.
  log = {};
  log.File = std::fopen(hostPath.c_str(), "a");
  if (!log.File) throw Exception(Format("Cannot open the log file \"%s\"", hostPath));
  log.Opened = std::chrono::steady_clock::now();
}

bool RunLogOpen() { return Log().File != nullptr; }

void RunLog(const std::string &line) {
  TRunLog &log = Log();
  if (!log.File) return;
  // Flushed line by line so that a run that dies still leaves its story.
  std::fprintf(log.File, "%s %s\n", Timestamp().c_str(), line.c_str());
  std::fflush(log.File);
}

void RunLogCopied(const std::string &source, const std::string &target, std::int64_t bytes, double seconds) {
  TRunLog &log = Log();
  if (!log.File) return;
  ++log.Files;
  log.Bytes += bytes;
  RunLog(Format("copied %s -> %s: %d bytes in %.3f s", source, target, bytes, seconds));
}

void CloseRunLog() {
  TRunLog &log = Log();
  if (!log.File) return;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - log.Opened).count();
  // MB are 10^6 bytes, so 50000000 bytes in 2 s give 25.00 MB/s; no elapsed time gives 0 instead
  // of a division by zero.
  const double rate = seconds > 0 ? static_cast<double>(log.Bytes) / 1e6 / seconds : 0;
  RunLog(Format("summary: %d files copied, %d bytes, %.3f s, %.2f MB/s", log.Files, log.Bytes, seconds, rate));
  std::fclose(log.File);
  // Null again, so later calls are no-ops and a second close does nothing.
  log.File = nullptr;
}

} // namespace run
