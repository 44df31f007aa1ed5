// Wave audio devices, shaped after waveInOpen/waveOutOpen, their Close calls and
// their GetErrorText calls. Results are MMRESULT codes.
#pragma once

#include <cstdint>
#include <string>

namespace run::platform {

struct WaveFormat {  // WAVEFORMATEX
  std::uint16_t FormatTag, Channels;
  std::uint32_t SamplesPerSec, AvgBytesPerSec;
  std::uint16_t BlockAlign, BitsPerSample, ExtraSize;
};

using WaveHandle = std::intptr_t;
constexpr std::uint32_t WaveMapper = 0xFFFFFFFF;

enum : std::uint32_t {
  mmNoError = 0,
  mmError = 1,
  mmBadDeviceId = 2,
  mmAllocated = 4,
  mmNoDriver = 6,
  mmBadFormat = 32,
};

std::uint32_t WaveInOpen(WaveHandle& handle, std::uint32_t device, const WaveFormat& format);
std::uint32_t WaveOutOpen(WaveHandle& handle, std::uint32_t device, const WaveFormat& format);
std::uint32_t WaveInClose(WaveHandle handle);
std::uint32_t WaveOutClose(WaveHandle handle);
std::string WaveInErrorText(std::uint32_t result);
std::string WaveOutErrorText(std::uint32_t result);

} // namespace run::platform
