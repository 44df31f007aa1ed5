// The run log asked for with --log: one timestamped line per decision and event,
// and a summary of the copying at the end. Every call is a no-op while no log is open.
#pragma once

#include <cstdint>
#include <string>

namespace run {

// Opens the log at a host path for appending; raises an Exception naming the file.
void OpenRunLog(const std::string &hostPath);
bool RunLogOpen();
void RunLog(const std::string &line);
// A finished copy: counts it for the summary and logs it.
void RunLogCopied(const std::string &source, const std::string &target, std::int64_t bytes, double seconds);
// "summary: files copied, bytes, seconds, MB/s" since the log was opened; closes it.
void CloseRunLog();

} // namespace run
