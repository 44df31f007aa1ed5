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

#include "datasrc/http_server.h"
#include "outline/object_outline.h"
#include "outline/sel_inst_node.h"
#include "run/test_medium.h"

namespace run {

struct TOutcome {
  int Exit = -1;
  std::string Out, Err;
};

// A medium built under C:\Medium\ from the items added to Files (sources under
// C:\Src\), and served over HTTP as well.
class MediumFixture : public testing::HttpServer, protected TTestMedium {
protected:
  void SetUp() override {
    HttpServer::SetUp();
    SetUpMedium();
  }

  // Builds the medium under C:\Medium\ and copies it to what the HTTP server serves.
  void Build() {
    WriteConfiguration();
    std::filesystem::copy(DriveC("Medium"), Prefix + "/served", std::filesystem::copy_options::recursive);
  }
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
    AddFileItem(path);
    WriteHost(DriveC("Src/" + path), std::string(size, 'x'));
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

// A medium with optional components: group G (its own g.dat, leaves L1 with a.dat
// and L2 with b.dat) and the single leaf S (s.dat); x.dat belongs to no component.
class EndToEndComponents : public EndToEnd {
protected:
  void SetUp() override {
    EndToEnd::SetUp();
    for (const char *name : {"g.dat", "a.dat", "b.dat", "s.dat", "x.dat"})
      File(name, 10);
    // The book-card group stands in as a plain file of that path.
    File(BookCardGroupPath, 10);
    std::filesystem::create_directories(DriveC("Src/OruMnger/Bookcard"));
    std::filesystem::rename(DriveC(std::string("Src/") + BookCardGroupPath),
                            DriveC("Src/OruMnger/Bookcard/bookcard.grp"));
    Viewer("Lessons\\go.sh", "ENG_A07", "English");
    auto *outline = new TObjectOutline(Files);
    outline->SetName("Components");
    TSelInstNode *group = Component(*outline, outline->RootNode(), "\"CZ=Skupina\",\"EN=Group\"", "g.dat");
    Component(*outline, group, "L1", "a.dat");
    Component(*outline, group, "L2", "b.dat");
    Component(*outline, outline->RootNode(), "S", "s.dat");
    Build();
  }
  static TSelInstNode *Component(TObjectOutline &outline, TOutlineNode *parent, const char *text, const char *file) {
    auto *node = new TSelInstNode(&outline);
    node->Text = text;
    node->FileList.Add(file);
    outline.AddChild(parent, node);
    return node;
  }
  std::vector<std::string> InstalledDats() {
    std::vector<std::string> names;
    for (const char *name : {"g.dat", "a.dat", "b.dat", "s.dat", "x.dat"})
      if (Installed(name)) names.push_back(name);
    return names;
  }
};

} // namespace run
