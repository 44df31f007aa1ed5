// The install pass on a generated medium against the usual tools, in one run:
//   build/release/bench_install [files [megabytes [repetitions]]]   (default 5000 300 5)
// or scripts/bench-install with the same arguments (installs rsync, builds, runs).
//
// A source tree of nested folders (a fixed seed; text-like and less compressible
// content) is built into a medium by the builder classes: plain single files, framed
// single files and framed groups. Then, each measured several times (best and median
// of wall-clock time):
//  - a fresh install (PrepareInstall + RunInstall) of each kind against cp -r of its
//    source tree; framed files and groups also against cp -r plus explode alone;
//  - the up-to-date decision (PrepareInstall) over the installed tree against
//    rsync -a --dry-run from the source tree onto it;
//  - a fresh install of the whole medium with the checksum list run.sha256 on the
//    medium, and one with the run log, each against one without.
// Everything lives in a temporary WINEPREFIX below $TMPDIR (else /tmp), removed at the end.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/config_io.h"
#include "base/file_utils.h"
#include "base/format.h"
#include "compress/packed_stream.h"
#include "compress/stream_codec.h"
#include "install/datum_value.h"
#include "install/file_group.h"
#include "install/files_manager.h"
#include "install/medium_hashes.h"
#include "install/register_install.h"
#include "install/run_log.h"
#include "platform/posix/prefix.h"
#include "run/builder/install_manager.h"

namespace fs = std::filesystem;

namespace run {
namespace {

// ---- The temporary prefix ---------------------------------------------------------

class TTempPrefix {
public:
  TTempPrefix() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/run-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw Exception("Cannot create a temporary directory in " + pattern);
    Dir = pattern;
    ::setenv("WINEPREFIX", Dir.c_str(), 1);
    platform::posix::PrefixDir();
  }
  ~TTempPrefix() {
    std::error_code ignored;
    fs::remove_all(Dir, ignored);
  }
  TTempPrefix(const TTempPrefix&) = delete;
  TTempPrefix& operator=(const TTempPrefix&) = delete;

  std::string DriveC(const std::string& relative) const { return Dir + "/drive_c/" + relative; }
  std::string Dir;
};

// ---- The generated source tree ----------------------------------------------------

enum class TKind { Plain, Framed, Grouped };
constexpr const char* KindFolder[] = {"plain", "framed", "grouped"};
constexpr int GroupSize = 50;

struct TSourceFile {
  TKind Kind;
  std::string Path;  // relative, with "\"
  std::size_t Size;
  bool Text;
  int Group;  // for grouped files
};

class TGenerator {
public:
  explicit TGenerator(std::uint64_t seed) : Engine(seed) {
    for (int i = 0; i < 4000; ++i) {
      std::string word;
      const std::size_t length = 2 + Below(9);
      for (std::size_t j = 0; j < length; ++j) word += static_cast<char>('a' + Below(26));
      Words.push_back(word);
    }
  }

  std::uint64_t Next() { return Engine(); }
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

  // Words of a skewed vocabulary in lines: implode packs it to about half.
  std::string Text(std::size_t size) {
    std::string out;
    out.reserve(size + 16);
    int inLine = 0;
    while (out.size() < size) {
      const double u = Unit();
      out += Words[static_cast<std::size_t>(u * u * u * static_cast<double>(Words.size()))];
      out += ++inLine % 12 == 0 ? '\n' : ' ';
    }
    out.resize(size);
    return out;
  }

