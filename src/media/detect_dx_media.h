// Whether the machine needs the DirectX Media runtime: a sound driver that works in
// both directions, and the DirectShow and media stream components behind it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sound.h"

namespace run {

struct TDXMediaInfo {
  std::int32_t InResult = 0;  // of opening the wave input
  std::int32_t OutResult = 0; // of opening the wave output while the input is open
  std::string InErrorText;    // the system's texts for the results, at most 127 characters
  std::string OutErrorText;
  // 0 no sound driver; 1 a sound driver without the media components; 2 both present.
  std::uint8_t Status = 0;
};

class TDetectDXMedia {
public:
  TDetectDXMedia() = default;
  ~TDetectDXMedia();
  TDetectDXMedia(const TDetectDXMedia &) = delete;
  TDetectDXMedia &operator=(const TDetectDXMedia &) = delete;

  // Fills info; failures end up in the result codes and Status, never as exceptions.
  void DetectMedia(TDXMediaInfo &info) noexcept;

private:
  void OpenDevices(TDXMediaInfo &info);
  void CloseDevices();

  platform::WaveHandle FWaveIn = 0;
  platform::WaveHandle FWaveOut = 0;
  platform::WaveFormat FFormat{}; // both devices are opened with it
};

// A machine with a sound driver but without the media components (Status 1).
bool DirectXMediaMissing();

} // namespace run
