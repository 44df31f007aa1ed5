// The SHA-256 list of a medium: "run.sha256" beside the run configuration, in the
// format "sha256sum -c" reads, and the check of each medium file while it is read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "base/exception.h"
#include "base/stream.h"
#include "platform/sha256.h"

namespace run {

inline constexpr const char *MediumHashFileName = "run.sha256";

// Builder: one "<hex>  <name>" line per file below imageDir (with its trailing "\"),
// sorted, names with "/" relative to listDir, where the list is written; every
// "run.sha256" of the image is left out.
std::string MediumHashList(const std::string &imageDir, const std::string &listDir);

// Digests by MediumHashKey of the full path of each listed file.
using TMediumHashes = std::map<std::string, std::string>;

// A path as the list is searched: lower case, "/" for "\", "dir/.." steps taken.
std::string MediumHashKey(const std::string &path);

// The list read from text, names taken relative to baseDir. A line that is not a
// digest and a name raises an Exception naming listPath and the line.
TMediumHashes ParseMediumHashes(const std::string &text, const std::string &listPath, const std::string &baseDir);

// A medium file that is not what its maker built; never hidden behind a copy error.
class EMediumChecksum : public Exception {
public:
  using Exception::Exception;
};

// A medium file read through SHA-256: when its last byte has been read and the
// digest differs from the expected one, the read raises an Exception naming the
// file, so the copy in progress is dropped and the installed file stays as it was.
class THashCheckStream : public TStream {
public:
  THashCheckStream(std::unique_ptr<TStream> source, std::string name, std::string expected);

  std::int32_t Read(void *buffer, std::int32_t count) override;
  std::int32_t Write(const void *, std::int32_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override { return Source->Seek(offset, origin); }
  std::int64_t Size() override { return Source->Size(); }

private:
  std::unique_ptr<TStream> Source;
  std::string Name;
  std::string Expected;
  platform::Sha256 Hash;
  std::int64_t Total;
  std::int64_t Hashed = 0; // bytes from the start that went into Hash, in order
  bool Checked = false;
};

} // namespace run
