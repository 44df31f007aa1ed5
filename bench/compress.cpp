// Throughput of implode/explode against zlib (raw deflate, levels 1 and 6, and
// inflate of both) on text and on executables found on this machine, in one run:
//   build/release/bench_compress [megabytes per corpus, default 16]
// Prints MB/s of uncompressed data (the best of several runs), both in CPU time of
// this process (all its threads; other load on the machine counts less) and in
// wall-clock time, compressed size in percent, and the ratios of this codec's speed
// to zlib's. Implode runs in one pass and split over the processors.
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "compress/parallel_implode.h"
#include "compress/pkware.h"

namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<unsigned char>;

void AppendFile(const fs::path& path, std::size_t limit, TBytes& out) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buffer(std::min<std::size_t>(limit, 1 << 20));
  while (limit > 0) {
    in.read(buffer.data(), static_cast<std::streamsize>(std::min(limit, buffer.size())));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == 0) break;
    out.insert(out.end(), buffer.data(), buffer.data() + got);
    limit -= got;
  }
}

std::vector<fs::path> FilesUnder(const fs::path& root, const std::function<bool(const fs::path&)>& take) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end; it != end;
       it.increment(ec)) {
    if (ec) break;
    if (it->is_regular_file(ec) && !it->is_symlink(ec) && take(it->path())) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Licence texts, copyright files and C headers.
TBytes TextCorpus(std::size_t size) {
  TBytes text;
  auto all = [](const fs::path&) { return true; };
  std::vector<fs::path> files = FilesUnder("/usr/share/common-licenses", all);
  for (const fs::path& p : FilesUnder("/usr/share/doc", [](const fs::path& p) { return p.filename() == "copyright"; }))
    files.push_back(p);
  for (const fs::path& p : FilesUnder("/usr/include", all)) files.push_back(p);
  for (const fs::path& p : files) {
    if (text.size() >= size) break;
    AppendFile(p, size - text.size(), text);
  }
  return text;
}

// The start (up to 4 MB) of each of the largest executables in /usr/bin.
TBytes BinaryCorpus(std::size_t size) {
  std::vector<fs::path> files = FilesUnder("/usr/bin", [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    return std::memcmp(magic, "\x7F" "ELF", 4) == 0;
  });
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    return fs::file_size(a) > fs::file_size(b);
  });
  TBytes binary;
  for (const fs::path& p : files) {
    if (binary.size() >= size) break;
    AppendFile(p, std::min<std::size_t>(4 << 20, size - binary.size()), binary);
  }
  return binary;
}

struct TMemoryIo {
  const TBytes* In;
  std::size_t Pos;
  TBytes* Out;
  std::size_t Used;
};

std::uint32_t ReadMemory(char* buffer, std::uint32_t size, void* self) {
  auto& io = *static_cast<TMemoryIo*>(self);
  const std::size_t n = std::min<std::size_t>(size, io.In->size() - io.Pos);
  std::memcpy(buffer, io.In->data() + io.Pos, n);
  io.Pos += n;
  return static_cast<std::uint32_t>(n);
}

void WriteMemory(const char* buffer, std::uint32_t size, void* self) {
  auto& io = *static_cast<TMemoryIo*>(self);
  if (io.Used + size > io.Out->size()) io.Out->resize(std::max(io.Out->size() * 2, io.Used + size));
  std::memcpy(io.Out->data() + io.Used, buffer, size);
  io.Used += size;
}

std::size_t Implode(const TBytes& in, TBytes& out) {
  static auto work = std::make_unique<unsigned char[]>(run::ImplodeWorkSize);
  TMemoryIo io{&in, 0, &out, 0};
  if (run::Implode(ReadMemory, WriteMemory, work.get(), &io, run::pk_Binary, 4096) != run::pk_NoError) std::abort();
  return io.Used;
}

std::size_t ImplodeSplit(const TBytes& in, TBytes& out) {
  run::TSplitImplode packed = run::ImplodeInPieces(in.data(), in.size(), 4096);
  if (packed.Result != run::pk_NoError) std::abort();
  out = std::move(packed.Output);
  return out.size();
}

std::size_t Explode(const TBytes& in, TBytes& out) {
  static auto work = std::make_unique<unsigned char[]>(run::ExplodeWorkSize);
  TMemoryIo io{&in, 0, &out, 0};
  if (run::Explode(ReadMemory, WriteMemory, work.get(), &io) != run::pk_NoError) std::abort();
  return io.Used;
}

// Raw deflate: no header and no checksum, like the implode format.
std::size_t Deflate(const TBytes& in, TBytes& out, int level) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
  out.resize(deflateBound(&z, in.size()));
  z.next_in = const_cast<unsigned char*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
  const std::size_t size = z.total_out;
  deflateEnd(&z);
  return size;
}

