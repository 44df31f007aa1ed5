// runpack: framed files and bare implode streams on the command line.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/format.h"
#include "base/stream.h"
#include "base/tool_runner.h"
#include "base/tool_io.h"
#include "compress/packed_stream.h"
#include "compress/stream_codec.h"

namespace {

using namespace run;

const char* const Help =
    "usage: runpack pack IN OUT                      frame IN when it is longer than 1000 bytes\n"
    "       runpack unpack IN OUT                    read framed or plain IN\n"
    "       runpack implode [--dict 1024|2048|4096] IN OUT   bare implode stream (default 4096)\n"
    "       runpack explode IN OUT                   bare implode stream\n"
    "IN or OUT \"-\" is standard input or output. A file OUT is written under a\n"
    "temporary name beside it and renamed when the command succeeded.\n";

// Copies what remains of from into to in 64 KiB chunks. It stops at the first Read that returns
// zero or a negative count, so an empty input writes nothing.
void CopyRest(TStream& from, TStream& to) {
  std::vector<char> buffer(1 << 16);
  for (std::int32_t n; (n = from.Read(buffer.data(), static_cast<std::int32_t>(buffer.size()))) > 0;)
    to.WriteBuffer(buffer.data(), n);
}

// Only the exact decimal texts "1024", "2048" and "4096" are accepted. Text such as "04096" or
// "4096 " throws TUsage with the given text quoted.
int DictSize(const std::string& text) {
  for (int size : {1024, 2048, 4096})
    if (text == std::to_string(size)) return size;
  throw TUsage{Format("--dict takes 1024, 2048 or 4096, not \"%s\"", text)};
}

void Run(std::vector<std::string> args) {
  if (args.empty()) throw TUsage{"a command is needed"};
  const std::string command = args[0];
  args.erase(args.begin());
  int dict = 4096;
  // --dict is looked for only as the first argument after implode, either as "--dict=2048" or as
  // "--dict 2048". Something like "--dictx" without '=', or a lone "--dict" with nothing after it,
  // stays in args and is caught by the count check below.
  if (command == "implode" && !args.empty() && args[0].rfind("--dict", 0) == 0) {
    if (args[0].size() > 6 && args[0][6] == '=') {
      // substr(7) skips the seven characters of "--dict=", so "--dict=1024" passes "1024".
      dict = DictSize(args[0].substr(7));
      args.erase(args.begin());
    } else if (args[0] == "--dict" && args.size() > 1) {
      dict = DictSize(args[1]);
      args.erase(args.begin(), args.begin() + 2);
    }
  }
  // The command is checked only after the option scan, so for any other command a leading --dict
  // is simply counted as IN.
  if (command != "pack" && command != "unpack" && command != "implode" && command != "explode")
    throw TUsage{Format("unknown command \"%s\"", command)};
  if (args.size() != 2) throw TUsage{Format("%s takes IN and OUT", command)};
  const std::string& inPath = args[0];
  const std::string& outPath = args[1];

  if (command == "pack") {
    const auto in = OpenToolInput(inPath, true);
    WriteToolOutput(outPath, [&](TStream& out) { PackStream(*in, out); });
  } else if (command == "unpack") {
    // For unpack, the input is wrapped in TVirtStream and every byte read from that wrapper is
    // copied to OUT.
    TVirtStream in(OpenToolInput(inPath, true));
    WriteToolOutput(outPath, [&](TStream& out) { CopyRest(in, out); });
  } else if (command == "implode") {
    const auto in = OpenToolInput(inPath, false);
    WriteToolOutput(outPath, [&](TStream& out) { CompressStream(*in, out, dict); });
  } else {
    const auto in = OpenToolInput(inPath, false);
    WriteToolOutput(outPath, [&](TStream& out) { DecompressStream(*in, out); });
  }
}

} // namespace

int main(int argc, char** argv) { return run::RunTool("runpack", Help, argc, argv, Run); }
