#include "install/replace_file.h"

#include "base/exception.h"
#include "base/file_utils.h"
#include "base/format.h"
#include "base/run_lock.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/filesys.h"

namespace run {

namespace {

// The new content of target: a file without a name where target does not exist yet
// and the system has such files (it gets target's name once complete and dated, so
// an interrupted write leaves nothing a later run could take for the file), else a
// new file beside target under a name no other run uses, renamed over it.
class TNewFile : public THandleStream {
public:
  explicit TNewFile(const std::string &target) : THandleStream(platform::InvalidFileHandle), Target(target) {
    Handle = InFolder([&] { return platform::FileCreateNameless(target); });
    if (Handle != platform::InvalidFileHandle) return;
    const std::uint32_t error = platform::LastError();
    if ((error != platform::errAlreadyExists && error != platform::errNotSupported) ||
        !ClaimTemporary(
            [this](const std::string &name) { return InFolder([&] { return platform::FileCreateNew(name); }); }))
      CreateFailed();
  }
  ~TNewFile() override { Close(); }

  void Close() {
    platform::FileClose(Handle);
    Handle = platform::InvalidFileHandle;
  }

  // Dates the complete file and puts it at target. A nameless file takes target's
  // name as a new entry; where something has come there meanwhile, it takes a
  // temporary name and replaces it as a named temporary file does.
  void Commit(std::int32_t age) {
    // Dated through the open handle (as SetFileAge would, silently): naming the
    // file again would cost another path lookup and open for every file.
    platform::FileSetDate(Handle, age);
    if (Name.empty()) {
      if (platform::FileLinkNew(Handle, Target)) return Close();
      if (platform::LastError() != platform::errAlreadyExists || !ClaimTemporary([this](const std::string &name) {
            return platform::FileLinkNew(Handle, name) ? Handle : platform::InvalidFileHandle;
          }))
        CreateFailed();
    }
    Close();
    if (!platform::FileMove(Name, Target)) CreateFailed();
  }

  // Removes the named temporary file of a failed write (a nameless one goes with
  // its handle).
  void Discard() {
    Close();
    if (!Name.empty()) platform::FileDelete(Name);
  }

  // Named by the file the user knows, with the system's reason (a full disk).
  [[noreturn]] void WriteFailed() override {
    throw EStreamError(Format("Cannot write file %s", Target), platform::LastErrorText());
  }

private:
  // Runs create, and again after making target's folder where that is missing: the
  // folder is asked for only when a file cannot be made in it.
  template <class TCreate> platform::FileHandle InFolder(const TCreate &create) const {
    const platform::FileHandle made = create();
    if (made != platform::InvalidFileHandle ||
        (platform::LastError() != platform::errFileNotFound && platform::LastError() != platform::errPathNotFound))
      return made;
    CreateDirPath(Target.substr(0, Target.find_last_of("\\/") + 1));
    return create();
  }

  // Makes an entry under a new temporary name through create, which fails with
  // errAlreadyExists where the name is taken (then the next name is tried); the
  // name is noted in the run lock first, so a killed run leaves it to the next.
  template <class TCreate> bool ClaimTemporary(const TCreate &create) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      Name = TemporaryName(Target);
      NoteTemporary(Name);
      const platform::FileHandle made = create(Name);
      if (made != platform::InvalidFileHandle) {
        Handle = made;
        return true;
      }
      if (platform::LastError() != platform::errAlreadyExists) break;
    }
    Name.clear();
    return false;
  }

  // Named by the file the user knows, not by a temporary name.
  [[noreturn]] void CreateFailed() {
    throw EStreamError(Format("Cannot create file %s", Target), platform::LastErrorText());
  }

  std::string Name; // the named temporary file, when there is one
  const std::string Target;
};

} // namespace

void ReplaceFile(const std::string &target, std::int32_t age, const std::function<void(TStream &)> &fill) {
  TNewFile out(target);
  try {
    fill(out);
    out.Commit(age);
  } catch (...) {
    out.Discard();
    throw;
  }
}

} // namespace run
