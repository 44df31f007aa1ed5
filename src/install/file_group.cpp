#include "install/file_group.h"

#include "base/config_io.h"
#include "base/exception.h"
#include "base/file_utils.h"
#include "base/format.h"
#include "base/properties.h"
#include "compress/packed_stream.h"
#include "compress/stream_codec.h"
#include "install/files_manager.h"

namespace run {

thread_local bool WritingGroupData = false;

const TClassInfo &TFileGroup::StaticClass() {
  static const TClassInfo info = DeclareClass<TFileGroup, TFileItem>("TFileGroup", {});
  return info;
}

namespace {
class TWritingGroupData {
public:
  TWritingGroupData() { WritingGroupData = true; }
  ~TWritingGroupData() { WritingGroupData = false; }
  TWritingGroupData(const TWritingGroupData &) = delete;
  TWritingGroupData &operator=(const TWritingGroupData &) = delete;
};
} // namespace

void TFileGroup::DoConvert() {
  const std::string image = GetItemPath(TItemPathKind::ImageFile);
  CreateDirPath(image.substr(0, image.rfind('\\') + 1));
  TWritingGroupData writing;
  DestSize = static_cast<std::int32_t>(WriteImageFile(image, [&](const std::string &file) {
    TFileStream out(file, fmCreate);
    if (HasFlag(fg_GroupNotCompress)) {
      WriteBinaryObject(out, *this);
    } else {
      TMemoryStream plain;
      WriteBinaryObject(plain, *this);
      plain.SetPosition(0);
      PackStream(plain, out);
    }
  }));
}

void TFileGroup::ReadSourceInfo() {
  for (TComponent *c : ComponentList())
    if (auto *item = dynamic_cast<TFileItem *>(c)) item->ReadSourceInfo();
}

void TFileGroup::DoUserInstall(int phase) {
  if (phase != 0) return TFileItem::DoUserInstall(phase);
  const std::string file = GetItemPath(TItemPathKind::InstallSource);
  std::unique_ptr<TStream> source;
  try {
    source = OpenInstallSource();
    // The group's reader needs the size, so the group is unpacked whole here, where
    // damaged framed data is reported as such.
    source->Size();
    // A detached group resolves its members' targets against the same files
    // manager; its members install themselves while they are read.
    TFileGroup detached(nullptr);
    detached.FilesManagerLink = FilesManager();
    ReadBinaryObjectInto(*source, &detached);
  } catch (const EAbort &) {
    throw; // a member that failed has shown its own message; members written so far stay
  } catch (const std::exception &error) {
    // A group file that cannot be had at all is the file layer's or the loader's
    // error, which names it; anything else means the file is damaged.
    if (!source && !dynamic_cast<const EPKWareError *>(&error)) throw;
    throw Exception(Format("Damaged group file \"%s\": %s", file, error.what()));
  }
}

} // namespace run
