#include "install/datum_value.h"

#include "base/error_display.h"
#include "base/file_exists.h"
#include "base/file_utils.h"
#include "base/format.h"
#include "base/format_settings.h"
#include "base/properties.h"
#include "compress/packed_stream.h"
#include "compress/stream_codec.h"
#include "install/copy_queue.h"
#include "install/file_group.h"
#include "install/medium_hashes.h"
#include "install/replace_file.h"
#include "platform/msgbox.h"

namespace run {

namespace {

// Why a copy failed, in the words the user can act on: the system's reason where
// the file layer knew it (disk full, read-only, access denied), else the message.
std::string FailureCause(const std::exception &error) {
  if (const auto *stream = dynamic_cast<const EStreamError *>(&error); stream && !stream->Cause.empty())
    return stream->Cause;
  return error.what();
}

void ReadData(TDatumValue &item, const TValueNode &value) {
  if (value.Type == TValueType::vaNil) return;
  if (value.Type != TValueType::vaBinary) detail::InvalidPropertyValue();
  TReadOnlyMemoryStream data(value.Str.data(), value.Str.size());
  item.InstallFromStream(data);
}

// The source file as the group file carries it: framed with fg_GroupItemCompress
// (when longer than 1000 bytes), as it is otherwise.
bool WriteData(const TDatumValue &item, TValueNode &value) {
  if (!WritingGroupData) return false;
  TFileStream source(item.GetItemPath(TItemPathKind::SourceFile), platform::fmOpenRead | platform::fmShareDenyNone);
  TMemoryStream data;
  if (item.HasFlag(fg_GroupItemCompress))
    PackStream(source, data);
  else
    data.CopyFrom(source, 0);
  value.Type = TValueType::vaBinary;
  value.Str = std::move(data.Bytes());
  return true;
}

} // namespace

const TClassInfo &TDatumValue::StaticClass() {
  static const TClassInfo info = DeclareClass<TDatumValue, TFileItem>(
      "TDatumValue", {
                         Property("TimeAsText", &TDatumValue::TimeAsText, &TDatumValue::IgnoreText),
                         Property("Time", &TDatumValue::Time),
                         Property("IgnoreUserInstallError", &TDatumValue::IgnoreUserInstallError),
                         CustomProperty<TDatumValue>("Data", ReadData, WriteData),
                     });
  return info;
}

std::string TDatumValue::TimeAsText() const { return Time == 0 ? std::string() : PackedDateTimeToText(Time); }

void TDatumValue::CheckConsistence() {
  TFileItem::CheckConsistence();
  CheckFileExists("TDatumValue.CheckConsistence", GetItemPath(TItemPathKind::SourceFile));
}

void TDatumValue::ReadSourceInfo() { Time = GetFileAge(GetItemPath(TItemPathKind::SourceFile)); }

const char *TDatumValue::TimeRuleReason() const {
  const std::int32_t age = GetFileAge(GetItemPath(TItemPathKind::TargetFile));
  if (age <= 0) return "missing";
  return age < Time ? "older" : nullptr;
}

void TDatumValue::AdjustIsInstall() {
  const char *reason = TimeRuleReason();
  Decide(reason != nullptr, reason ? reason : "up to date");
}

void TDatumValue::Guarded(const std::string &target, const std::function<void()> &step) const {
  try {
    step();
  } catch (const EAbort &) {
    throw;
  } catch (const EPKWareError &) {
    throw; // damaged data on the medium, noticed while unpacking: not a failed copy
  } catch (const EMediumChecksum &) {
    throw;
  } catch (const std::exception &error) {
    if (!IgnoreUserInstallError) throw EViolationError(target, FailureCause(error));
  }
}

void TDatumValue::RefuseExisting(const std::string &target) const {
  if (HasFlag(fg_ErrorIfExists) && FileExists(target))
    throw Exception(Format("TDatumValue.DoUserInstall: File already exists (\"%s\")", target));
}

void TDatumValue::DoUserInstall(int phase) {
  if (phase != 0) return;
  std::unique_ptr<TVirtStream> source = OpenInstallSource();
  const std::string target = GetItemPath(TItemPathKind::TargetFile);
  Guarded(target, [&] {
    RefuseExisting(target);
    ReplaceFile(target, Time, [&](TStream &out) { source->CopyTo(out); });
  });
}

bool TDatumValue::QueueInstall(TCopyQueue &queue, const std::function<void()> &done) {
  if (!queue.Parallel() || !IsLocalPath(GetItemPath(TItemPathKind::InstallSource))) return false;
  const TCopyQueue::TJobPtr job = queue.NewJob();
  // The files of the copy: the source opened here, the new file made by the thread
  // that fills it.
  struct TFiles {
    std::unique_ptr<TStream> Source;
    std::unique_ptr<TReplacement> Out;
  };
  auto files = std::make_shared<TFiles>();
  std::string target;
  try {
    // Its first bytes (framed or not) are read by the copy: here the reading only
    // starts, and a cold disk works on several files at once. The queue reports to
    // the window with its own totals.
    files->Source = OpenStoredSource(nullptr, queue.Progress(job));
    target = GetItemPath(TItemPathKind::TargetFile);
  } catch (...) {
    // A failure here comes after those of the copies queued before.
    queue.Finish();
    throw;
  }
  queue.Add(
      job, DestSize,
      // The rest of the work on a file is the copy's: this thread, which only opens
      // the sources ahead, is then free to take copies itself where it would wait.
      [this, files, target] {
        Guarded(target, [&] {
          RefuseExisting(target);
          files->Out = std::make_unique<TReplacement>(target);
        });
        if (!files->Out) return; // its failure was ignored
        const std::unique_ptr<TVirtStream> source = OpenPacked(std::move(files->Source));
        bool copied = false;
        Guarded(target, [&] {
          source->CopyTo(*files->Out);
          copied = true;
        });
        if (!copied) files->Out.reset(); // its failure was ignored: nothing to commit
      },
      // In its turn, after the files before it; after a failure or a cancel, the file
      // is left unfinished.
      [this, files, target] {
        if (files->Out) Guarded(target, [&] { files->Out->Commit(Time); });
      },
      done);
  return true;
}

void TDatumValue::WriteMemberFile(const std::string &target, TStream &data) const {
  const std::int64_t start = data.Position();
  const bool framed = IsPacked(data);
  data.SetPosition(start);
  ReplaceFile(target, Time, [&](TStream &out) {
    if (HasFlag(fg_GroupItemCompressToUserDisk)) {
      if (framed)
        out.CopyFrom(data, data.Size() - start);
      else
        PackStream(data, out);
    } else if (HasFlag(fg_GroupItemDeompressToUserDisk) && framed) {
      data.SetPosition(start + 4);
      DecompressStream(data, out);
    } else {
      out.CopyFrom(data, data.Size() - start);
    }
  });
}

std::string TDatumValue::MemberTargetPath() const {
  try {
    return GetItemPath(TItemPathKind::TargetFile);
  } catch (const EUnsafePath &error) {
    ShowException(error);
    throw EAbort();
  }
}

void TDatumValue::InstallFromStream(TStream &stream) {
  const std::string target = MemberTargetPath();
  if (HasFlag(fg_ErrorIfExists) && FileExists(target)) {
    platform::ShowMessageBox(
        Format("File \"%s\" on your hard disk already exists. To complete the installation, delete it first!", target),
        ApplicationTitle(), platform::mbOK);
    throw EAbort();
  }
  try {
    WriteMemberFile(target, stream);
  } catch (const EAbort &) {
    throw;
  } catch (const std::exception &error) {
    platform::ShowMessageBox(Format("Cannot Install file \"%s\": %s", target, FailureCause(error)), ApplicationTitle(),
                             platform::mbOK);
    throw EAbort();
  }
}

} // namespace run
