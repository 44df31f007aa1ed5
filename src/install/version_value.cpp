/*
 * Declares the streamed properties of the two version classes and handles file versions packed as
 * two 32-bit halves, Ver2 high and Ver1 low. ReadSourceInfo fills the halves from the source file.
 * AdjustIsInstall compares them with the target on disk before falling back to the time rule.
 * DoUserInstall registers the installed file in phase 1.
 */
#include "install/version_value.h"

#include "base/file_exists.h"
#include "base/format.h"
#include "base/properties.h"
#include "base/version_utils.h"
#include "platform/process.h"

namespace run {

const TClassInfo &TVersionValue::StaticClass() {
  // Version is streamed out as text, but IgnoreText drops it on reading, so Ver1 and Ver2 carry
  // the value.
  static const TClassInfo info = DeclareClass<TVersionValue, TDatumValue>(
      "TVersionValue", {
                           Property("Version", &TVersionValue::Version, &TVersionValue::IgnoreText),
                           Property("Ver1", &TVersionValue::Ver1),
                           Property("Ver2", &TVersionValue::Ver2),
                           Property("RegisterDLL", &TVersionValue::RegisterDLL),
                       });
  return info;
}

const TClassInfo &TRegistrationValue::StaticClass() {
  static const TClassInfo info = DeclareClass<TRegistrationValue, TVersionValue>("TRegistrationValue", {});
  return info;
}

std::uint64_t TVersionValue::StoredVersion() const {
  // Each half goes through uint32 first, so a negative Ver1 is not sign-extended into the high
  // half; Ver2 0x00010002 and Ver1 0x00030004 give 0x0001000200030004.
  return (std::uint64_t{static_cast<std::uint32_t>(Ver2)} << 32) | static_cast<std::uint32_t>(Ver1);
}

std::string TVersionValue::Version() const {
  if (Ver1 == 0 && Ver2 == 0) return {};
  const auto high = static_cast<std::uint32_t>(Ver2), low = static_cast<std::uint32_t>(Ver1);
  return Format("%d.%d.%d.%d", high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF);
}

void TVersionValue::CheckConsistence() {
  TDatumValue::CheckConsistence();
  GetFileVersion(GetItemPath(TItemPathKind::SourceFile));
}

void TVersionValue::ReadSourceInfo() {
  TDatumValue::ReadSourceInfo();
  const std::uint64_t version = GetFileVersion(GetItemPath(TItemPathKind::SourceFile));
  Ver2 = static_cast<std::int32_t>(version >> 32);
  Ver1 = static_cast<std::int32_t>(version & 0xFFFFFFFF);
}

void TVersionValue::AdjustIsInstall() {
  const std::string target = GetItemPath(TItemPathKind::TargetFile);
  if (!FileExists(target)) return Decide(true, "missing");
  // Compared as signed 64-bit values, as the versions have always been.
  const auto onDisk = static_cast<std::int64_t>(GetFileVersion(target));
  const auto stored = static_cast<std::int64_t>(StoredVersion());
  // Because the comparison is signed, a major of 0x8000 or more makes the value negative, so it
  // counts as lower than 1.0.0.0.
  if (stored != onDisk) return Decide(stored > onDisk, stored > onDisk ? "version lower" : "version higher");
  TDatumValue::AdjustIsInstall();
}

void TVersionValue::DoUserInstall(int phase) {
  if (phase != 1) return TDatumValue::DoUserInstall(phase);
  if (!RegisterDLL) return;
  const std::string failure = RegisterDllServer(GetItemPath(TItemPathKind::TargetFile));
  // An empty text means the registration succeeded.
  if (!failure.empty()) throw Exception(failure);
}

void TRegistrationValue::DoUserInstall(int phase) {
  // Runs regardless of RegisterDLL; other phases go on through TVersionValue to TDatumValue.
  if (phase != 1) return TVersionValue::DoUserInstall(phase);
  // Neither the exit code nor a failed start is reported.
  platform::RunAndWait(GetItemPath(TItemPathKind::TargetFile), "-regserver", nullptr);
}

} // namespace run
