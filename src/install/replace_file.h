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