  // Half random bytes, half from a small alphabet, with a few repeats: packs little.
  std::string Binary(std::size_t size) {
    static constexpr char Common[] = "\0\1\2\3\377\20 @ABCDEFG";
    std::string out;
    out.reserve(size);
    while (out.size() < size) {
      if (out.size() > 4096 && Below(16) == 0) {
        const std::size_t length = std::min<std::size_t>(16 + Below(48), size - out.size());
        const std::size_t from = Below(out.size() - length);
        for (std::size_t i = 0; i < length; ++i) out += out[from + i];
        continue;
      }
      const std::uint64_t r = Next();
      for (int i = 0; i < 8 && out.size() < size; ++i) {
        const unsigned b = static_cast<unsigned>(r >> (8 * i)) & 0xFF;
        out += b & 1 ? static_cast<char>(b) : Common[(b >> 1) % (sizeof Common - 1)];
      }
    }
    return out;
  }

private:
  std::mt19937_64 Engine;
  std::vector<std::string> Words;
};

// File sizes spread over three decades, scaled to the total; every tenth file goes
// into a group of 50, the rest alternate between plain and framed.
std::vector<TSourceFile> PlanFiles(TGenerator& random, int count, std::size_t totalBytes) {
  std::vector<double> weights;
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    weights.push_back(std::exp(random.Unit() * std::log(1000.0)));
    sum += weights.back();
  }
  std::vector<TSourceFile> files;
  int single = 0, grouped = 0;
  for (int i = 0; i < count; ++i) {
    TSourceFile file;
    file.Kind = i % 10 == 9 ? TKind::Grouped : single++ % 2 == 0 ? TKind::Plain : TKind::Framed;
    file.Group = file.Kind == TKind::Grouped ? grouped++ / GroupSize : -1;
    file.Size = std::max<std::size_t>(64, static_cast<std::size_t>(weights[i] / sum * static_cast<double>(totalBytes)));
    file.Text = random.Below(2) == 0;
    std::string folder = KindFolder[static_cast<int>(file.Kind)];
    if (file.Group >= 0) folder += Format("\\g%02d", file.Group);
    file.Path = Format("%s\\d%d\\d%d\\f%05d.%s", folder, static_cast<int>(random.Below(8)),
                       static_cast<int>(random.Below(8)), i, file.Text ? "txt" : "dat");
    files.push_back(file);
  }
  return files;
}

std::string HostRelative(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Writes the files below C:\Src\ with dates on even seconds, which file dates keep exactly.
void WriteSources(TGenerator& random, const TTempPrefix& prefix, const std::vector<TSourceFile>& files) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    const fs::path host = prefix.DriveC("Src/" + HostRelative(files[i].Path));
    fs::create_directories(host.parent_path());
    const std::string bytes = files[i].Text ? random.Text(files[i].Size) : random.Binary(files[i].Size);
    std::ofstream(host, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(1577880000 + 2 * (i % 1000)), 0}};
    ::utimensat(AT_FDCWD, host.c_str(), times, 0);
  }
}

// The builder's way: items and groups under a files manager, source info, conversion
// onto the medium, and the configuration text.
std::string BuildMedium(const std::vector<TSourceFile>& files) {
  TInstallManager builder(nullptr);
  builder.SourcePrgPath = "C:\\Src\\";
  builder.DestPrgPath = "C:\\Medium\\";
  auto* manager = new TFilesManager(&builder);
  std::vector<TFileGroup*> groups;
  for (const TSourceFile& file : files) {
    TComponent* owner = manager;
    if (file.Group >= 0) {
      while (static_cast<int>(groups.size()) <= file.Group) {
        groups.push_back(new TFileGroup(manager));
        groups.back()->Path = Format("grouped\\g%02d.grp", static_cast<int>(groups.size() - 1));
      }
      owner = groups[static_cast<std::size_t>(file.Group)];
    }
    auto* item = new TDatumValue(owner);
    item->Path = file.Path;
    if (file.Kind == TKind::Plain) item->Flags = 1u << fg_SingleNotCompress;
  }
  manager->ReadSourceInfoAll();
  manager->ConvertAll();
  return ObjectToString(manager);
}

// ---- Measuring --------------------------------------------------------------------

using TClock = std::chrono::steady_clock;

// Wall-clock time, and processor time (user and system) of this process and of the
// tools it waited for: the steadier figure on a machine shared with other work.
struct TTimes {
  std::vector<double> Wall, Cpu;
  static double Best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
};

double CpuSeconds() {
  double total = 0;
  for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage usage{};
    ::getrusage(who, &usage);
    for (const timeval& t : {usage.ru_utime, usage.ru_stime})
      total += static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  }
  return total;
}

