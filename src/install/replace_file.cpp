#include "install/replace_file.h"

#include "base/exception.h"
#include "base/format.h"
#include "base/run_lock.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/filesys.h"

namespace run {

namespace {

// A new file beside target under a name no other run uses.
class TTemporaryFile : public THandleStream {
public:
  explicit TTemporaryFile(const std::string &target) : THandleStream(platform::InvalidFileHandle), Target(target) {
    for (int attempt = 0; attempt < 100 && Handle == platform::InvalidFileHandle; ++attempt) {
      Name = TemporaryName(target);
      NoteTemporary(Name);
      Handle = platform::FileCreateNew(Name);
      if (Handle == platform::InvalidFileHandle && platform::LastError() != platform::errAlreadyExists) break;
    }
    // Named by the file the user knows, not by the temporary name.
    if (Handle == platform::InvalidFileHandle)
      throw EStreamError(Format("Cannot create file %s", target), platform::LastErrorText());
  }
  ~TTemporaryFile() override { Close(); }

  void Close() {
    platform::FileClose(Handle);
    Handle = platform::InvalidFileHandle;
  }

  // Named by the file the user knows, with the system's reason (a full disk).
  [[noreturn]] void WriteFailed() override {
    throw EStreamError(Format("Cannot write file %s", Target), platform::LastErrorText());
  }

  std::string Name;
  const std::string Target;
};

} // namespace

void ReplaceFile(const std::string &target, std::int32_t age, const std::function<void(TStream &)> &fill) {
  TTemporaryFile out(target);
  try {
    fill(out);
    // Dated through the open handle (as SetFileAge would, silently): naming the
    // file again would cost another path lookup and open for every file.
    platform::FileSetDate(out.GetHandle(), age);
    out.Close();
    if (!platform::FileMove(out.Name, target))
      throw EStreamError(Format("Cannot create file %s", target), platform::LastErrorText());
  } catch (...) {
    out.Close();
    platform::FileDelete(out.Name);
    throw;
  }
}

} // namespace run
