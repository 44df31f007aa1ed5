// The object text reader alone on about 10 MB, against expat reading the same configuration
// written as XML (one element per object and per property): the counter x_expat is
// our time divided by expat's. The text writer and the binary reader are measured
// on the same data for reference.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <chrono>

#include "base/format.h"
#include "base/object_binary.h"
#include "base/object_text_parser.h"
#include "base/object_text_writer.h"

namespace run {
namespace {

// The text is built until it reaches this many bytes, so it ends slightly past it, by at most one
// item and the closing line; the XML simply holds the same items, whatever size that comes to.
constexpr std::size_t TargetSize = 10'000'000;

struct TDocuments {
  std::string Text, Xml;
};

// The same items as object text and as XML.
const TDocuments& Documents() {
  // Built once, on the first call, as a function-local static, so every benchmark shares the same
  // two strings and the building is never inside a timed loop.
  static const TDocuments docs = [] {
    TDocuments d;
    d.Text = "object FilesManager1: TFilesManager\r\n  Options = [ro_InstallDirectX]\r\n";
    d.Xml = "<object name=\"FilesManager1\" class=\"TFilesManager\"><Options><m>ro_InstallDirectX</m></Options>\n";
    // Only the text's size ends the loop; each pass appends item i to both documents, so the two
    // always describe the same objects.
    for (int i = 0; d.Text.size() < TargetSize; ++i) {
      d.Text += Format(
          "  object Item%d: TDatumValue\r\n"
          "    Path = 'Data\\lessons\\file%d.dat'\r\n"
          "    InstalTarget = 'Oru\\Lekce %d'\r\n"
          "    DestSize = %d\r\n"
          "    Flags = [fg_GroupItemCompress, fg_ErrorIfExists]\r\n"
          "    Time = 712345678\r\n"
          "    Version = 1.5\r\n"
          "    Publishers.Strings = (\r\n"
          "      'CZ=Celkem'\r\n"
          "      'EN=Total')\r\n"
          "  end\r\n",
          i, i, i, i * 37);
      d.Xml += Format(
          "  <object name=\"Item%d\" class=\"TDatumValue\">\n"
          "    <Path>Data\\lessons\\file%d.dat</Path>\n"
          "    <InstalTarget>Oru\\Lekce %d</InstalTarget>\n"
          "    <DestSize>%d</DestSize>\n"
          "    <Flags><m>fg_GroupItemCompress</m><m>fg_ErrorIfExists</m></Flags>\n"
          "    <Time>712345678</Time>\n"
          "    <Version>1.5</Version>\n"
          "    <Publishers.Strings><s>CZ=Celkem</s><s>EN=Total</s></Publishers.Strings>\n"
          "  </object>\n",
          i, i, i, i * 37);
    }
    // Closes the root object opened before the loop, in both forms.
    d.Text += "end\r\n";
    d.Xml += "</object>\n";
    return d;
  }();
  return docs;
}

// Counts object headers and properties; the timed functions hand the count to DoNotOptimize, so
// the parse has a result that is used.
class TCountingSink : public TObjectSink {
public:
  std::size_t Events = 0;
  void BeginObject(const TObjectHeader&) override { ++Events; }
  void Property(const std::string&, const TValueNode&) override { ++Events; }
  void EndProperties() override {}
  void EndObject() override {}
};

// Seconds for one whole parse, stream setup included; ParseObject is called until it reports no
// further object.
double ParseText(const std::string& text) {
  const auto start = std::chrono::steady_clock::now();
  TMemoryStream in(text);
  TObjectTextParser parser(in);
  TCountingSink sink;
  while (parser.ParseObject(sink)) {}
  benchmark::DoNotOptimize(sink.Events);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Counts every start tag and every run of character data through the user-data pointer; the whole
// XML goes in one XML_Parse call with the final flag set.
double ParseXml(const std::string& xml) {
  const auto start = std::chrono::steady_clock::now();
  std::size_t events = 0;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &events);
  XML_SetElementHandler(
      parser, [](void* data, const XML_Char*, const XML_Char**) { ++*static_cast<std::size_t*>(data); },
      [](void*, const XML_Char*) {});
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char*, int) { ++*static_cast<std::size_t*>(data); });
  // A parse error aborts the process instead of timing a partial parse; the size fits an int at
  // this document size.
  if (XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) != XML_STATUS_OK) std::abort();
  XML_ParserFree(parser);
  benchmark::DoNotOptimize(events);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration parses both documents, but only our time is given to SetIterationTime under
// manual time; expat's time is summed for the ratio alone, so 0.8 s against 0.4 s gives x_expat =
// 2.
void BM_ObjectTextParseVsExpat(benchmark::State& state) {
  const TDocuments& docs = Documents();
  double ours = 0, expat = 0;
  for (auto _ : state) {
    const double t = ParseText(docs.Text);
    ours += t;
    expat += ParseXml(docs.Xml);
    state.SetIterationTime(t);
  }
  // Throughput counts the object text's bytes, not the XML's.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * docs.Text.size()));
  state.counters["x_expat"] = ours / expat;
}
BENCHMARK(BM_ObjectTextParseVsExpat)->UseManualTime()->Unit(benchmark::kMillisecond);

// Replays the document's events into the text writer.
void BM_ObjectTextWrite(benchmark::State& state) {
  // The binary form is written once, outside the timed loop, from a text parse; each iteration
  // rewinds it and replays it into a fresh text writer, so only the writing is timed.
  TMemoryStream binary;
  {
    TMemoryStream in(Documents().Text);
    TObjectTextParser parser(in);
    TBinaryObjectWriter writer(binary);
    while (parser.ParseObject(writer)) {}
  }
  for (auto _ : state) {
    binary.SetPosition(0);
    TMemoryStream out;
    TTextObjectWriter writer(out);
    ReadBinaryObject(binary, writer);
    benchmark::DoNotOptimize(out.Bytes().data());
  }
  // Counted in text bytes so the rate compares with the parse above.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Documents().Text.size()));
}
BENCHMARK(BM_ObjectTextWrite)->Unit(benchmark::kMillisecond);

void BM_BinaryObjectRead(benchmark::State& state) {
  TMemoryStream binary;
  {
    TMemoryStream in(Documents().Text);
    TObjectTextParser parser(in);
    TBinaryObjectWriter writer(binary);
    while (parser.ParseObject(writer)) {}
  }
  for (auto _ : state) {
    binary.SetPosition(0);
    TCountingSink sink;
    ReadBinaryObject(binary, sink);
    benchmark::DoNotOptimize(sink.Events);
  }
  // Unlike the other two, this rate counts the binary form's own bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * binary.Size()));
}
BENCHMARK(BM_BinaryObjectRead)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace run

BENCHMARK_MAIN();
