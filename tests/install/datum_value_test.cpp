/*
 * Tests for single-file items: how TDatumValue decides by date and TVersionValue by the version in
 * a PE image whether to install, how both are written to and read from text, and how a copy from
 * Medium to Shared behaves on success and on failure. Each test adds an item through the fixture's
 * Add, places files with Put, then calls AdjustIsInstall or DoUserInstall and checks IsInstall,
 * the target's contents and date, or the message thrown. Items made inside a loop are deleted at
 * the end of each pass, so every case starts with only its own item.
 */
#include "install/datum_value.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "base/config_io.h"
#include "base/exception.h"
#include "base/file_utils.h"
#include "compress/packed_stream.h"
#include "compress/stream_codec.h"
#include "install/version_value.h"
#include "install_fixture.h"
#include "message_of.h"
#include "platform/error.h"
#include "platform/pe_image.h"

namespace run {
namespace {

using testing::InstallTest;
using testing::MessageOf;
using testing::Packed;

using DatumValue = InstallTest;

// The medium's date for most cases; the tables add or subtract one unit from it to make a target
// just older or just newer.
constexpr std::int32_t Stamp = Packed(2001, 3, 15, 10, 20, 30);

TEST_F(DatumValue, TimeRuleComparesTheTargetsDate) {
  const struct {
    const char *Case;
    bool TargetExists;
    std::int32_t TargetAge;
    std::int32_t Time;
    bool Install;
  } cases[] = {
      {"same date", true, Stamp, Stamp, false},    {"one unit older", true, Stamp - 1, Stamp, true},
      {"newer", true, Stamp + 1, Stamp, false},    {"missing", false, 0, Stamp, true},
      {"no time, present", true, Stamp, 0, false}, {"no time, missing", false, 0, 0, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Case);
    auto &item = Add<TDatumValue>("Data\\a.txt");
    item.Time = c.Time;
    if (c.TargetExists) Put(Shared + "Data\\a.txt", "old", c.TargetAge);
    // Per the table, a target of the same date or newer is kept, and a Time of 0 installs only
    // when the target is missing.
    item.AdjustIsInstall();
    EXPECT_EQ(item.IsInstall, c.Install);
    // Clears Shared so that a later "missing" case really finds no target.
    DeleteDirTree(Shared);
    delete &item;
  }
}

TEST_F(DatumValue, TextsForPeopleAreWrittenAndIgnoredWhenRead) {
  TVersionValue item(nullptr);
  item.Path = "v.dll";
  item.Time = 711938703;
  item.Ver2 = 327681;
  item.Ver1 = 131106;
  EXPECT_EQ(item.TimeAsText(), "15/03/2001 10:20:30");
  EXPECT_EQ(item.Version(), "5.1.2.34");
  const std::string text = ObjectToString(&item);
  // Time, Ver1 and Ver2 are written as numbers, each with a readable TimeAsText or Version beside
  // it.
  EXPECT_EQ(text, "object TVersionValue\r\n"
                  "  Path = 'v.dll'\r\n"
                  "  TimeAsText = '15/03/2001 10:20:30'\r\n"
                  "  Time = 711938703\r\n"
                  "  Version = '5.1.2.34'\r\n"
                  "  Ver1 = 131106\r\n"
                  "  Ver2 = 327681\r\n"
                  "end\r\n");
  // The readable texts are ignored when read back: Time and Ver2 stay 0 although texts for them
  // are given, and only the numeric Ver1 is taken.
  std::unique_ptr<TComponent> read(
      StringToObject("object TVersionValue TimeAsText = '01/01/1999 00:00:00' Version = '9.9.9.9' Ver1 = 1 end"));
  auto &value = dynamic_cast<TVersionValue &>(*read);
  EXPECT_EQ(value.Time, 0);
  EXPECT_EQ(value.Ver1, 1);
  EXPECT_EQ(value.Ver2, 0);
  // An item with no Time gives an empty text rather than a date.
  TDatumValue none(nullptr);
  EXPECT_EQ(none.TimeAsText(), "");
}

// The version found in the target's version block decides first, and the date counts only when the
// versions are equal.
TEST_F(DatumValue, VersionRuleKeepsANewerFileWhateverItsDate) {
  const struct {
    const char *Case;
    std::uint16_t Release, Build; // of the file on the disk, 5.1.x.y
    std::int32_t TargetAge;
    bool Install;
  } cases[] = {
      {"newer on disk, older date", 2, 40, Stamp - 100, false},
      {"same version, older date", 2, 34, Stamp - 1, true},
      {"same version, same date", 2, 34, Stamp, false},
      {"older on disk, newer date", 1, 99, Stamp + 100, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Case);
    auto &item = Add<TVersionValue>("v.dll");
    item.Time = Stamp;
    // Ver2 holds 5 and 1 in its upper and lower 16 bits and Ver1 holds 2 and 34, so the medium's
    // file is 5.1.2.34. Release 2 with build 40 is newer and is kept; release 1 with build 99 is
    // older and is replaced despite its newer date.
    item.Ver2 = (5 << 16) | 1;
    item.Ver1 = (2 << 16) | 34;
    Put(Shared + "v.dll", testing::PeImage(false, testing::VersionBlock(5, 1, c.Release, c.Build)), c.TargetAge);
    item.AdjustIsInstall();
    EXPECT_EQ(item.IsInstall, c.Install);
    delete &item;
  }
  // With no target there is no version to compare, so the file installs.
  auto &missing = Add<TVersionValue>("none.dll");
  missing.AdjustIsInstall();
  EXPECT_TRUE(missing.IsInstall);
}

TEST_F(DatumValue, CopiesTheUnpackedSourceAndDatesTheTarget) {
  const std::string bytes(5000, 'x');
  Put(Medium + "Data\\big.txt", bytes);
  // The packed form is written under another name; the item names that framed file, and the test
  // expects the unpacked bytes on the disk.
  PackFile(Medium + "Data\\big.txt", Medium + "Data\\packed.txt");
  auto &item = Add<TDatumValue>("Data\\packed.txt");
  item.Time = Stamp;
  testing::TRecordingWindow window;
  Manager->Window = &window;
  item.DoUserInstall(0);
  EXPECT_EQ(FileToString(Shared + "Data\\packed.txt"), bytes);
  EXPECT_EQ(GetFileAge(Shared + "Data\\packed.txt"), Stamp);
  ASSERT_FALSE(window.Positions.empty());
  EXPECT_EQ(window.Positions.front(), -1); // the start of a file finishes the one before
  // Phases 1 and 2 carry no expectations here; any exception they threw would fail the test.
  item.DoUserInstall(1);
  item.DoUserInstall(2);
}

// The user sees the target and why it failed; the old file stays whole and no
// temporary file is left beside it.
TEST_F(DatumValue, AFailedCopyNamesTheTargetAndTheCauseAndLeavesTheOldFileWhole) {
  const struct {
    const char *Case;
    std::function<bool()> Arrange; // false: this host cannot arrange the case
    std::string Cause;
  } cases[] = {
      {"read-only target", [&] { return SetReadOnly(DriveC("windows/Oru/a.txt"), true); }, ReadOnlyText()},
      {"disk full", [] { return LimitDiskSpace(4); }, "There is not enough space on the disk."},
  };
  // Counts the cases this host could set up; the skip at the end applies only when none could.
  int arranged = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Case);
    Put(Medium + "a.txt", "new content");
    Put(Shared + "a.txt", "old content", Stamp);
    if (!c.Arrange()) continue;
    ++arranged;
    auto &item = Add<TDatumValue>("a.txt");
    item.Time = Stamp + 10;
    // The message is the target path, a colon, then the system's text for the cause.
    EXPECT_EQ(MessageOf([&] { item.DoUserInstall(0); }), Shared + "a.txt: " + c.Cause);
    EXPECT_EQ(FileToString(Shared + "a.txt"), "old content");
    // Oru holds only a.txt, so no temporary file was left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(DriveC("windows/Oru")), {}), 1); // no temporary

