// A temporary prefix with a medium under C:\Medium\ and helpers to put files with
// given dates on it, build item trees in code, and watch the progress window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/config_io.h"
#include "base/file_utils.h"
#include "install/datum_value.h"
#include "install/file_group.h"
#include "install/files_manager.h"
#include "install/register_install.h"
#include "install/setup_callback.h"
#include "platform/temp_prefix.h"
#include "run/builder/install_manager.h"

namespace run::testing {

// A packed file date and time.
constexpr std::int32_t Packed(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
  return static_cast<std::int32_t>(((year - 1980) << 25) | (month << 21) | (day << 16) | (hour << 11) | (minute << 5) |
                                   (second / 2));
}

// Records what the install pass shows and counts.
class TRecordingWindow : public ISetupCallBack {
public:
  void ShowProgressText(const std::string &msg, const std::string &) override { Texts.push_back(msg); }
  TSetupProgressProc GetProgressProc() override {
    return [this](std::int64_t position, std::int64_t, TSetupProgressTotals *totals) {
      Positions.push_back(position);
      if (position == -1)
        totals->DoneBytes += totals->CurrentBytes;
      else if (position >= 0)
        totals->CurrentBytes = position;
      return true;
    };
  }
  TSetupProgressTotals *GetProgressTotals() override { return &Totals; }
  TSetupStepProc GetStepProc() override { return {}; }
  void SetProgressRange(std::int32_t, std::int32_t) override {}
  void DirectXRestartNotice(const std::string &appDescr) override { Restarts.push_back(appDescr); }

  std::vector<std::string> Texts;
  std::vector<std::int64_t> Positions;
  std::vector<std::string> Restarts;
  TSetupProgressTotals Totals;
};

class InstallTest : public TempPrefix {
protected:
  void SetUp() override {
    TempPrefix::SetUp();
    RegisterInstallClasses();
    Manager = std::make_unique<TFilesManager>(nullptr);
    Manager->BasicPrgPath = Medium;
  }
  void TearDown() override {
    Manager.reset();
    TempPrefix::TearDown();
  }

  static void Put(const std::string &path, const std::string &bytes, std::int32_t age = 0) {
    CreateDirPath(path.substr(0, path.rfind('\\') + 1));
    StringToFile(bytes, path);
    if (age) SetFileAge(path, age);
  }
  template <class T> T &Add(const std::string &path, TComponent *owner = nullptr) {
    auto *item = new T(owner ? owner : Manager.get());
    item->Path = path;
    return *item;
  }

  const std::string Medium = OnDisk("C:\\Medium\\");
  const std::string Shared = OnDisk("C:\\windows\\Oru\\");
  std::unique_ptr<TFilesManager> Manager;
};

// A builder that makes the medium from a source tree, and the run that installs it.
class BuilderTest : public InstallTest {
protected:
  void SetUp() override {
    InstallTest::SetUp();
    Builder = std::make_unique<TInstallManager>(nullptr);
    Builder->SourcePrgPath = OnDisk("C:\\Src\\");
    Builder->DestPrgPath = Medium;
    Files = new TFilesManager(Builder.get());
    Group = new TFileGroup(Files);
    Group->Path = "Data\\lessons.grp";
  }

  // A member of the group whose source file holds bytes; path may name the source
  // and the distribution names apart ("src=dist").
  template <class T = TDatumValue> T &Member(const std::string &path, const std::string &bytes, TFileFlags flags = 0) {
    auto *member = new T(Group);
    member->Path = path;
    member->Flags = flags;
    Put(OnDisk("C:\\Src\\") + member->SourceName(), bytes, Packed(2020, 1, 1));
    return *member;
  }

  // Builds the medium and reads its configuration back as the run does.
  void BuildAndLoad() {
    Files->ReadSourceInfoAll();
    Files->ConvertAll();
    Config = ObjectToString(Files);
    TReadOnlyMemoryStream stream(Config.data(), Config.size());
    Manager = TFilesManager::CreateFromStream(stream, Medium + "run.cfg");
  }

  void Install() {
    Manager->PrepareInstall(&Window);
    Manager->RunInstall(&Window);
  }

  std::unique_ptr<TInstallManager> Builder;
  TFilesManager *Files = nullptr;
  TFileGroup *Group = nullptr;
  std::string Config;
  testing::TRecordingWindow Window;
};

} // namespace run::testing