// Written data reaches the disk before each measurement, and the page cache is
// dropped when this process may do so (as root) unless RUN_BENCH_WARM is set.
bool KeepPageCache = false;

bool DropCaches() {
  ::sync();
  if (const char* warm = std::getenv("RUN_BENCH_WARM"); KeepPageCache || (warm && *warm)) return false;
  std::ofstream drop("/proc/sys/vm/drop_caches");
  if (!drop) return false;
  drop << "3\n";
  drop.flush();
  return static_cast<bool>(drop);
}

bool CanDropCaches = false;

void Time(TTimes& times, const std::function<void()>& step) {
  CanDropCaches = DropCaches();
  const double cpu = CpuSeconds();
  const auto start = TClock::now();
  step();
  times.Wall.push_back(std::chrono::duration<double>(TClock::now() - start).count());
  times.Cpu.push_back(CpuSeconds() - cpu);
}

// Runs a program with the given arguments, output discarded; fails loudly.
void RunTool(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), ::environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (failed || ::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw Exception(Format("%s failed", args[0]));
}

// Reports progress as the window does, without drawing.
class TCountingWindow : public ISetupCallBack {
public:
  void ShowProgressText(const std::string&, const std::string&) override {}
  TSetupProgressProc GetProgressProc() override {
    return [](std::int64_t position, std::int64_t, TSetupProgressTotals* totals) {
      if (position == -1) totals->DoneBytes += totals->CurrentBytes;
      else if (position >= 0) totals->CurrentBytes = position;
      return true;
    };
  }
  TSetupProgressTotals* GetProgressTotals() override { return &Totals; }
  TSetupStepProc GetStepProc() override { return {}; }
  void SetProgressRange(std::int32_t, std::int32_t) override {}
  void DirectXRestartNotice(const std::string&) override {}
  TSetupProgressTotals Totals;
};

// The configuration as the run reads it, keeping only the items below folder (all
// when empty).
std::unique_ptr<TFilesManager> LoadConfig(const std::string& config, const std::string& folder = "") {
  TReadOnlyMemoryStream stream(config.data(), config.size());
  std::unique_ptr<TFilesManager> manager = TFilesManager::CreateFromStream(stream, "C:\\Medium\\run.cfg");
  if (!folder.empty()) {
    const std::vector<TComponent*> items = manager->ComponentList();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      const auto* item = dynamic_cast<TFileItem*>(*it);
      if (item && item->Path.compare(0, folder.size() + 1, folder + "\\") != 0) delete item;
    }
  }
  return manager;
}

// Explode alone, from memory into memory, over the framed files of one kind on the
// medium (the single files, or the group files); the best seconds and the output bytes.
struct TExplode {
  double Seconds;
  std::size_t Bytes;
};

TExplode ExplodeAlone(const TTempPrefix& prefix, const std::string& config, TKind kind, int repetitions) {
  std::vector<std::string> framed;
  const std::unique_ptr<TFilesManager> manager = LoadConfig(config, KindFolder[static_cast<int>(kind)]);
  for (TComponent* c : manager->ComponentList()) {
    const auto* item = dynamic_cast<TFileItem*>(c);
    if (!item) continue;
    std::ifstream in(prefix.DriveC("Medium/" + HostRelative(item->Path)), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() > 4 && std::memcmp(bytes.data(), PackedMarker, 4) == 0) framed.push_back(bytes.substr(4));
  }
  TTimes times;
  std::size_t output = 0;
  for (int i = 0; i < repetitions; ++i) {
    output = 0;
    Time(times, [&] {
      for (const std::string& data : framed) {
        TReadOnlyMemoryStream source(data.data(), data.size());
        TMemoryStream out;
        DecompressStream(source, out);
        output += static_cast<std::size_t>(out.Size());
      }
    });
  }
  return {TTimes::Best(times.Wall), output};
}

void PrintHeader(const char* what, const char* peer) {
  std::printf("  %-15s %17s %17s %7s %17s %17s %7s\n", what, "run wall", (peer + std::string(" wall")).c_str(),
              "ratio", "run cpu", (peer + std::string(" cpu")).c_str(), "ratio");
}

