// Runs of the run program that overlap or are killed, on one installation: every
// installed file is always whole, nothing temporary stays, and memory stays bounded
// while a large framed file is installed.
//   RUN_TEST_ROUNDS  rounds of two runs at once, per medium (default 4)
//   RUN_TEST_KILLS   killed runs, per medium (default 6)
//   RUN_TEST_FRAMED_MB  unpacked size of the large framed file (default 48)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utime.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>

#include "base/config_io.h"
#include "base/file_utils.h"
#include "compress/packed_stream.h"
#include "compress/stream_codec.h"
#include "datasrc/http_server.h"
#include "install/datum_value.h"
#include "install/files_manager.h"
#include "install/register_install.h"
#include "run/builder/install_manager.h"
#include "run/run_medium.h"

extern char **environ;

namespace run {
namespace {

int EnvNumber(const char *name, int fallback) {
  const char *value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

// Bytes of file number i: its own pattern, so a mix-up of two files shows.
std::string Content(int i, std::size_t size) {
  std::string bytes(size, '\0');
  std::mt19937 random(static_cast<unsigned>(i));
  for (std::size_t at = 0; at < size; ++at)
    bytes[at] = static_cast<char>("abcdefgh"[random() % 8]);
  return bytes;
}

class RunsOnOneInstallation : public MediumFixture {
protected:
  // count files of size bytes each, every third one framed on the medium.
  void Medium(int count, std::size_t size) {
    for (int i = 0; i < count; ++i) {
      auto *item = new TDatumValue(Files);
      item->Path = "Data\\f" + std::to_string(i) + ".dat";
      if (i % 3 != 0) item->Flags = 1u << fg_SingleNotCompress;
      Expected[item->Path] = Content(i, size);
      WriteHost(DriveC("Src/Data/f" + std::to_string(i) + ".dat"), Expected[item->Path]);
    }
    Build();
  }

  std::string Config(bool web, bool slow = false) const {
    return web ? Url(slow ? "/slowfiles/run.cfg" : "/files/run.cfg") : "C:\\Medium\\run.cfg";
  }

  // Starts run on config, its output going to <prefix>/<name>.out.
  pid_t Start(const std::string &config, const std::string &name) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string out = Prefix + "/" + name + ".out";
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::string program = RUN_BINARY_DIR "/run", argument = config;
    char *argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // Without a process, a later kill(0, ...) would stop the test program itself.
    if (failed || pid <= 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(failed));
    return pid;
  }
  // Waits for the run; its peak resident memory in KiB where asked.
  void Finish(pid_t pid, long *peakKiB = nullptr) {
    int status = 0;
    rusage usage{};
    ASSERT_EQ(::wait4(pid, &status, 0, &usage), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    if (peakKiB) *peakKiB = usage.ru_maxrss;
  }
  void Kill(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  std::string Output(const std::string &name) { return ReadHost(Prefix + "/" + name + ".out"); }

  std::string Installed(const std::string &path) const {
    std::string host = path;
    std::replace(host.begin(), host.end(), '\\', '/');
    return DriveC("windows/Oru/" + host);
  }
  // Every file as old holds it, older than the medium's.
  void OldInstallation() {
    for (const auto &[path, bytes] : Expected) {
      WriteHost(Installed(path), "old " + path);
      const utimbuf old{946684800, 946684800}; // 2000-01-01
      ::utime(Installed(path).c_str(), &old);
    }
  }
  // Each installed file is the old one or the new one, whole; with complete, the new one.
  void CheckInstallation(bool complete) {
    for (const auto &[path, bytes] : Expected) {
      const std::string now = ReadHost(Installed(path));
      if (complete || now != "old " + path) {
        EXPECT_TRUE(now == bytes) << path << ": " << now.size() << " bytes";
      }
    }
  }
  // Whether a temporary file is being written in the installation.
  bool Writing() const {
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(DriveC("windows/Oru/Data"), error))
      if (entry.path().filename().string().find(".~new") != std::string::npos) return true;
    return false;
  }
  // Temporaries, partial downloads and cached copies anywhere in the prefix.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> found;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(Prefix + "/drive_c")) {
      const std::string name = entry.path().filename();
      if (name.find(".~new") != std::string::npos || name.find(".part") != std::string::npos ||
          (entry.is_regular_file() && entry.path().string().find("Temporary Internet Files") != std::string::npos))
        found.push_back(entry.path());
    }
    return found;
  }

