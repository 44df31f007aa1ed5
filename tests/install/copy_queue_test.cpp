// The install pass with its copies on a second thread: to the window and to the disk
// it must look as if the files were copied one after the other.
#include "install/copy_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/exception.h"
#include "base/file_utils.h"
#include "base/format.h"
#include "install/datum_value.h"
#include "install_fixture.h"

namespace run {
namespace {

using testing::Packed;

constexpr int Count = 100;
constexpr int Slow = 7;

class CopyQueue : public testing::BuilderTest {
protected:
  // Count single files of various sizes below Data\ (plain, every fifth framed, one
  // over the copy step of 1 MiB), and a framed group of two between them.
  void SetUp() override {
    BuilderTest::SetUp();
    delete Group;
    for (int i = 0; i < Count; ++i) {
      std::string bytes(static_cast<std::size_t>(i == Slow ? 4 << 20 : 1 + i * 997 % 20000), '\0');
      for (std::size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<char>('a' + (b * 7 + i) % 26);
      Contents.push_back(bytes);
      Put(OnDisk("C:\\Src\\") + Name(i), bytes, Packed(2020, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 30 * 2));
      auto *item = new TDatumValue(Files);
      item->Path = Name(i);
      if (i % 5 != 3 && i != Slow) item->Flags = 1u << fg_SingleNotCompress;
      if (i == 40) {
        Group = new TFileGroup(Files);
        Group->Path = "Group\\g.grp";
        Member("Group\\g1.txt", std::string(3000, '1'));
        Member("Group\\g2.txt", std::string(3000, '2'));
      }
    }
    BuildAndLoad();
  }

  static std::string Name(int i) { return Format("Data\\f%03d.txt", i); }
  static std::string HostName(int i) { return Format("Data/f%03d.txt", i); }

  // The files below Data\ on the disk, by name.
  std::vector<std::string> Installed() const {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(DriveC("windows/Oru/Data")))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  void ExpectInstalled(int i) const {
    EXPECT_EQ(FileToString(Shared + Name(i)), Contents[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(GetFileAge(Shared + Name(i)), static_cast<TDatumValue *>(Manager->FindItem(Name(i)))->Time) << i;
  }

  std::vector<std::string> Contents;
};

TEST_F(CopyQueue, EveryFileWholeAndDatedWithItsProgressInOrder) {
  Install();
  for (int i = 0; i < Count; ++i)
    ExpectInstalled(i);
  EXPECT_EQ(FileToString(Shared + "Group\\g2.txt"), std::string(3000, '2'));
  // Each file's start (-1) follows the last report of the one before: a plain
  // file's whole size, no more than that for framed data (the system copies plain
  // files in steps that each report). The bar counts every file once, in order.
  std::vector<std::int64_t> lasts;
  for (std::size_t p = 1; p < Window.Positions.size(); ++p)
    if (Window.Positions[p] == -1 || Window.Positions[p] == -2) lasts.push_back(Window.Positions[p - 1]);
  const std::vector<TComponent *> items = Manager->ComponentList();
  ASSERT_EQ(lasts.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto *item = static_cast<const TFileItem *>(items[i]);
    if (item->HasFlag(fg_SingleNotCompress))
      EXPECT_EQ(lasts[i], item->DestSize) << item->Path;
    else
      EXPECT_LE(lasts[i], item->DestSize) << item->Path;
  }
}

TEST_F(CopyQueue, AFailureStopsTheCopiesAfterItAndARetryFinishes) {
  const int failing = Slow; // while it is copied, the next ones are too
  CreateDirPath(Shared + Name(failing) + "\\"); // a folder where the file goes
  try {
    Install();
    FAIL() << "the install went through";
  } catch (const EViolationError &error) {
    EXPECT_EQ(error.Target, Shared + Name(failing));
  }
  std::vector<std::string> expected;
  for (int i = 0; i <= failing; ++i)
    expected.push_back(Format("f%03d.txt", i));
  EXPECT_EQ(Installed(), expected); // nothing after it, no temporary file
  for (int i = 0; i < failing; ++i)
    ExpectInstalled(i);
  // The window heard of every file up to the failing one.
  EXPECT_EQ(std::count(Window.Positions.begin(), Window.Positions.end(), -1), failing + 1);

  std::filesystem::remove(DriveC("windows/Oru/" + HostName(failing)));
  Install();
  for (int i = 0; i < Count; ++i)
    ExpectInstalled(i);
}

// The check of a file that must not be overwritten runs with its copy, on either
// thread: the file stays the user's, and nothing after it is installed.
TEST_F(CopyQueue, AFileThatMustNotBeOverwrittenStopsTheCopiesAfterIt) {
  const int kept = 20;
  Put(Shared + Name(kept), "mine", Packed(2000, 1, 1)); // older than the medium's
  static_cast<TFileItem *>(Manager->FindItem(Name(kept)))->Flags |= 1u << fg_ErrorIfExists;
  try {
    Install();
    FAIL() << "the install went through";
  } catch (const EViolationError &error) {
    EXPECT_EQ(error.Target, Shared + Name(kept));
  }
  EXPECT_EQ(FileToString(Shared + Name(kept)), "mine");
  std::vector<std::string> expected;
  for (int i = 0; i <= kept; ++i)
    expected.push_back(Format("f%03d.txt", i));
  EXPECT_EQ(Installed(), expected);
  for (int i = 0; i < kept; ++i)
    ExpectInstalled(i);
}

// A window that cancels when the given file starts.
class TCancellingWindow : public testing::TRecordingWindow {
public:
  explicit TCancellingWindow(int at) : At(at) {}
  TSetupProgressProc GetProgressProc() override {
    return [this, record = TRecordingWindow::GetProgressProc()](std::int64_t position, std::int64_t size,
                                                               TSetupProgressTotals *totals) {
      if (position == -1 && ++Started == At) throw EAbort();
      return record(position, size, totals);
    };
  }
  const int At;
  int Started = 0;
};

TEST_F(CopyQueue, ACancelStartsNoFurtherCopyAndLeavesEveryFileWhole) {
  TCancellingWindow window(10);
  Manager->PrepareInstall(&window);
  EXPECT_THROW(Manager->RunInstall(&window), EAbort);
  // Copies under way when the cancel came may have ended; none begun after it, and
  // none is left half-written or under a temporary name.
  const std::vector<std::string> names = Installed();
  EXPECT_GE(names.size(), 9u);
  EXPECT_LT(names.size(), static_cast<std::size_t>(Count));
  for (std::size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ(names[i], Format("f%03d.txt", static_cast<int>(i)));
    ExpectInstalled(static_cast<int>(i));
  }
  Install();
  for (int i = 0; i < Count; ++i)
    ExpectInstalled(i);
}

} // namespace
} // namespace run
