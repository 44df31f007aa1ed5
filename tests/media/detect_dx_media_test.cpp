// POSIX backend only: the sound devices and COM classes are the prefix's stand-in files.
// Detection of the sound driver and the media components over the prefix's sound
// devices (run/sound) and COM class table (run/com-classes).
#include "media/detect_dx_media.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sound.h"
#include "platform/temp_prefix.h"

namespace run {
namespace {

// Class table lines: each class with the interface the detection asks it for.
const std::string FilterGraph = "{E436EBB3-524F-11CE-9F53-0020AF0BA770} {56A868A9-0AD4-11CE-B03A-0020AF0BA770}\n";
const std::string MediaStream = "{49C47CE5-9BA4-11D0-8212-00C04FC32C45} {BEBE595C-9A6F-11D0-8FDE-00C04FD9189D}\n";
const std::string CaptureBuilder2 = "{BF87B6E1-8C27-11D0-B3F0-00AA003761C5} {93E5A4E0-2D50-11D2-ABFA-00A0C9C6E38D}\n";
const std::string CaptureBuilder1 = "{BF87B6E0-8C27-11D0-B3F0-00AA003761C5} {BF87B6E0-8C27-11D0-B3F0-00AA003761C5}\n";
const std::string DirectShow = FilterGraph + MediaStream;

const std::string NoDriverText = "There is no driver installed on your system.";
const std::string DoneText = "The specified command was carried out.";
const std::string BusyText = "The specified device is already in use. Wait until it is free, and then try again.";
// Windows' text for an unsupported format is 128 characters; the buffer keeps 127.
const std::string BadFormatText = "The specified format is not supported or cannot be translated. Use the "
                                  "Capabilities function to determine the supported formats";

struct TCase {
  const char *Name;
  const char *Sound; // nullptr: no sound file
  std::string Classes;
  std::int32_t InResult, OutResult;
  std::string InText, OutText;
  int Status;
};

class DetectMedia : public testing::TempPrefix, public ::testing::WithParamInterface<TCase> {};

TEST_P(DetectMedia, StatusFollowsTheDriverAndTheCreationChain) {
  const TCase &c = GetParam();
  if (c.Sound) WriteHost(Prefix + "/run/sound", c.Sound);
  WriteHost(Prefix + "/run/com-classes", "# media components\n" + c.Classes);
  TDXMediaInfo info;
  TDetectDXMedia().DetectMedia(info);
  EXPECT_EQ(info.InResult, c.InResult);
  EXPECT_EQ(info.OutResult, c.OutResult);
  EXPECT_EQ(info.InErrorText, c.InText);
  EXPECT_EQ(info.OutErrorText, c.OutText);
  EXPECT_EQ(info.Status, c.Status);
  EXPECT_EQ(DirectXMediaMissing(), c.Status == 1);

  // Both devices were closed: a half-duplex card plays again afterwards.
  platform::WaveHandle out = 0;
  if (c.OutResult == platform::mmAllocated) {
    EXPECT_EQ(platform::WaveOutOpen(out, platform::WaveMapper, {1, 2, 22050, 88200, 4, 16, 0}), platform::mmNoError);
    platform::WaveOutClose(out);
  }
}

const std::string All = DirectShow + CaptureBuilder2 + CaptureBuilder1;

INSTANTIATE_TEST_SUITE_P(
    Machines, DetectMedia,
    ::testing::Values(
        TCase{"NoSoundFile", nullptr, All, 6, 6, NoDriverText, NoDriverText, 0},
        TCase{"NoDriver", "none\n", All, 6, 6, NoDriverText, NoDriverText, 0},
        TCase{"DuplexWithoutComponents", "duplex\n", "", 0, 0, DoneText, DoneText, 1},
        TCase{"DuplexWithEverything", "duplex\n", All, 0, 0, DoneText, DoneText, 2},
        // Input and output not together: the output's failure does not stop the COM checks.
        TCase{"HalfDuplexWithEverything", "half-duplex\n", All, 0, 4, DoneText, BusyText, 2},
        TCase{"HalfDuplexWithoutComponents", "half-duplex\n", DirectShow, 0, 4, DoneText, BusyText, 1},
        TCase{"FormatRefusedStillChecksComponents", "8-bit\n", All, 32, 32, BadFormatText, BadFormatText, 2},
        TCase{"DirectShowWithoutCaptureBuilders", "duplex\n", DirectShow, 0, 0, DoneText, DoneText, 1},
        TCase{"FirstGenerationBuilderOnly", "duplex\n", DirectShow + CaptureBuilder1, 0, 0, DoneText, DoneText, 2},
        TCase{"SecondGenerationBuilderOnly", "duplex\n", DirectShow + CaptureBuilder2, 0, 0, DoneText, DoneText, 2},
        TCase{"BuildersWithoutFilterGraph", "duplex\n", MediaStream + CaptureBuilder2 + CaptureBuilder1, 0, 0, DoneText,
              DoneText, 1},
        TCase{"BuildersWithoutMediaStream", "duplex\n", FilterGraph + CaptureBuilder2, 0, 0, DoneText, DoneText, 1},
        // A class that lacks the interface asked for counts as missing.
        TCase{"FilterGraphWithoutItsInterface", "duplex\n",
              "{E436EBB3-524F-11CE-9F53-0020AF0BA770}\n" + MediaStream + CaptureBuilder2, 0, 0, DoneText, DoneText, 1}),
    [](const ::testing::TestParamInfo<TCase> &info) { return std::string(info.param.Name); });

} // namespace
} // namespace run
