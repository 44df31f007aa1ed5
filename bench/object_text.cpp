// Reading, building and writing object texts of 10,000 and 100,000 nested objects
// with a dozen properties each; bytes per second for each stage, so that the two
// sizes show whether time grows linearly with the input. BM_RapidJsonDom parses the
// same configurations written as JSON into a RapidJSON document, the peer of
// BM_ReadText (scripts/bench prints the ratio of their times).
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <memory>

#include "base/config_io.h"
#include "base/model_fixture.h"
#include "base/object_binary.h"
#include "base/object_builder.h"
#include "base/object_text_parser.h"
#include "base/object_text_tape.h"

namespace run {
namespace {

using test::TTestManager;

void Fill(TTestManager& m, int i) {
  m.SetName("Item" + std::to_string(i));
  m.Tag = i;
  m.Path = "Data\\Lessons\\Unit" + std::to_string(i % 97) + "\\file.dat";
  m.Size = 1000LL * i;
  m.Kind = test::tk_Group;
  m.Enabled = false;
  m.Ratio = i / 8.0;
  m.Version = i % 5 + 2;
  m.When = 45000.25 + i;
  m.Price = 12.5;
  m.Scale = 0.5;
  m.RunData.InstallLang = "EN";
  m.RunData.Options = 5;
  m.Publishers.Add("ORU");
}

// A root holding groups of 100 objects: the group and its 99 children.
std::unique_ptr<TTestManager> MakeTree(int objects) {
  auto root = std::make_unique<TTestManager>(nullptr);
  root->SetName("Root");
  int n = 0;
  while (n < objects) {
    auto* group = new TTestManager(root.get());
    Fill(*group, n++);
    for (int j = 0; j < 99 && n < objects; ++j) Fill(*new TTestManager(group), n++);
  }
  return root;
}

std::string MakeText(int objects) { return ObjectToString(MakeTree(objects).get()); }

// One object as JSON: its class, name and properties as the text writes them, its
// children in an array.
void AppendJson(std::string& out, const TTestManager& m) {
  char numbers[256];
  std::snprintf(numbers, sizeof numbers,
                "\"Tag\":%d,\"Size\":%lld,\"Kind\":\"tk_Group\",\"Enabled\":false,\"Ratio\":%.17g,"
                "\"Version\":%d,\"When\":%.17g,\"Price\":%.17g,\"Scale\":%.17g,",
                m.Tag, static_cast<long long>(m.Size), m.Ratio, m.Version, m.When, m.Price, m.Scale);
  std::string path;
  for (char c : m.Path) path += c == '\\' ? "\\\\" : std::string(1, c);
  out += "{\"class\":\"TTestManager\",\"name\":\"" + m.Name() + "\"," + numbers + "\"Path\":\"" + path +
         "\",\"RunData\":{\"InstallLang\":\"" + m.RunData.InstallLang + "\",\"Options\":[\"to_First\",\"to_Third\"]},"
         "\"Publishers\":[\"ORU\"],\"children\":[";
  bool first = true;
  for (TComponent* c : m.ComponentList()) {
    if (!first) out += ',';
    first = false;
    AppendJson(out, static_cast<const TTestManager&>(*c));
  }
  out += "]}";
}

std::string MakeJson(int objects) {
  std::string json;
  AppendJson(json, *MakeTree(objects));
  return json;
}

// The fixture's objects log what they are told as they are built; that is the
// fixture's work, not the reader's, and the peer does nothing like it.
void RegisterQuietTestClasses() {
  test::RegisterTestClasses();
  test::EventsLogged = false;
}

void BM_ReadText(benchmark::State& state) {
  RegisterQuietTestClasses();
  const std::string text = MakeText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::unique_ptr<TComponent> object(StringToObject(text));
    benchmark::DoNotOptimize(object.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["input_MB"] = static_cast<double>(text.size()) / 1e6;
}

// The same read with the binary object form between the passes in place of the
// tape, as a peer showing what the tape saves.
void BM_ReadTextViaBinary(benchmark::State& state) {
  RegisterQuietTestClasses();
  const std::string text = MakeText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TReadOnlyMemoryStream input(text.data(), text.size());
    TMemoryStream binary;
    TObjectTextParser parser(input);
    TBinaryObjectWriter writer(binary);
    while (parser.ParseObject(writer)) {
    }
    binary.SetPosition(0);
    TObjectBuilder builder;
    ReadBinaryObject(binary, builder);
    std::unique_ptr<TComponent> object(builder.Finish());
    benchmark::DoNotOptimize(object.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_RapidJsonDom(benchmark::State& state) {
  const std::string json = MakeJson(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    rapidjson::Document document;
    document.Parse(json.data(), json.size());
    if (document.HasParseError()) state.SkipWithError("the JSON does not parse");
    benchmark::DoNotOptimize(&document);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
  state.counters["input_MB"] = static_cast<double>(json.size()) / 1e6;
}

void BM_ParseText(benchmark::State& state) {
  const std::string text = MakeText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TReadOnlyMemoryStream input(text.data(), text.size());
    TObjectTape tape;  // what a configuration read parses into
    TObjectTextParser parser(input);
    while (parser.ParseObject(tape)) {
    }
    benchmark::DoNotOptimize(&tape);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_BuildFromBinary(benchmark::State& state) {
  RegisterQuietTestClasses();
  auto tree = MakeTree(static_cast<int>(state.range(0)));
  TMemoryStream binary;
  WriteBinaryObject(binary, *tree);
  const std::size_t textSize = ObjectToString(tree.get()).size();
  for (auto _ : state) {
    binary.SetPosition(0);
    std::unique_ptr<TComponent> object(ReadBinaryObjectInto(binary));
    benchmark::DoNotOptimize(object.get());
  }
  // Counted in text bytes, so that the stages compare.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * textSize));
}

void BM_WriteText(benchmark::State& state) {
  auto tree = MakeTree(static_cast<int>(state.range(0)));
  std::size_t size = 0;
  for (auto _ : state) {
    TMemoryStream out;
    WriteObject(out, tree.get());
    size = out.Bytes().size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

BENCHMARK(BM_ReadText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTextViaBinary)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonDom)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildFromBinary)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace run

BENCHMARK_MAIN();
