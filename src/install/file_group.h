// Files packed together into one group file on the medium: the group object with
// every member's bytes embedded, in the binary object form, usually compressed.
#pragma once

#include "install/file_item.h"

namespace run {

// While on, every TDatumValue serialized on this thread carries its "Data"; per
// thread, as a build writes several groups at once.
extern thread_local bool WritingGroupData;

class TFileGroup : public TFileItem {
  RUN_CLASS(TFileGroup)
public:
  using TFileItem::TFileItem;

  // Builder: writes the group file and records its size.
  void DoConvert() override;
  void ReadSourceInfo() override;
  // Phase 0 reads the group file, each member writing its own file as it is read;
  // phases 1 and 2 go to every member.
  void DoUserInstall(int phase) override;
};

} // namespace run
