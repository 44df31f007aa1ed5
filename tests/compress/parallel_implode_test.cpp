#include <gtest/gtest.h>

#include <random>

#include "codec_support.h"
#include "compress/parallel_implode.h"
#include "compress/pkware.h"

namespace run::test {
namespace {

std::string SplitImplode(const std::string& input, int dict, const TImplodeSplit& split,
                         TSplitImplode* stats = nullptr) {
  TSplitImplode result =
      ImplodeInPieces(reinterpret_cast<const unsigned char*>(input.data()), input.size(), dict, split);
  EXPECT_EQ(result.Result, pk_NoError);
  std::string bytes(result.Output.begin(), result.Output.end());
  if (stats) *stats = std::move(result);
  return bytes;
}

// Runs of one byte of many lengths (a cut inside a long run gives a parse that meets
// the whole stream's parse only after the run), between random and text-like bytes.
std::string Mixed(std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  const char* words[] = {"the ", "then ", "there ", "other ", "\n  ", "int ", "into ", "(x) "};
  std::string s;
  while (s.size() < size) {
    switch (rng() % 4) {
    case 0:
      s.append(1 + rng() % 3000, static_cast<char>("\0\xFF a"[rng() % 4]));
      break;
    case 1:
      s += RandomBytes(1 + rng() % 500, 256, rng());
      break;
    default:
      for (int i = rng() % 200; i > 0; --i)
        s += words[rng() % 8];
    }
  }
  s.resize(size);
  return s;
}

// Every input, cut at many places, gives the bytes of the one-pass implode, with any
// number of threads and in each dictionary size.
TEST(ImplodeInPieces, GivesTheBytesOfTheOnePassImplode) {
  struct TInput {
    const char* Name;
    std::string Data;
  } inputs[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"random", RandomBytes(70000, 256, 1)},
      {"small alphabet", RandomBytes(3000, 3, 2)},
      {"one byte repeated", std::string(20000, 'z')},
      {"mixed", Mixed(150000, 3)},
      {"mixed, short", Mixed(20000, 9)},
  };
  const std::size_t pieceSizes[] = {1, 2, 517, 4095, 4096, 4097, 10000, 65536};
  for (const TInput& input : inputs)
    for (int dict : {1024, 2048, 4096}) {
      const std::string expected = ImplodeString(input.Data, dict).Output;
      for (std::size_t piece : pieceSizes) {
        if (input.Data.size() > 40 * std::max<std::size_t>(piece, 100)) continue; // thousands of pieces add nothing
        for (unsigned threads : {1u, 3u})
          ASSERT_EQ(SplitImplode(input.Data, dict, {piece, threads}), expected)
              << input.Name << ", dictionary " << dict << ", pieces of " << piece << ", " << threads << " threads";
      }
      EXPECT_EQ(SplitImplode(input.Data, dict, {}), expected) << input.Name << ", chosen pieces";
    }
}

// Both ways of going on at a cut are taken and give the same bytes: switching to the
// next piece at a common boundary, and, where the two parses recorded too little to
// meet, parsing on from the end of the first.
TEST(ImplodeInPieces, JoinsAtCommonBoundariesAndOtherwiseParsesOn) {
  const std::string data = Mixed(200000, 4);
  const std::string expected = ImplodeString(data, 4096).Output;
  TSplitImplode stats;
  EXPECT_EQ(SplitImplode(data, 4096, {5000, 2}, &stats), expected);
  EXPECT_GT(stats.Joined, 30u);
  for (std::size_t reach : {0, 1, 3, 40}) {
    EXPECT_EQ(SplitImplode(data, 4096, {5000, 2, reach}, &stats), expected) << reach;
    EXPECT_GT(stats.Continued, 0u) << reach;
  }
  // Cuts inside periodic data: the parses from them stay out of step with the whole
  // stream's parse until the data changes.
  std::string periodic = RandomBytes(3000, 256, 5);
  for (int i = 0; i < 50000; ++i)
    periodic += "ab";
  periodic += RandomBytes(100000, 256, 6);
  EXPECT_EQ(SplitImplode(periodic, 4096, {60000, 2}, &stats), ImplodeString(periodic, 4096).Output);
  EXPECT_EQ(stats.Continued, 1u) << "from the cut at 60000 to the piece at 120000";
  EXPECT_EQ(stats.Joined, 1u) << "at 180000";
}

// A cut that falls inside a run of one byte is moved past it, so that the parses meet
// at once: both end a repetition at the run's end.
TEST(ImplodeInPieces, CutsAfterRunsOfOneByte) {
  const std::string data = RandomBytes(3000, 256, 7) + std::string(100000, '\0') + RandomBytes(100000, 256, 8);
  TSplitImplode stats;
  EXPECT_EQ(SplitImplode(data, 4096, {60000, 2}, &stats), ImplodeString(data, 4096).Output);
  EXPECT_EQ(stats.Joined, 3u) << "cuts at 103000, 120000 and 180000";
  EXPECT_EQ(stats.Continued, 0u);
}

TEST(ImplodeInPieces, RefusesABadDictionarySize) {
  const TSplitImplode result = ImplodeInPieces(reinterpret_cast<const unsigned char*>("abc"), 3, 8192);
  EXPECT_EQ(result.Result, pk_InvalidDictSize);
  EXPECT_TRUE(result.Output.empty());
}

} // namespace
} // namespace run::test