// Best and median in ms; the ratios of the bests.
void PrintRow(const char* what, const TTimes& ours, const TTimes& peer, const char* goal) {
  auto pair = [](const std::vector<double>& v) {
    return Format("%6d / %6d", static_cast<int>(TTimes::Best(v) * 1e3 + 0.5), static_cast<int>(TTimes::Median(v) * 1e3 + 0.5));
  };
  std::printf("  %-15s %17s %17s %7.2f %17s %17s %7.2f   %s\n", what, pair(ours.Wall).c_str(), pair(peer.Wall).c_str(),
              TTimes::Best(ours.Wall) / TTimes::Best(peer.Wall), pair(ours.Cpu).c_str(), pair(peer.Cpu).c_str(),
              TTimes::Best(ours.Cpu) / TTimes::Best(peer.Cpu), goal);
}

// A fresh install of the whole medium as it is, with the checksum list beside the
// configuration (every file read is hashed and checked), and with the run log; in
// rotating order. Each install must give the source tree.
struct TOptionTimes {
  TTimes Plain, Checked, Logged;
};

TOptionTimes FreshWithOptions(const TTempPrefix& prefix, const std::string& config, TCountingWindow& window,
                              int repetitions) {
  RunConfigPath = "C:\\Medium\\run.cfg";
  const std::string list = MediumHashList("C:\\Medium\\", "C:\\Medium\\");
  const std::string shared = prefix.DriveC("windows/Oru/");
  TOptionTimes times;
  TTimes* variants[] = {&times.Plain, &times.Checked, &times.Logged};
  for (int rep = 0; rep < repetitions; ++rep)
    for (int step = 0; step < 3; ++step) {
      const int variant = (rep + step) % 3;
      fs::remove_all(shared);
      fs::remove(prefix.Dir + "/run.log");
      if (variant == 1) StringToFile(list, "C:\\Medium\\run.sha256");
      else fs::remove(prefix.DriveC("Medium/run.sha256"));
      if (variant == 2) OpenRunLog(prefix.Dir + "/run.log");
      std::unique_ptr<TFilesManager> manager = LoadConfig(config);
      Time(*variants[variant], [&] {
        manager->PrepareInstall(&window);
        manager->RunInstall(&window);
        CloseRunLog();
      });
      if ((variant == 1) != !manager->MediumHashes.empty()) throw Exception("the checksum list was not read");
      RunTool({"diff", "-r", "-q", prefix.DriveC("Src"), shared});
    }
  fs::remove(prefix.DriveC("Medium/run.sha256"));
  RunConfigPath.clear();
  return times;
}

// Small plain files all in one folder against the same number spread over 50
// folders: a fresh install must cost no more a file where one folder fills up. cp -r
// of the same folders shows what the file system itself adds for a full folder.
struct TOneFolder {
  TTimes One, Spread, CopyOne, CopySpread;
};

TOneFolder OneFolderAgainstMany(const TTempPrefix& prefix, TGenerator& random, int count, int repetitions,
                                TCountingWindow& window) {
  std::vector<TSourceFile> files;
  for (int i = 0; i < count; ++i) files.push_back({TKind::Plain, Format("one\\f%05d.txt", i), 1000, true, -1});
  for (int i = 0; i < count; ++i)
    files.push_back({TKind::Plain, Format("spread\\d%02d\\f%05d.txt", i % 50, i), 1000, true, -1});
  WriteSources(random, prefix, files);
  const std::string config = BuildMedium(files);
  const std::string shared = prefix.DriveC("windows/Oru/");
  const std::string copies = prefix.Dir + "/copies/";
  TOneFolder times;
  for (int rep = 0; rep < repetitions; ++rep)
    for (const char* folder : {"one", "spread"}) {
      const bool one = folder == std::string("one");
      fs::remove_all(shared + folder);
      std::unique_ptr<TFilesManager> manager = LoadConfig(config, folder);
      Time(one ? times.One : times.Spread, [&] {
        manager->PrepareInstall(&window);
        manager->RunInstall(&window);
      });
      fs::remove_all(copies + folder);
      fs::create_directories(copies);
      Time(one ? times.CopyOne : times.CopySpread,
           [&] { RunTool({"cp", "-r", prefix.DriveC("Src/" + std::string(folder)), copies + folder}); });
    }
  fs::remove_all(copies);
  RunTool({"diff", "-r", "-q", prefix.DriveC("Src/one"), shared + "one"});
  return times;
}

