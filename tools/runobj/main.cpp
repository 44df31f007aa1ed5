// runobj: checks, converts, shows and compares object files: object texts and the
// binary object form, plain or framed, such as run configurations, master
// descriptions, group files, book cards and outline files.
#include <cstdio>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/format.h"
#include "base/tool_io.h"
#include "base/tool_runner.h"
#include "object_diff.h"
#include "object_file.h"
#include "platform/paths.h"

namespace {

using namespace run;
using namespace runobj;

const char* const Help =
    "usage: runobj check FILE...             read each file; one line each: OK or where it fails\n"
    "       runobj text FILE [OUT] [--data DIR]  FILE as object text (OUT: default standard output)\n"
    "       runobj binary FILE OUT           FILE in the binary object form\n"
    "       runobj diff A B                  the dotted paths of the properties that differ\n"
    "FILE is any object file: object text or the binary object form (\"TPF0\"), plain or\n"
    "framed, e.g. run.cfg, a master description, a group file, a book card, an outline.\n"
    "No classes are needed: binary data shows as {hexadecimal digits}.\n"
    "  --data DIR  write the Data of each member of a group file, unpacked, to\n"
    "              DIR\\<its Path> (of \"source=distribution\" the distribution name)\n"
    "              and leave Data out of the text; a Path that would leave DIR is refused\n"
    "FILE or OUT \"-\" is standard input or output. A file OUT is written under a\n"
    "temporary name and renamed when the command succeeded. Failures name the file and\n"
    "the line and column (object text) or offset (binary form) where reading stopped.\n"
    "Exit code: 0 success (diff: no difference), 1 failure (check: a file failed;\n"
    "diff: the files differ), 2 wrong use.\n";

class TNullSink : public TObjectSink {
public:
  void BeginObject(const TObjectHeader&) override {}
  void Property(const std::string&, const TValueNode&) override {}
  void EndProperties() override {}
  void EndObject() override {}
};

std::string Plural(int count, const char* word) {
  return Format("%d %s%s", count, std::string(word), std::string(count == 1 ? "" : "s"));
}

void Check(const std::vector<std::string>& files) {
  if (files.empty()) throw TUsage{"check takes one FILE or more"};
  int failed = 0;
  for (const std::string& path : files) {
    try {
      TObjectFile file(path);
      TNullSink sink;
      const TObjectCounter count = file.Read(sink);
      std::printf("%s: OK, %s, %s, %s\n", path.c_str(), file.Form().c_str(),
                  Plural(count.Blocks, "object block").c_str(), Plural(count.Objects, "object").c_str());
    } catch (const Exception& e) {
      // Reading failures begin with the file name already.
      const bool named = e.Message.rfind(path + ": ", 0) == 0;
      std::printf("%s%s\n", named ? "" : (path + ": ").c_str(), e.Message.c_str());
      ++failed;
    }
    std::fflush(stdout);
  }
  if (failed > 0) throw Exception(Format("%d of %s failed", failed, Plural(static_cast<int>(files.size()), "file")));
}

void Text(const std::string& in, const std::string& out, const std::string* dataDir) {
  TObjectFile file(in);
  WriteToolOutput(out, [&](TStream& stream) {
    if (!dataDir) {
      WriteText(file, stream);
      return;
    }
    std::string dir = platform::FullPathName(*dataDir);
    while (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
    const int written = WriteText(file, stream, &dir);
    std::fprintf(stderr, "runobj: wrote the data of %s to %s\n", Plural(written, "member").c_str(), dataDir->c_str());
  });
}

void Binary(const std::string& in, const std::string& out) {
  TObjectFile file(in);
  WriteToolOutput(out, [&](TStream& stream) { WriteBinary(file, stream); });
}

void Diff(const std::string& a, const std::string& b) {
  TObjectTreeBuilder treeA, treeB;
  TObjectFile(a).Read(treeA);
  TObjectFile(b).Read(treeB);
  const std::vector<std::string> lines = DiffObjects(treeA.Roots, treeB.Roots);
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  if (!lines.empty())
    throw Exception(Format("%s and %s differ in %s", a, b, Plural(static_cast<int>(lines.size()), "place")));
}

void Run(std::vector<std::string> args) {
  if (args.empty()) throw TUsage{"a command is needed"};
  const std::string command = args[0];
  args.erase(args.begin());
  std::string dataDir;
  bool hasData = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--data" && command == "text") {
      if (i + 1 == args.size()) throw TUsage{"--data takes a DIR"};
      dataDir = args[i + 1];
      hasData = true;
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
      --i;
    } else if (args[i].size() > 1 && args[i][0] == '-' && args[i] != "-") {
      throw TUsage{Format("unknown option %s", args[i])};
    }
  }
  if (command == "check") {
    Check(args);
  } else if (command == "text") {
    if (args.empty() || args.size() > 2) throw TUsage{"text takes FILE and an optional OUT"};
    Text(args[0], args.size() == 2 ? args[1] : "-", hasData ? &dataDir : nullptr);
  } else if (command == "binary") {
    if (args.size() != 2) throw TUsage{"binary takes FILE and OUT"};
    Binary(args[0], args[1]);
  } else if (command == "diff") {
    if (args.size() != 2) throw TUsage{"diff takes A and B"};
    Diff(args[0], args[1]);
  } else {
    throw TUsage{Format("unknown command \"%s\"", command)};
  }
}

} // namespace

int main(int argc, char** argv) { return run::RunTool("runobj", Help, argc, argv, Run); }
