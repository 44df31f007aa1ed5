// The sound devices are the file <prefix>/run/sound, whose first word says what the
// machine has: "duplex" (input and output open together), "half-duplex" (output
// fails with mmAllocated while the input is open), "8-bit" (duplex, but formats of
// other sample sizes fail with mmBadFormat) or "none"; a missing file is a machine
// without a sound driver. Only PCM formats are accepted. The error texts are those
// Windows gives for the codes.
#include "platform/sound.h"

#include <fstream>

#include "platform/posix/prefix.h"

namespace run::platform {

namespace {

enum class Devices { None, HalfDuplex, Duplex, EightBit };

Devices Installed() {
  std::ifstream in(posix::RunDir("") + "/sound", std::ios::binary);
  std::string word;
  in >> word;
  if (word == "duplex") return Devices::Duplex;
  if (word == "half-duplex") return Devices::HalfDuplex;
  if (word == "8-bit") return Devices::EightBit;
  return Devices::None;
}

int gInputsOpen = 0;
WaveHandle gNext = 0x100;

std::uint32_t Open(WaveHandle& handle, std::uint32_t device, const WaveFormat& format, bool output) {
  handle = 0;
  const Devices devices = Installed();
  if (devices == Devices::None) return mmNoDriver;
  if (device != WaveMapper && device != 0) return mmBadDeviceId;
  if (format.FormatTag != 1 || (devices == Devices::EightBit && format.BitsPerSample != 8)) return mmBadFormat;
  if (output && devices == Devices::HalfDuplex && gInputsOpen > 0) return mmAllocated;
  if (!output) ++gInputsOpen;
  handle = gNext++;
  return mmNoError;
}

std::string ErrorText(std::uint32_t result) {
  switch (result) {
    case mmNoError: return "The specified command was carried out.";
    case mmBadDeviceId: return "A device ID has been used that is out of range for your system.";
    case mmAllocated: return "The specified device is already in use. Wait until it is free, and then try again.";
    case mmNoDriver: return "There is no driver installed on your system.";
    case mmBadFormat:
      return "The specified format is not supported or cannot be translated. Use the Capabilities function to "
             "determine the supported formats.";
    default: return "Undefined external error.";
  }
}

} // namespace

std::uint32_t WaveInOpen(WaveHandle& handle, std::uint32_t device, const WaveFormat& format) {
  return Open(handle, device, format, false);
}

std::uint32_t WaveOutOpen(WaveHandle& handle, std::uint32_t device, const WaveFormat& format) {
  return Open(handle, device, format, true);
}

std::uint32_t WaveInClose(WaveHandle handle) {
  if (handle == 0) return mmError;
  if (gInputsOpen > 0) --gInputsOpen;
  return mmNoError;
}

std::uint32_t WaveOutClose(WaveHandle handle) { return handle == 0 ? mmError : mmNoError; }

std::string WaveInErrorText(std::uint32_t result) { return ErrorText(result); }

std::string WaveOutErrorText(std::uint32_t result) { return ErrorText(result); }

} // namespace run::platform
