// A file installed when the copy on the disk is older than the stored time stamp.
#pragma once

#include <cstdint>
#include <string>

#include "base/exception.h"
#include "install/file_item.h"

namespace run {

// A failed copy of one file; the message is the target path, then ": " and the
// cause when one is known ("There is not enough space on the disk.").
class EViolationError : public Exception {
public:
  EViolationError(const std::string &target, const std::string &cause)
      : Exception(cause.empty() ? target : target + ": " + cause), Target(target) {}
  std::string Target;
};

class TDatumValue : public TFileItem {
  RUN_CLASS(TDatumValue)
public:
  using TFileItem::TFileItem;

  std::int32_t Time = 0; // packed date and time of the source file
  bool IgnoreUserInstallError = false;

  // Time as "dd/mm/yyyy hh:mm:ss"; empty for 0. Written for people; ignored when read.
  std::string TimeAsText() const;

  void CheckConsistence() override;
  void ReadSourceInfo() override;
  // The time rule: install when the target's date is not positive or older than Time.
  void AdjustIsInstall() override;
  void DoUserInstall(int phase) override;
  // A single item read from a local medium: opened here, its new file made, filled
  // and committed by the queue's copy.
  bool QueueInstall(TCopyQueue &queue, const std::function<void()> &done) override;
  // Writes the member's data from a group file as the target file.
  virtual void InstallFromStream(TStream &stream);

protected:
  // The setter of texts that are written for people and ignored when read back.
  void IgnoreText(const std::string &) {}
  // Why the time rule installs the item ("missing", "older"), or nullptr when the
  // target is up to date.
  const char *TimeRuleReason() const;
  // The target of a member being read from its group file. A refused path is shown
  // here, as for a single item, and ends the run silently: the group's reader would
  // otherwise bury it in a message of its own.
  std::string MemberTargetPath() const;
  // Writes target from data as the member flags ask (framed as it is, packed, or
  // unpacked), dated with Time.
  void WriteMemberFile(const std::string &target, TStream &data) const;

private:
  // Runs step, a part of the copy to target: a failure is the item's violation
  // (unless the item ignores it), damaged or mismatched medium data and an abort
  // pass as they are.
  void Guarded(const std::string &target, const std::function<void()> &step) const;
  // The item that must not overwrite: refuses a target that exists.
  void RefuseExisting(const std::string &target) const;
};

} // namespace run