    // With IgnoreUserInstallError the same copy failure is dropped and the old file stays.
    item.IgnoreUserInstallError = true;
    item.DoUserInstall(0); // dropped, the pass goes on
    EXPECT_EQ(FileToString(Shared + "a.txt"), "old content");
    // Undoes both setups after every case, so the next case and later tests see a writable file
    // and a disk without a limit.
    LimitDiskSpace(-1);
    SetReadOnly(DriveC("windows/Oru/a.txt"), false);
    delete &item;
  }
  // Wine, run by root, writes read-only files, and Windows has no seam for a full disk.
  if (arranged == 0) GTEST_SKIP() << "this host can arrange none of the failures";
}

// A folder where the file should go is reported with the access-denied text, and the exception's
// Target is that path.
TEST_F(DatumValue, ACopyOntoAFolderSaysAccessIsDenied) {
  Put(Medium + "a.txt", "new content");
  CreateDirPath(Shared + "a.txt\\");
  auto &item = Add<TDatumValue>("a.txt");
  try {
    item.DoUserInstall(0);
    FAIL();
  } catch (const EViolationError &e) {
    EXPECT_EQ(e.Message, Shared + "a.txt: " + ErrorText(platform::errAccessDenied));
    EXPECT_EQ(e.Target, Shared + "a.txt");
  }
}

