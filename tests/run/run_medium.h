// A medium built in a temporary prefix and the run program started on it as a
// process, answered through standard input.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/config_io.h"
#include "base/file_utils.h"
#include "datasrc/http_server.h"
#include "install/datum_value.h"
#include "install/files_manager.h"
#include "install/register_install.h"
#include "run/builder/install_manager.h"

namespace run {

struct TOutcome {
  int Exit = -1;
  std::string Out, Err;
};

// A medium built under C:\Medium\ from the items added to Files (sources under
// C:\Src\), and served over HTTP as well.
class MediumFixture : public testing::HttpServer {
protected:
  void SetUp() override {
    HttpServer::SetUp();
    RegisterInstallClasses();
    Builder = std::make_unique<TInstallManager>(nullptr);
    Builder->SourcePrgPath = "C:\\Src\\";
    Builder->DestPrgPath = "C:\\Medium\\";
    Files = new TFilesManager(Builder.get());
    Files->RunData.InstallLang = "EN";
  }

  // Builds the medium under C:\Medium\ and copies it to what the HTTP server serves.
  void Build() {
    Files->ReadSourceInfoAll();
    Files->ConvertAll();
    StringToFile(ObjectToString(Files), "C:\\Medium\\run.cfg");
    std::filesystem::copy(DriveC("Medium"), Prefix + "/served", std::filesystem::copy_options::recursive);
  }

  std::unique_ptr<TInstallManager> Builder;
  TFilesManager *Files = nullptr;
};

class EndToEnd : public MediumFixture {
protected:
  void SetUp() override {
    MediumFixture::SetUp();
    // The course application: writes the command line it was started with.
    WriteHost(DriveC("windows/Oru/Lessons/go.sh"), "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/started.txt\"\n");
    ::chmod(DriveC("windows/Oru/Lessons/go.sh").c_str(), 0755);
  }

  void File(const std::string &path, std::size_t size) {
    auto *item = new TDatumValue(Files);
    item->Path = path;
    item->Flags = 1u << fg_SingleNotCompress; // DestSize is then the size itself
    WriteHost(DriveC("Src/" + path), std::string(size, 'x'));
  }
  void Viewer(const std::string &exe, const std::string &dataName, const std::string &descr) {
    auto &viewer = static_cast<TViewerItem &>(*Files->Viewers.Add());
    viewer.Exe = exe;
    viewer.DataName = dataName;
    viewer.Descr = descr;
  }

  TOutcome Run(const std::string &arguments, const std::string &answers = "",
               const std::string &program = RUN_BINARY_DIR "/run") {
    WriteHost(Prefix + "/answers", answers);
    const std::string command =
        program + " " + arguments + " <" + Prefix + "/answers >" + Prefix + "/out 2>" + Prefix + "/err";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadHost(Prefix + "/out"), ReadHost(Prefix + "/err")};
  }

  // The arguments the application was started with, waiting a little for it.
  std::string Started() {
    const std::string file = DriveC("windows/Oru/Lessons/started.txt");
    for (int i = 0; i < 150 && !std::filesystem::exists(file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return ReadHost(file);
  }
  bool Installed(const std::string &name) { return std::filesystem::exists(DriveC("windows/Oru/" + name)); }
};

} // namespace run