struct TOptions {
  int Files = 5000;
  std::size_t Megabytes = 300;
  int Repetitions = 5;
  int Loops = 0;  // RUN_BENCH_LOOP: only the fresh install of the plain files, this many times
};

// perf's control fifos (perf record/stat --delay=-1 --control=fifo:ctl,ack), named
// by RUN_BENCH_PERF_CONTROL="ctl,ack": the counting is switched on for the measured
// steps alone.
class TPerfControl {
public:
  TPerfControl() {
    const char* fifos = std::getenv("RUN_BENCH_PERF_CONTROL");
    if (!fifos || !*fifos) return;
    const std::string both = fifos;
    const std::size_t comma = both.find(',');
    Control = ::open(both.substr(0, comma).c_str(), O_WRONLY | O_CLOEXEC);
    if (comma != std::string::npos) Ack = ::open(both.substr(comma + 1).c_str(), O_RDONLY | O_CLOEXEC);
    if (Control < 0) throw Exception("cannot open the perf control fifo " + both.substr(0, comma));
  }
  ~TPerfControl() {
    for (const int fd : {Control, Ack})
      if (fd >= 0) ::close(fd);
  }
  TPerfControl(const TPerfControl&) = delete;
  TPerfControl& operator=(const TPerfControl&) = delete;
  void Enable() { Tell("enable\n"); }
  void Disable() { Tell("disable\n"); }

private:
  void Tell(const std::string& command) {
    if (Control < 0) return;
    if (::write(Control, command.data(), command.size()) < 0) throw Exception("perf control fifo: write failed");
    char ack[8];
    if (Ack >= 0 && ::read(Ack, ack, sizeof ack) <= 0) throw Exception("perf control fifo: no answer");
  }
  int Control = -1, Ack = -1;
};

// The fresh install of the plain files alone, over and over, for perf and strace:
// each installed tree is moved aside (one rename) and all are removed at the end.
void LoopPlainInstall(const TTempPrefix& prefix, const std::string& config, int loops) {
  TPerfControl perf;
  const std::string shared = prefix.DriveC("windows/Oru/");
  const std::string aside = prefix.Dir + "/aside/";
  fs::create_directories(aside);
  TCountingWindow window;
  TTimes times, prepare;
  KeepPageCache = true;
  for (int loop = 0; loop < loops; ++loop) {
    std::unique_ptr<TFilesManager> manager = LoadConfig(config, "plain");
    Time(times, [&] {
      perf.Enable();
      const auto start = TClock::now();
      manager->PrepareInstall(&window);
      prepare.Wall.push_back(std::chrono::duration<double>(TClock::now() - start).count());
      manager->RunInstall(&window);
      perf.Disable();
    });
    fs::rename(shared + "plain", aside + std::to_string(loop));
  }
  RunTool({"diff", "-r", "-q", prefix.DriveC("Src/plain"), aside + "0"});
  fs::remove_all(aside);
  std::printf("plain files, %d installs: wall %.1f / %.1f ms (the decisions %.1f / %.1f), cpu %.1f / %.1f ms "
              "(best / median)\n",
              loops, TTimes::Best(times.Wall) * 1e3, TTimes::Median(times.Wall) * 1e3, TTimes::Best(prepare.Wall) * 1e3,
              TTimes::Median(prepare.Wall) * 1e3, TTimes::Best(times.Cpu) * 1e3, TTimes::Median(times.Cpu) * 1e3);
}

