#include "install/replace_file.h"

#include <memory>

#include "base/exception.h"
#include "base/format.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/filesys.h"

namespace run {

void ReplaceFile(const std::string &target, std::int32_t age, const std::function<void(TStream &)> &fill) {
  const std::string temporary = target + ".~new";
  try {
    {
      TFileStream out(temporary, fmCreate);
      fill(out);
      // Dated through the open handle (as SetFileAge would, silently): naming the
      // file again would cost another path lookup and open for every file.
      platform::FileSetDate(out.GetHandle(), age);
    }
    if (!platform::FileMove(temporary, target))
      throw EStreamError(Format("Cannot create file %s", target), platform::LastErrorText());
  } catch (...) {
    platform::FileDelete(temporary);
    throw;
  }
}

} // namespace run
