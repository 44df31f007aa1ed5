// PatternMatch on the validators' typical patterns (numbers, percentages, dates),
// as they call it (the pattern text each time; PatternMatch keeps the last patterns
// parsed), with a fresh parse and expansion per text, and with the sequences alone, against std::regex matching the same language with a regex compiled once
// (counter x_regex: our time over the regex's; below 1 is faster). A second
// benchmark grows the number of optional groups and shows the cost of the
// expansion per flat sequence, up to where TScanner::MaxExpansion refuses it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "base/format_settings.h"
#include "framework/pattern_match.h"

namespace {

using namespace run;

struct TCase {
  const char* Name;
  const char* Pattern;
  const char* Regex;
  std::vector<std::string> Texts;  // matching and not
};

const std::vector<TCase>& Cases() {
  static const std::vector<TCase> cases = {
      {"number", "*1(1\"+\"!1\"-\")1(1*10N!1*3N1*3(1(1\"'\"!1\" \")3N))",
       "[+-]?(\\d{1,10}|\\d{1,3}('\\d{3}){1,3}|\\d{1,3}( \\d{3}){1,3})",
       {"12345", "-1 234 567", "+12'345", "12a", "1234567890123", "7"}},
      {"percent", "1*3N*1(1.1*2N)1\"%\"", "\\d{1,3}(\\.\\d{1,2})?%", {"12%", "99.5%", "100.25%", "1000%", "5 %"}},
      {"date", "1*2N1D1*2N1D4N", "\\d{1,2}\\.\\d{1,2}\\.\\d{4}", {"14.10.2000", "1.1.1999", "2000-10-14", "14.10.00"}},
  };
  return cases;
}

// The separators the regexes assume.
void Separators() {
  DateSeparator = '.';
  DecimalSeparator = '.';
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double RegexTime(const std::regex& regex, const TCase& c) {
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& text : c.Texts) benchmark::DoNotOptimize(std::regex_match(text, regex));
  return Seconds(start);
}

// How a text is checked: 0 PatternMatch as the validators call it, 1 a fresh parse
// and expansion for every text, 2 the flat sequences alone (parsed once).
bool Check(int mode, const std::string& text, const TCase& c, const TPatResult& sequences) {
  std::string matched;
  if (mode == 0) return PatternMatch(text, c.Pattern, matched);
  if (mode == 1) {
    TScanner scanner(c.Pattern);
    for (const TPatSequence& sequence : scanner.Expand())
      if (MatchSequence(sequence, text)) return true;
    return false;
  }
  for (const TPatSequence& sequence : sequences)
    if (MatchSequence(sequence, text)) return true;
  return false;
}

// Arguments: the case, the mode.
void BM_PatternMatch(benchmark::State& state) {
  Separators();
  const TCase& c = Cases()[static_cast<std::size_t>(state.range(0))];
  const int mode = static_cast<int>(state.range(1));
  state.SetLabel(std::string(c.Name) + (mode == 0 ? "" : mode == 1 ? " parsed each time" : " sequences only"));
  const std::regex regex(c.Regex);
  TScanner scanner(c.Pattern);
  const TPatResult& sequences = scanner.Expand();
  double ours = 0, peer = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& text : c.Texts) benchmark::DoNotOptimize(Check(mode, text, c, sequences));
    const double t = Seconds(start);
    ours += t;
    peer += RegexTime(regex, c);
    state.SetIterationTime(t);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * c.Texts.size()));
  state.counters["x_regex"] = ours / peer;
}
BENCHMARK(BM_PatternMatch)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->UseManualTime();

// k optional groups "*1(1N)": 2^k - 1 flat sequences of up to k items. Counters:
// the sequences, the time per sequence, and bounded = 1 where the expansion
// exceeds its bound and stops with EPatternError instead.
void BM_ExpansionOfOptionalGroups(benchmark::State& state) {
  std::string pattern;
  for (std::int64_t i = 0; i < state.range(0); ++i) pattern += "*1(1N)";
  std::size_t sequences = 0;
  bool bounded = false;
  for (auto _ : state) {
    try {
      TScanner scanner(pattern);
      sequences = scanner.Expand().size();
    } catch (const EPatternError&) {
      bounded = true;
      sequences = 0;
    }
  }
  state.counters["sequences"] = static_cast<double>(sequences);
  state.counters["bounded"] = bounded ? 1 : 0;
  if (!bounded)
    state.counters["per_sequence"] = benchmark::Counter(
      static_cast<double>(sequences) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExpansionOfOptionalGroups)->DenseRange(1, 16, 3)->Arg(12)->Arg(13);

} // namespace

BENCHMARK_MAIN();