void Bench(const TOptions& options) {
  TTempPrefix prefix;
  RegisterInstallClasses();
  TGenerator random(20240601);
  std::vector<TSourceFile> files = PlanFiles(random, options.Files, options.Megabytes * 1000000);
  // The loop needs the plain files alone: the rest would only lengthen a profile.
  if (options.Loops > 0) std::erase_if(files, [](const TSourceFile& file) { return file.Kind != TKind::Plain; });

  const auto buildStart = TClock::now();
  WriteSources(random, prefix, files);
  const std::string config = BuildMedium(files);
  const double buildSeconds = std::chrono::duration<double>(TClock::now() - buildStart).count();
  if (options.Loops > 0) return LoopPlainInstall(prefix, config, options.Loops);

  std::size_t bytes[3] = {}, counts[3] = {}, medium = 0;
  for (const TSourceFile& file : files) {
    bytes[static_cast<int>(file.Kind)] += file.Size;
    ++counts[static_cast<int>(file.Kind)];
  }
  for (const auto& entry : fs::recursive_directory_iterator(prefix.DriveC("Medium")))
    if (entry.is_regular_file()) medium += static_cast<std::size_t>(entry.file_size());
  std::printf("medium: %d files in nested folders, %.1f MB (%zu plain %.1f MB, %zu framed %.1f MB, %zu in %zu groups "
              "%.1f MB); %.1f MB on the medium; generated and built in %.1f s\n",
              options.Files, static_cast<double>(bytes[0] + bytes[1] + bytes[2]) / 1e6, counts[0],
              static_cast<double>(bytes[0]) / 1e6, counts[1], static_cast<double>(bytes[1]) / 1e6, counts[2],
              (counts[2] + GroupSize - 1) / GroupSize, static_cast<double>(bytes[2]) / 1e6,
              static_cast<double>(medium) / 1e6, buildSeconds);

  // Fresh installs, each kind into its own folder of the shared directory; cp -r
  // copies the same source folder into a directory of its own.
  const std::string shared = prefix.DriveC("windows/Oru/");
  const std::string copies = prefix.Dir + "/copies/";
  fs::create_directories(copies);
  TCountingWindow window;
  TTimes install[3], copy[3];
  for (int rep = 0; rep < options.Repetitions; ++rep) {
    for (int kind = 0; kind < 3; ++kind) {
      const std::string folder = KindFolder[kind];
      auto ours = [&] {
        fs::remove_all(shared + folder);
        std::unique_ptr<TFilesManager> manager = LoadConfig(config, folder);
        Time(install[kind], [&] {
          manager->PrepareInstall(&window);
          manager->RunInstall(&window);
        });
      };
      auto peer = [&] {
        fs::remove_all(copies + folder);
        Time(copy[kind], [&] { RunTool({"cp", "-r", prefix.DriveC("Src/" + folder), copies + folder}); });
      };
      // Alternating the order evens out what one leaves to the other (dirty pages).
      if (rep % 2 == 0) ours(), peer();
      else peer(), ours();
    }
  }
  fs::remove_all(copies);
  RunTool({"diff", "-r", "-q", prefix.DriveC("Src"), shared});  // the installed tree is the source tree

  const TExplode explode[] = {ExplodeAlone(prefix, config, TKind::Framed, options.Repetitions),
                              ExplodeAlone(prefix, config, TKind::Grouped, options.Repetitions)};

  // Everything is up to date now: the run's decision against rsync's.
  TTimes decide, rsync, load;
  for (int rep = 0; rep < options.Repetitions; ++rep) {
    auto ours = [&] {
      std::unique_ptr<TFilesManager> manager;
      Time(load, [&] { manager = LoadConfig(config); });
      std::int64_t total = -1;
      Time(decide, [&] { total = manager->PrepareInstall(&window); });
      if (total != 0) throw Exception(Format("the up-to-date run still wants %d bytes", static_cast<int>(total)));
    };
    auto peer = [&] {
      Time(rsync, [&] { RunTool({"rsync", "-a", "--dry-run", prefix.DriveC("Src/"), shared}); });
    };
    if (rep % 2 == 0) ours(), peer();
    else peer(), ours();
  }

  std::printf("%d repetitions; ms, best / median; ratios of the bests; page cache %s\n", options.Repetitions,
              CanDropCaches ? "dropped before each measurement"
                            : "warm (RUN_BENCH_WARM set, or /proc/sys/vm/drop_caches not writable)");
  PrintHeader("fresh install", "cp -r");
  PrintRow("plain files", install[0], copy[0], "goal <= 1.0");
  PrintRow("framed files", install[1], copy[1], "goal: bound by explode (below)");
  PrintRow("grouped files", install[2], copy[2], "framed groups: bound by explode (below)");
  for (const int kind : {1, 2}) {
    const double seconds = explode[kind - 1].Seconds;
    std::printf("  explode alone over the %s: %.0f ms, %.0f MB/s of output; run / (cp -r + explode) = %.2f "
                "(1.0: limited only by explode)\n",
                kind == 1 ? "framed files" : "group files", seconds * 1e3,
                static_cast<double>(explode[kind - 1].Bytes) / 1e6 / seconds,
                TTimes::Best(install[kind].Wall) / (TTimes::Best(copy[kind].Wall) + seconds));
  }
  PrintHeader("up to date", "rsync");
  PrintRow("PrepareInstall", decide, rsync, "goal <= 0.5 (rsync -a --dry-run)");
  std::printf("  reading the configuration before it: %.0f ms (%.1f MB of text)\n", TTimes::Best(load.Wall) * 1e3,
              static_cast<double>(config.size()) / 1e6);

  const TOptionTimes optional = FreshWithOptions(prefix, config, window, options.Repetitions);
  PrintHeader("fresh install", "without");
  PrintRow("with run.sha256", optional.Checked, optional.Plain, "goal <= 1.10");
  PrintRow("with --log", optional.Logged, optional.Plain, "goal <= 1.05");

  const TOneFolder oneFolder = OneFolderAgainstMany(prefix, random, options.Files, options.Repetitions, window);
  const double one = TTimes::Best(oneFolder.One.Wall), spread = TTimes::Best(oneFolder.Spread.Wall);
  const double copyOne = TTimes::Best(oneFolder.CopyOne.Wall), copySpread = TTimes::Best(oneFolder.CopySpread.Wall);
  std::printf("  fresh install of %d plain files of 1000 bytes: into one folder %.0f ms (%.0f us a file), into 50 "
              "folders %.0f ms (%.0f us a file); one / 50 = %.2f (cp -r: %.0f ms / %.0f ms = %.2f)   goal <= 1.0, "
              "or no more than cp -r's\n",
              options.Files, one * 1e3, one * 1e6 / options.Files, spread * 1e3, spread * 1e6 / options.Files,
              one / spread, copyOne * 1e3, copySpread * 1e3, copyOne / copySpread);
}

