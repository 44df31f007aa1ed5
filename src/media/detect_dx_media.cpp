#include "media/detect_dx_media.h"

#include "media/com_instance.h"

namespace run {

namespace {

// The PCM description both devices are opened with: 16-bit stereo at 22050 Hz.
platform::WaveFormat PcmFormat() {
  constexpr std::uint16_t channels = 2, bits = 16;
  constexpr std::uint32_t rate = 22050;
  return {1, channels, rate, rate * channels * bits / 8, channels * bits / 8, bits, 0};
}

// The text as a zero-terminated buffer of 128 characters holds it.
std::string ErrorText(std::string text) {
  constexpr std::size_t bufferSize = 128;
  if (const std::size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  if (text.size() > bufferSize - 1) text.resize(bufferSize - 1);
  return text;
}

// DirectShow's filter graph, the multimedia stream and a capture graph builder of
// either generation, each tried only when the one before it was created.
bool MediaComponentsPresent() {
  const TComInstance graph("{E436EBB3-524F-11CE-9F53-0020AF0BA770}", "{56A868A9-0AD4-11CE-B03A-0020AF0BA770}");
  if (!graph.Created()) return false;
  const TComInstance stream("{49C47CE5-9BA4-11D0-8212-00C04FC32C45}", "{BEBE595C-9A6F-11D0-8FDE-00C04FD9189D}");
  if (!stream.Created()) return false;
  const TComInstance builder2("{BF87B6E1-8C27-11D0-B3F0-00AA003761C5}", "{93E5A4E0-2D50-11D2-ABFA-00A0C9C6E38D}");
  if (builder2.Created()) return true;
  return TComInstance("{BF87B6E0-8C27-11D0-B3F0-00AA003761C5}", "{BF87B6E0-8C27-11D0-B3F0-00AA003761C5}").Created();
}

} // namespace

TDetectDXMedia::~TDetectDXMedia() { CloseDevices(); }

void TDetectDXMedia::OpenDevices(TDXMediaInfo &info) {
  FFormat = PcmFormat();
  info.InResult = static_cast<std::int32_t>(platform::WaveInOpen(FWaveIn, platform::WaveMapper, FFormat));
  // Opened while the input is still open: a card that cannot do both at once fails here.
  info.OutResult = static_cast<std::int32_t>(platform::WaveOutOpen(FWaveOut, platform::WaveMapper, FFormat));
  info.InErrorText = ErrorText(platform::WaveInErrorText(static_cast<std::uint32_t>(info.InResult)));
  info.OutErrorText = ErrorText(platform::WaveOutErrorText(static_cast<std::uint32_t>(info.OutResult)));
}

void TDetectDXMedia::CloseDevices() {
  if (FWaveIn != 0) platform::WaveInClose(FWaveIn);
  FWaveIn = 0;
  if (FWaveOut != 0) platform::WaveOutClose(FWaveOut);
  FWaveOut = 0;
}

void TDetectDXMedia::DetectMedia(TDXMediaInfo &info) noexcept {
  info.Status = 0;
  try {
    OpenDevices(info);
    CloseDevices();
    if (info.InResult == platform::mmNoDriver || info.OutResult == platform::mmNoDriver) return;
    info.Status = 1;
    if (MediaComponentsPresent()) info.Status = 2;
  } catch (...) {
    // Only memory can run out here; what was found so far stands.
    CloseDevices();
  }
}

bool DirectXMediaMissing() {
  TDXMediaInfo info;
  TDetectDXMedia().DetectMedia(info);
  return info.Status == 1;
}

} // namespace run