TEST_F(DatumValue, DamagedFramedDataIsReportedAsSuchAndLeavesTheOldFileWhole) {
  std::string bytes(50000, 'x');
  std::mt19937 random(5);
  // A fixed seed keeps the data the same on every run; the packed file is then cut to its first
  // 1500 bytes.
  for (char &c : bytes) c = static_cast<char>(random() % 16);
  Put(Medium + "plain.txt", bytes);
  PackFile(Medium + "plain.txt", Medium + "a.txt");
  Put(Medium + "a.txt", FileToString(Medium + "a.txt").substr(0, 1500)); // cut
  Put(Shared + "a.txt", "old content", Stamp);
  auto &item = Add<TDatumValue>("a.txt");
  item.Time = Stamp + 10;
  // A decoding error is not a copy failure, so it is raised even with IgnoreUserInstallError set.
  item.IgnoreUserInstallError = true; // a copy failure would be dropped; this is not one
  try {
    item.DoUserInstall(0);
    FAIL();
  } catch (const EPKWareError &e) {
    EXPECT_EQ(e.Message, "PKWareError \"ABORT\"");
  }
  EXPECT_EQ(FileToString(Shared + "a.txt"), "old content");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(DriveC("windows/Oru")), {}), 1); // no temporary
}

// With fg_ErrorIfExists, an existing target makes the copy throw, and the user's file is left
// unchanged.
TEST_F(DatumValue, ErrorIfExistsIsACopyFailure) {
  Put(Medium + "a.txt", "new");
  Put(Shared + "a.txt", "mine");
  auto &item = Add<TDatumValue>("a.txt");
  item.Flags = 1u << fg_ErrorIfExists;
  EXPECT_THROW(item.DoUserInstall(0), EViolationError);
  EXPECT_EQ(FileToString(Shared + "a.txt"), "mine");
}

TEST_F(DatumValue, AMissingSourceIsNotACopyFailure) {
  auto &item = Add<TDatumValue>("none.txt");
  item.IgnoreUserInstallError = true;
  // The EViolationError handler comes first, so a copy failure is caught there and fails the test;
  // any other Exception passes. With no throw at all, FAIL is reached.
  try {
    item.DoUserInstall(0);
    FAIL();
  } catch (const EViolationError &) {
    FAIL() << "a missing source is the file layer's error";
  } catch (const Exception &) {
  }
}

} // namespace
} // namespace run