int ParsePositive(const char* text, const char* what) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value <= 0 || value > 10'000'000) throw Exception(Format("bad %s \"%s\"", what, text));
  return static_cast<int>(value);
}

} // namespace
} // namespace run

int main(int argc, char** argv) {
  using namespace run;
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("usage: bench_install [files [megabytes [repetitions]]]   (default 5000 300 5)\n"
                "Times a fresh install of a generated medium against cp -r, and the up-to-date\n"
                "decision against rsync -a --dry-run; needs cp, diff and rsync on the PATH.\n"
                "RUN_BENCH_LOOP=n: only the fresh install of the plain files (page cache\n"
                "warm), n times, for profiling; with RUN_BENCH_PERF_CONTROL=ctl,ack (the\n"
                "fifos of perf --delay=-1 --control=fifo:ctl,ack) perf counts those alone.\n");
    return 0;
  }
  try {
    TOptions options;
    if (argc > 4) throw Exception("too many arguments (see --help)");
    if (argc > 1) options.Files = ParsePositive(argv[1], "file count");
    if (argc > 2) options.Megabytes = static_cast<std::size_t>(ParsePositive(argv[2], "megabytes"));
    if (argc > 3) options.Repetitions = ParsePositive(argv[3], "repetitions");
    if (const char* loops = std::getenv("RUN_BENCH_LOOP"); loops && *loops)
      options.Loops = ParsePositive(loops, "RUN_BENCH_LOOP");
    Bench(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_install: %s\n", e.what());
    return 1;
  }
  return 0;
}