  std::map<std::string, std::string> Expected;
};

TEST_F(RunsOnOneInstallation, TwoRunsAtOnceTakeTurnsAndInstallEveryFileWhole) {
  Medium(12, 200000);
  const int rounds = EnvNumber("RUN_TEST_ROUNDS", 4);
  std::mt19937 random(1);
  bool sawWaiting = false;
  for (const bool web : {false, true}) {
    for (int round = 0; round < rounds; ++round) {
      OldInstallation();
      // The first run is slowed: by a slow server on the web; on a local medium by
      // being stopped once it writes its first file, for long enough in the first
      // round that the second must be seen waiting.
      const pid_t first = Start(Config(web, true), "first");
      if (!web) {
        for (int i = 0; i < 1000 && !Writing(); ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::kill(first, SIGSTOP);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(random() % 20));
      const pid_t second = Start(Config(web), "second");
      std::this_thread::sleep_for(std::chrono::milliseconds(web ? 0 : round == 0 ? 500 : random() % 100));
      if (!web) ::kill(first, SIGCONT);
      Finish(first);
      Finish(second);
      CheckInstallation(true);
      EXPECT_EQ(Leftovers(), std::vector<std::string>{});
      // A run that waited decides afresh: the first has brought everything up to date.
      const std::string said = Output("second");
      if (said.find("Waiting for another installation to finish ...") != std::string::npos) {
        sawWaiting = true;
        EXPECT_EQ(said, "Waiting for another installation to finish ...\n");
      }
    }
  }
  EXPECT_TRUE(sawWaiting) << Output("second");
}

TEST_F(RunsOnOneInstallation, ARunKilledAnywhereLeavesNoDamageAndTheNextFinishesIt) {
  Medium(24, 150000);
  const int kills = EnvNumber("RUN_TEST_KILLS", 6);
  std::mt19937 random(2);
  for (const bool web : {false, true}) {
    // How long a whole run takes, to kill within it.
    OldInstallation();
    const auto start = std::chrono::steady_clock::now();
    Finish(Start(Config(web), "whole"));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    for (int kill = 0; kill < kills; ++kill) {
      OldInstallation();
      const pid_t killed = Start(Config(web), "killed");
      std::this_thread::sleep_for(std::chrono::milliseconds(random() % (took.count() + 1)));
      Kill(killed);
      CheckInstallation(false);
      Finish(Start(Config(web), "next"));
      CheckInstallation(true);
      EXPECT_EQ(Leftovers(), std::vector<std::string>{}) << (web ? "web" : "local") << " kill " << kill;
      EXPECT_EQ(ReadHost(DriveC("windows/Oru/run.lock")), "");
    }
  }
}

// Endless compressible bytes, made as they are read.
class TPatternStream : public TStream {
public:
  explicit TPatternStream(std::int64_t size) : Length(size) {}
  std::int32_t Read(void *buffer, std::int32_t count) override {
    const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(count, Length - Pos));
    for (std::int32_t i = 0; i < n; ++i)
      static_cast<char *>(buffer)[i] = static_cast<char>((Pos + i) / 4096 % 7);
    Pos += n;
    return n;
  }
  std::int32_t Write(const void *, std::int32_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override {
    Pos = origin == SeekOrigin::Beginning ? offset : origin == SeekOrigin::Current ? Pos + offset : Length + offset;
    return Pos;
  }

private:
  std::int64_t Length, Pos = 0;
};

TEST_F(RunsOnOneInstallation, ALargeFramedFileIsInstalledInBoundedMemory) {
  const std::int64_t megabytes = EnvNumber("RUN_TEST_FRAMED_MB", 48);
  auto *small = new TDatumValue(Files);
  small->Path = "small.dat";
  WriteHost(DriveC("Src/small.dat"), "x");
  auto *large = new TDatumValue(Files);
  large->Path = "large.dat";
  large->Flags = 1u << fg_SingleNotCompress; // framed below, by hand
  WriteHost(DriveC("Src/large.dat"), "");
  Files->ReadSourceInfoAll();
  Files->ConvertAll();
  {
    TPatternStream pattern(megabytes << 20);
    TFileStream framed("C:\\Medium\\large.dat", fmCreate);
    framed.WriteBuffer(PackedMarker, sizeof PackedMarker);
    CompressStream(pattern, framed);
  }
  large->DestSize = static_cast<std::int32_t>(std::filesystem::file_size(DriveC("Medium/large.dat")));

  // The peak of a run that installs one small file, then of one that also
  // installs the large one.
  StringToFile(ObjectToString(Files), "C:\\Medium\\run.cfg");
  WriteHost(DriveC("windows/Oru/large.dat"), "newer than the medium's");
  const utimbuf future{1893456000, 1893456000}; // 2030-01-01
  ::utime(DriveC("windows/Oru/large.dat").c_str(), &future);
  long smallPeak = 0, largePeak = 0;
  Finish(Start(Config(false), "small"), &smallPeak);
  EXPECT_EQ(ReadHost(DriveC("windows/Oru/large.dat")), "newer than the medium's");
  std::filesystem::remove(DriveC("windows/Oru/small.dat"));
  std::filesystem::remove(DriveC("windows/Oru/large.dat"));
  Finish(Start(Config(false), "large"), &largePeak);
  EXPECT_EQ(std::filesystem::file_size(DriveC("windows/Oru/large.dat")), static_cast<std::uintmax_t>(megabytes << 20));
  std::printf("peak resident memory: %ld KiB with a small file, %ld KiB with %lld MiB framed\n", smallPeak, largePeak,
              static_cast<long long>(megabytes));
  EXPECT_LT(largePeak - smallPeak, 16 * 1024) << Output("large");
}

} // namespace
} // namespace run
