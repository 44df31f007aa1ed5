// Writing a file on the user's disk without ever losing the copy that is there: the
// new content goes to a temporary file beside the target, which replaces the target
// only when it is complete and dated. A target that does not exist yet is written
// into a file without a name that takes the target's name only when complete and
// dated, so that no interrupted write leaves a file a later run takes as up to date.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/stream.h"

namespace run {

// The new content of target, written through the stream and put in place by
// Commit; left unfinished (destroyed before Commit, or Commit failed), it leaves
// target as it was and no file of its own. The new file is made at once (and
// target's folder where it is missing), so that filling and committing may come
// later on another thread.
class TReplacement : public THandleStream {
public:
  // Raises "Cannot create file %s" with target where the new file cannot be made.
  explicit TReplacement(const std::string &target);
  ~TReplacement() override;

  // Dates the complete file with age and puts it at target.
  void Commit(std::int32_t age);

  // Named by the file the user knows, with the system's reason (a full disk).
  [[noreturn]] void WriteFailed() override;

private:
  void Close();
  void Discard();
  // Runs create, and again after making target's folder where that is missing: the
  // folder is asked for only when a file cannot be made in it.
  template <class TCreate> platform::FileHandle InFolder(const TCreate &create) const;
  // Makes an entry under a new temporary name through create, which fails with
  // errAlreadyExists where the name is taken (then the next name is tried); the
  // name is noted in the run lock first, so a killed run leaves it to the next.
  template <class TCreate> bool ClaimTemporary(const TCreate &create);
  // Named by the file the user knows, not by a temporary name.
  [[noreturn]] void CreateFailed();

  std::string Name; // the named temporary file, when there is one
  const std::string Target;
  bool Committed = false;
};

// Creates target's content through fill, dates it with age (SetFileAge rules), and
// replaces target with it, making target's folder where it is missing. A temporary
// file that has a name has one of its own (TemporaryName), is created exclusively,
// never through a link that is there, and is noted in the run lock until it is
// renamed. On any failure the temporary file
// is removed, target is left as it was, and the failure passes on; a temporary file
// that cannot be created or a target that cannot be replaced (a read-only file)
// raises "Cannot create file %s" with the target.
void ReplaceFile(const std::string &target, std::int32_t age, const std::function<void(TStream &)> &fill);

} // namespace run
