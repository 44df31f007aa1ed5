// Files compared by their version number, optionally registered as COM servers.
#pragma once

#include <cstdint>
#include <string>

#include "install/datum_value.h"

namespace run {

class TVersionValue : public TDatumValue {
  RUN_CLASS(TVersionValue)
public:
  using TDatumValue::TDatumValue;

  std::int32_t Ver1 = 0; // release (high 16 bits) and build
  std::int32_t Ver2 = 0; // major (high 16 bits) and minor
  bool RegisterDLL = false;

  // "major.minor.release.build"; empty when Ver1 and Ver2 are 0. Ignored when read.
  std::string Version() const;
  std::uint64_t StoredVersion() const;

  void CheckConsistence() override;
  void ReadSourceInfo() override;
  // The version rule, then the time rule for equal versions.
  void AdjustIsInstall() override;
  // Phase 1 registers the installed file as an in-process server when RegisterDLL.
  void DoUserInstall(int phase) override;
  bool Registers() const override { return RegisterDLL; }
};

// An executable COM server, registered by running it with "-regserver".
class TRegistrationValue : public TVersionValue {
  RUN_CLASS(TRegistrationValue)
public:
  using TVersionValue::TVersionValue;
  void DoUserInstall(int phase) override;
  bool Registers() const override { return true; }
};

} // namespace run
