#include "install/replace_file.h"

#include <mutex>

#include "base/exception.h"
#include "base/file_utils.h"
#include "base/format.h"
#include "base/run_lock.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/filesys.h"

namespace run {

// A file without a name where target does not exist yet and the system has such
// files (it gets target's name once complete and dated, so an interrupted write
// leaves nothing a later run could take for the file), else a new file beside
// target under a name no other run uses, renamed over it.
TReplacement::TReplacement(const std::string &target) : THandleStream(platform::InvalidFileHandle), Target(target) {
  Handle = InFolder([&] { return platform::FileCreateNameless(target); });
  if (Handle != platform::InvalidFileHandle) return;
  const std::uint32_t error = platform::LastError();
  if ((error != platform::errAlreadyExists && error != platform::errNotSupported) ||
      !ClaimTemporary(
          [this](const std::string &name) { return InFolder([&] { return platform::FileCreateNew(name); }); }))
    CreateFailed();
}

TReplacement::~TReplacement() {
  if (!Committed) Discard();
}

void TReplacement::Close() {
  platform::FileClose(Handle);
  Handle = platform::InvalidFileHandle;
}

// A nameless file takes target's name as a new entry; where something has come
// there meanwhile, it takes a temporary name and replaces it as a named temporary
// file does.
void TReplacement::Commit(std::int32_t age) {
  // Dated through the open handle (as SetFileAge would, silently): naming the file
  // again would cost another path lookup and open for every file.
  platform::FileSetDate(Handle, age);
  if (Name.empty()) {
    if (platform::FileLinkNew(Handle, Target)) {
      Committed = true;
      return Close();
    }
    if (platform::LastError() != platform::errAlreadyExists || !ClaimTemporary([this](const std::string &name) {
          return platform::FileLinkNew(Handle, name) ? Handle : platform::InvalidFileHandle;
        }))
      CreateFailed();
  }
  Close();
  if (!platform::FileMove(Name, Target)) CreateFailed();
  Committed = true;
}

// A nameless file goes with its handle; a named temporary file is removed.
void TReplacement::Discard() {
  Close();
  if (!Name.empty()) platform::FileDelete(Name);
  Name.clear();
}

void TReplacement::WriteFailed() {
  throw EStreamError(Format("Cannot write file %s", Target), platform::LastErrorText());
}

template <class TCreate> platform::FileHandle TReplacement::InFolder(const TCreate &create) const {
  const platform::FileHandle made = create();
  if (made != platform::InvalidFileHandle ||
      (platform::LastError() != platform::errFileNotFound && platform::LastError() != platform::errPathNotFound))
    return made;
  CreateDirPath(Target.substr(0, Target.find_last_of("\\/") + 1));
  return create();
}

template <class TCreate> bool TReplacement::ClaimTemporary(const TCreate &create) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    Name = TemporaryName(Target);
    {
      // The copies of an install make their files on two threads; the notes go to
      // the one lock file, each after its end.
      static std::mutex noting;
      const std::lock_guard guard(noting);
      NoteTemporary(Name);
    }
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

void TReplacement::CreateFailed() {
  throw EStreamError(Format("Cannot create file %s", Target), platform::LastErrorText());
}

void ReplaceFile(const std::string &target, std::int32_t age, const std::function<void(TStream &)> &fill) {
  TReplacement out(target);
  fill(out);
  out.Commit(age);
}

} // namespace run
