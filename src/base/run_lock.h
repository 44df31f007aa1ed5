// Runs on one installation take turns: a lock file in the shared folder is held by
// the run that is bringing the installation up to date. The lock file also lists
// what its holder is writing for the moment (temporary files, downloads), so that
// the next run can remove what a killed run left behind.
#pragma once

#include <functional>
#include <string>

#include "platform/file.h"

namespace run {

class TRunLock {
public:
  // Opens the lock file at path (created when missing, with its folder) and takes
  // the lock when no other run holds it. A lock file that cannot be opened (a
  // read-only folder) counts as held: nothing can be written there anyway.
  explicit TRunLock(const std::string &path);
  // Releases the lock; what this run noted is done with and is forgotten.
  ~TRunLock();
  TRunLock(const TRunLock &) = delete;
  TRunLock &operator=(const TRunLock &) = delete;

  bool Held() const { return FHeld; }
  // Waits until the lock is this run's, calling idle every 100 ms meanwhile.
  void Wait(const std::function<void()> &idle);

private:
  void Take();

  std::string FPath;
  platform::FileHandle FHandle = platform::InvalidFileHandle;
  bool FHeld = false;
};

// Notes in the held lock file, before it comes into being, a temporary file (a
// name ending in TemporaryMark and eight hex digits) or a web location about to be
// downloaded; the next run removes the file or the download if it is still there.
// Does nothing while this process holds no lock.
void NoteTemporary(const std::string &pathOrUrl);

inline constexpr const char *TemporaryMark = ".~new";
// path + TemporaryMark + eight random hex digits: a name no run has used before.
std::string TemporaryName(const std::string &path);
// Whether name was made by TemporaryName.
bool IsTemporaryName(const std::string &name);

} // namespace run
