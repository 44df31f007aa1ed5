#include "install/replace_file.h"

#include <memory>

#include "base/exception.h"
#include "base/file_utils.h"
#include "base/format.h"
#include "platform/filesys.h"

namespace run {

void ReplaceFile(const std::string &target, std::int32_t age, const std::function<void(TStream &)> &fill) {
  const std::string temporary = target + ".~new";
  try {
    {
      TFileStream out(temporary, fmCreate);
      fill(out);
    }
    SetFileAge(temporary, age);
    if (!platform::FileMove(temporary, target)) throw EStreamError(Format("Cannot create file %s", target));
  } catch (...) {
    platform::FileDelete(temporary);
    throw;
  }
}

} // namespace run
