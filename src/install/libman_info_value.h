// A book card installed by merging it into the user's existing card.
#pragma once

#include "install/datum_value.h"

namespace run {

class TLibmanInfoValue : public TDatumValue {
  RUN_CLASS(TLibmanInfoValue)
public:
  using TDatumValue::TDatumValue;

  // The card group is read on every run; each card decides by the time rule.
  void AdjustIsInstall() override { Decide(true, "book card merged"); }
  // Merges the card in the data into the card on the disk, keeping the user's
  // language choice and parameters; data that is not a card lands as a plain file.
  void InstallFromStream(TStream &stream) override;

private:
  void MergeCard(TStream &stream, const std::string &target);
};

} // namespace run