std::size_t Inflate(const TBytes& in, TBytes& out) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) std::abort();
  z.next_in = const_cast<unsigned char*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  if (inflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
  const std::size_t size = z.total_out;
  inflateEnd(&z);
  return size;
}

struct TSpeed {
  double Cpu = 0, Wall = 0; // MB/s of the uncompressed size
};

// One run's speed, in CPU and in wall-clock time.
TSpeed Time(std::size_t bytes, const std::function<void()>& step) {
  const std::clock_t start = std::clock();
  const auto wallStart = std::chrono::steady_clock::now();
  step();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const double cpu = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  const double mb = static_cast<double>(bytes) / 1e6;
  return {mb / std::max(cpu, 1e-9), mb / std::max(wall, 1e-9)};
}

void KeepBest(TSpeed& best, const TSpeed& run) {
  best.Cpu = std::max(best.Cpu, run.Cpu);
  best.Wall = std::max(best.Wall, run.Wall);
}

using TCodecStep = std::function<std::size_t(const TBytes&, TBytes&)>;

struct TCodec {
  const char* Name;
  TCodecStep Pack, Unpack;
  double Packed = 0; // percent of the original
  TSpeed PackSpeed, UnpackSpeed;
};

// The best of several rounds; each round runs every codec once, so that a change of
// the machine's other load weighs on all of them alike.
void Measure(const TBytes& data, std::vector<TCodec>& codecs) {
  for (int round = 0; round < 7; ++round)
    for (TCodec& codec : codecs) {
      TBytes packed(data.size() + data.size() / 4 + 64), unpacked(data.size());
      std::size_t packedSize = 0;
      KeepBest(codec.PackSpeed, Time(data.size(), [&] { packedSize = codec.Pack(data, packed); }));
      packed.resize(packedSize);
      KeepBest(codec.UnpackSpeed, Time(data.size(), [&] { unpacked.resize(codec.Unpack(packed, unpacked)); }));
      if (unpacked != data) {
        std::fprintf(stderr, "%s: round trip failed\n", codec.Name);
        std::exit(1);
      }
      codec.Packed = 100.0 * static_cast<double>(packedSize) / static_cast<double>(data.size());
    }
}

void Print(const char* corpus, const TCodec& c) {
  std::printf("%-8s %-16s %8.1f %12.1f %12.1f %12.1f\n", corpus, c.Name, c.Packed, c.PackSpeed.Cpu, c.PackSpeed.Wall,
              c.UnpackSpeed.Cpu);
}

} // namespace

int main(int argc, char** argv) {
  const std::size_t size = (argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 16) << 20;
  const std::pair<const char*, TBytes> corpora[] = {{"text", TextCorpus(size)}, {"binary", BinaryCorpus(size)}};
  std::printf("%u processors\n", std::thread::hardware_concurrency());
  std::printf("%-8s %-16s %8s %12s %12s %12s\n", "corpus", "codec", "size %", "pack CPU", "pack wall",
              "unpack CPU");
  for (const auto& [name, data] : corpora) {
    std::vector<TCodec> codecs = {
        {"implode 4096", Implode, Explode, 0, {}, {}},
        {"implode split", ImplodeSplit, Explode, 0, {}, {}},
        {"zlib level 1", [](const TBytes& in, TBytes& out) { return Deflate(in, out, 1); }, Inflate, 0, {}, {}},
        {"zlib level 6", [](const TBytes& in, TBytes& out) { return Deflate(in, out, 6); }, Inflate, 0, {}, {}},
    };
    Measure(data, codecs);
    const TCodec &implode = codecs[0], &split = codecs[1], &zlib1 = codecs[2], &zlib6 = codecs[3];
    std::printf("%-8s %.1f MB, speeds in MB/s\n", name, static_cast<double>(data.size()) / 1e6);
    for (const TCodec& c : codecs) Print(name, c);
    // Processors the split implode kept busy: below 2 on 2 processors, the machine's
    // other load took the difference, and its wall-clock figure says little.
    std::printf("%-8s explode / inflate: %.2fx of level-1 data, %.2fx of level-6 data (goal 1.5x); "
                "implode / deflate level 1: %.2fx CPU (goal 0.8x); split implode / deflate level 1: %.2fx wall "
                "(goal 1x), %.2fx CPU, %.1f processors busy\n",
                name, implode.UnpackSpeed.Cpu / zlib1.UnpackSpeed.Cpu, implode.UnpackSpeed.Cpu / zlib6.UnpackSpeed.Cpu,
                implode.PackSpeed.Cpu / zlib1.PackSpeed.Cpu, split.PackSpeed.Wall / zlib1.PackSpeed.Wall,
                split.PackSpeed.Cpu / zlib1.PackSpeed.Cpu, split.PackSpeed.Wall / split.PackSpeed.Cpu);
  }
  return 0;
}
