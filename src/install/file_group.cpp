#include "install/file_group.h"

#include "base/config_io.h"
#include "base/file_utils.h"
#include "base/properties.h"
#include "compress/packed_stream.h"
#include "install/files_manager.h"

namespace run {

bool WritingGroupData = false;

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
  {
    TFileStream out(image, fmCreate);
    if (HasFlag(fg_GroupNotCompress)) {
      WriteBinaryObject(out, *this);
    } else {
      TMemoryStream plain;
      WriteBinaryObject(plain, *this);
      plain.SetPosition(0);
      PackStream(plain, out);
    }
  }
  DestSize = static_cast<std::int32_t>(GetFileSizeByName(image));
}

void TFileGroup::ReadSourceInfo() {
  for (TComponent *c : ComponentList())
    if (auto *item = dynamic_cast<TFileItem *>(c)) item->ReadSourceInfo();
}

void TFileGroup::DoUserInstall(int phase) {
  if (phase != 0) return TFileItem::DoUserInstall(phase);
  std::unique_ptr<TStream> source = OpenInstallSource();
  // The group's reader needs the size, so the group is unpacked whole here, where
  // damaged framed data is reported as such.
  source->Size();
  // A detached group resolves its members' targets against the same files manager;
  // its members install themselves while they are read.
  TFileGroup detached(nullptr);
  detached.FilesManagerLink = FilesManager();
  try {
    ReadBinaryObjectInto(*source, &detached);
  } catch (const std::exception &) {
    // A damaged group: members written so far stay; a failing member has shown
    // its own message.
    throw EAbort();
  }
}

} // namespace run
