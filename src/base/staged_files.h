// Files written as one piece of work (the medium a build writes, a tool's output):
// each is written under a temporary name beside it and put in place only when the
// whole work has succeeded, so a failure (a full disk, a read-only file) leaves the
// previous files as they were.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace run {

class TStagedFiles {
public:
  TStagedFiles() = default;
  TStagedFiles(const TStagedFiles&) = delete;
  TStagedFiles& operator=(const TStagedFiles&) = delete;
  // Removes what was written and not put in place.
  ~TStagedFiles();

  // Raises "Cannot write file %s" with the reason when a file at path could not be
  // replaced (a read-only file, a folder); to be asked before the work starts.
  static void CheckWritable(const std::string& path);
  // Runs write with the temporary name of path and returns the size written. A
  // failure names path rather than the temporary, which is removed.
  std::int64_t Write(const std::string& path, const std::function<void(const std::string&)>& write);
  // Puts every written file in place, in the order written.
  void Commit();

private:
  std::vector<std::pair<std::string, std::string>> FFiles; // path, temporary
};

} // namespace run
