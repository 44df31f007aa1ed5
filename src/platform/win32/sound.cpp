/*
 * Opens and closes wave input and output devices through the winmm calls with no callback,
 * converting the portable WaveFormat to WAVEFORMATEX and handles to WaveHandle values. Results
 * pass back unchanged as MMRESULT codes, and the error text for a code comes from the system.
 */
#include "platform/sound.h"

#include <windows.h>
#include <mmsystem.h>

#include "platform/win32/wide.h"

namespace run::platform {

namespace {
WAVEFORMATEX Native(const WaveFormat& format) {
  WAVEFORMATEX native{};
  native.wFormatTag = format.FormatTag;
  native.nChannels = format.Channels;
  native.nSamplesPerSec = format.SamplesPerSec;
  native.nAvgBytesPerSec = format.AvgBytesPerSec;
  native.nBlockAlign = format.BlockAlign;
  native.wBitsPerSample = format.BitsPerSample;
  native.cbSize = 0;  // plain PCM: nothing follows the header
  return native;
}
} // namespace

// device may be WaveMapper, which lets the system choose a device that fits the format.
std::uint32_t WaveInOpen(WaveHandle& handle, std::uint32_t device, const WaveFormat& format) {
  HWAVEIN opened = nullptr;
  WAVEFORMATEX native = Native(format);
  const MMRESULT result = ::waveInOpen(&opened, device, &native, 0, 0, CALLBACK_NULL);
  // handle is written on failure too, holding whatever the call left in opened.
  handle = reinterpret_cast<WaveHandle>(opened);
  return result;
}

std::uint32_t WaveOutOpen(WaveHandle& handle, std::uint32_t device, const WaveFormat& format) {
  HWAVEOUT opened = nullptr;
  WAVEFORMATEX native = Native(format);
  const MMRESULT result = ::waveOutOpen(&opened, device, &native, 0, 0, CALLBACK_NULL);
  handle = reinterpret_cast<WaveHandle>(opened);
  return result;
}

std::uint32_t WaveInClose(WaveHandle handle) { return ::waveInClose(reinterpret_cast<HWAVEIN>(handle)); }

std::uint32_t WaveOutClose(WaveHandle handle) { return ::waveOutClose(reinterpret_cast<HWAVEOUT>(handle)); }

std::string WaveInErrorText(std::uint32_t result) {
  // The buffer starts empty, so a code the system cannot describe yields an empty string, not
  // stray characters.
  wchar_t text[MAXERRORLENGTH] = L"";
  ::waveInGetErrorTextW(result, text, MAXERRORLENGTH);
  return win32::Narrow(text);
}

std::string WaveOutErrorText(std::uint32_t result) {
  wchar_t text[MAXERRORLENGTH] = L"";
  ::waveOutGetErrorTextW(result, text, MAXERRORLENGTH);
  return win32::Narrow(text);
}

} // namespace run::platform
