#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "codec_support.h"
#include "compress/pkware.h"
#include "reference_implode.h"

namespace run::test {
namespace {

constexpr int DictSizes[] = {1024, 2048, 4096};

std::string Bytes(std::initializer_list<unsigned> values) {
  std::string s;
  for (unsigned v : values) s.push_back(static_cast<char>(v));
  return s;
}

std::string ReadFile(const std::string& path, std::size_t limit = SIZE_MAX) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str().substr(0, limit);
}

// Text from this repository and the start of this test program.
std::string RealText() {
  std::string text;
  for (const char* name : {"src/compress/explode.cpp", "src/compress/implode.cpp", "src/compress/match_finder.h",
                           "tests/compress/codec_test.cpp"})
    text += ReadFile(std::string(RUN_SOURCE_DIR) + "/" + name);
  return text;
}
std::string RealBinary() { return ReadFile(std::string(RUN_BINARY_DIR) + "/test_compress" RUN_EXE_SUFFIX, 1 << 20); }

// The expected bytes are worked out by hand from the token rules: literals are a 0
// bit and 8 data bits; repetitions a 1 bit, the length code with its extra bits, the
// distance code and the low distance bits; the end token 1, 0000000, 11111111.
TEST(Implode, WritesTheTokensTheRulesGive) {
  struct TCase {
    std::string Input;
    int Dict;
    std::string Expected;
  } cases[] = {
      // Header, then only the end token.
      {"", 4096, "00 06 01 FF"},
      // Literal 'a', then 9 bytes at distance 1 (length code 0x14, distance code 11, 6 low bits).
      {"aaaaaaaaaa", 4096, "00 06 C2 D2 81 80 7F"},
      // Literals b c d e f a; "bc" at distance 6 (2 low bits); X; then at "abcdef" the
      // 3-byte match is dropped for the 5-byte one at the next position: literal a, then
      // "bcdef" at distance 10 (4 low bits for 1024 bytes).
      {"bcdefabcXabcdef", 1024, "00 04 C4 8C 21 53 C6 4C D8 76 B0 84 F5 19 F0 0F"},
  };
  for (const TCase& c : cases) {
    const TCodecRun packed = ImplodeString(c.Input, c.Dict);
    EXPECT_EQ(packed.Result, pk_NoError);
    EXPECT_EQ(Hex(packed.Output), c.Expected) << c.Input;
    EXPECT_EQ(Hex(ReferenceImplode(c.Input, c.Dict)), c.Expected) << c.Input;
    if (!c.Input.empty()) {
      EXPECT_EQ(ExplodeString(packed.Output).Output, c.Input);
    }
  }
}

TEST(Implode, RefusesBadArgumentsBeforeWritingAnything) {
  struct TCase {
    int Mode, Dict, Result;
  } cases[] = {
      {pk_Binary, 512, pk_InvalidDictSize}, {pk_Binary, 4097, pk_InvalidDictSize},
      {2, 4096, pk_InvalidMode},            {2, 3, pk_InvalidDictSize}, // the size is tested first
      {pk_Ascii, 4096, pk_InvalidMode},     // ASCII literals cannot be written
  };
  for (const TCase& c : cases) {
    const TCodecRun run = ImplodeString("some input", c.Dict, c.Mode);
    EXPECT_EQ(run.Result, c.Result) << c.Mode << " " << c.Dict;
    EXPECT_EQ(run.Writes, 0);
  }
}

TEST(Explode, ChecksTheHeaderBeforeWritingAnything) {
  struct TCase {
    std::string Stream;
    int Result;
  } cases[] = {
      {Bytes({0x00, 0x07, 0x01, 0xFF, 0x00}), pk_InvalidDictSize},
      {Bytes({0x00, 0x03, 0x01, 0xFF, 0x00}), pk_InvalidDictSize},
      {Bytes({0x02, 0x06, 0x01, 0xFF, 0x00}), pk_InvalidMode},
      {Bytes({0x07, 0x02, 0x01, 0xFF, 0x00}), pk_InvalidDictSize}, // the size is tested first
      {Bytes({0x00, 0x06, 0x01, 0xFF}), pk_BadData},               // 4 bytes: an empty input's stream
      {"", pk_BadData},
  };
  for (const TCase& c : cases) {
    const TCodecRun run = ExplodeString(c.Stream);
    EXPECT_EQ(run.Result, c.Result) << Hex(c.Stream);
    EXPECT_EQ(run.Writes, 0);
  }
  EXPECT_STREQ(PKWareErrorName(pk_InvalidDictSize), "INVALID_DICTSIZE");
  EXPECT_STREQ(PKWareErrorName(pk_InvalidMode), "INVALID_MODE");
  EXPECT_STREQ(PKWareErrorName(pk_BadData), "BAD_DATA");
  EXPECT_STREQ(PKWareErrorName(pk_Abort), "ABORT");
}

TEST(Explode, ReadsEveryDictionarySizeAndRefusesDamage) {
  struct TCase {
    std::string Stream;
    int Result;
    std::string Output;
  } cases[] = {
      // A trailing byte after the end token is ignored.
      {Bytes({0x00, 0x06, 0xC2, 0xD2, 0x81, 0x80, 0x7F}), pk_NoError, "aaaaaaaaaa"},
      // A repetition before any output reaches before the first byte.
      {Bytes({0x00, 0x06, 0x1F, 0x00, 0x00}), pk_Abort, ""},
      // Input ending inside the end token's extra bits: a normal end while every
      // extra bit present is set; a cleared one makes it a cut repetition.
      {Bytes({0x00, 0x06, 0xC2, 0x02, 0xFE}), pk_NoError, "a"},
      {Bytes({0x00, 0x06, 0xC2, 0x02, 0x7E}), pk_Abort, "a"},
      // ASCII mode: the end token alone is read, a literal is not.
      {Bytes({0x01, 0x06, 0x01, 0xFF, 0x00}), pk_NoError, ""},
      {Bytes({0x01, 0x06, 0xC2, 0xD2, 0x81, 0x80, 0x7F}), pk_BadData, ""},
  };
  for (const TCase& c : cases) {
    const TCodecRun run = ExplodeString(c.Stream);
    EXPECT_EQ(run.Result, c.Result) << Hex(c.Stream);
    EXPECT_EQ(run.Output, c.Output);
  }
}

struct TRoundTrip {
  std::string Name;
  std::string Data;
  std::size_t MaxPacked; // 0: no bound to check
};

std::vector<TRoundTrip> RoundTripInputs() {
  const std::string random = RandomBytes(5000, 256, 1);
  return {
      {"one byte", "x", 0},
      {"1000 bytes", RandomBytes(1000, 16, 2), 0},
      {"1001 bytes", RandomBytes(1001, 16, 3), 0},
      {"100000 equal bytes", std::string(100000, 'z'), 700},
      // Literals cost 9 bits; header and end token 4 bytes.
      {"5000 random bytes", random, 5000 + 5000 / 8 + 4},
      {"pattern of 3", [] { std::string s; for (int i = 0; i < 3000; ++i) s += "abc"; return s; }(), 0},
      {"text", RealText(), 0},
      {"binary", RealBinary(), 0},
  };
}

TEST(Codec, RoundTripsForEveryDictionarySize) {
  for (const TRoundTrip& input : RoundTripInputs())
    for (int dict : DictSizes) {
      const TCodecRun packed = ImplodeString(input.Data, dict);
      ASSERT_EQ(packed.Result, pk_NoError);
      if (input.MaxPacked != 0) {
        EXPECT_LE(packed.Output.size(), input.MaxPacked) << input.Name;
      }
      const TCodecRun unpacked = ExplodeString(packed.Output);
      EXPECT_EQ(unpacked.Result, pk_NoError) << input.Name << " " << dict;
      EXPECT_TRUE(unpacked.Output == input.Data) << input.Name << " " << dict;
    }
}

TEST(Codec, BlockSizesOfReadsAndWritesDoNotChangeTheResult) {
  const std::string data = RealText();
  const TCodecRun whole = ImplodeString(data, 2048);
  for (std::size_t piece : {1, 7, 1000}) {
    EXPECT_EQ(ImplodeString(data, 2048, pk_Binary, piece).Output, whole.Output) << piece;
    EXPECT_EQ(ExplodeString(whole.Output, piece).Output, data) << piece;
  }
  // Output goes out in 2048-byte blocks when compressing, 4096 when decompressing.
  EXPECT_EQ(whole.Writes, static_cast<int>((whole.Output.size() + 2047) / 2048));
  EXPECT_EQ(ExplodeString(whole.Output).Writes, static_cast<int>((data.size() + 4095) / 4096));
}

// Inputs that reach every way of finding a match: short and long matches in small
// alphabets, runs of one byte in all lengths around the 516 cap, text-like data, and
// data past the size of the compressor's window so that it slides.
TEST(Implode, GivesTheSameBytesAsAPlainReadingOfTheRules) {
  std::vector<std::string> inputs;
  for (unsigned alphabet : {2u, 4u, 16u, 256u}) inputs.push_back(RandomBytes(3000, alphabet, alphabet));
  {
    std::mt19937 rng(7);
    std::string runs;
    while (runs.size() < 30000) {
      const std::size_t length = rng() % 3 == 0 ? rng() % 700 : rng() % 9;
      runs.append(length + 1, static_cast<char>("\0\0\xFF ab"[rng() % 6]));
    }
    inputs.push_back(runs);
  }
  {
    std::mt19937 rng(8);
    const char* words[] = {"the ", "then ", "there ", "other ", "\n  ", "int ", "into ", "(x) ", "x->y ", "abc"};
    std::string text;
    while (text.size() < 20000) text += words[rng() % 10];
    inputs.push_back(text);
    // 200 KB of one random block repeated with a changed byte every few hundred bytes.
    std::string block = RandomBytes(3000, 256, 9), big;
    while (big.size() < 200000) {
      block[rng() % block.size()] = static_cast<char>(rng());
      big += block.substr(0, 1000 + rng() % 2000);
    }
    inputs.push_back(big);
  }
  // Blocks repeated at exactly a dictionary size or one byte more, changed here and
  // there: the long matches sit at the window's edge, behind the oldest chain links.
  for (std::uint32_t period : {1024u, 1025u, 2048u, 2049u, 4096u, 4097u}) {
    std::mt19937 rng(period);
    std::string block = RandomBytes(period, 16, period), repeated;
    for (int i = 0; i < 4; ++i) {
      for (int k = 0; k < 8; ++k) block[rng() % period] = 'x';
      repeated += block;
    }
    inputs.push_back(repeated);
  }
  {
    // A longest match (516 bytes) that starts where the compressor has just 520
    // bytes read ahead, so that its last positions are inserted before the next
    // block is read; later text matches one of those positions for 30 bytes.
    std::string edge = RandomBytes(5000, 256, 10);
    edge.replace(3576, 516, edge, 0, 516);
    edge.replace(4200, 30, edge, 4091, 30);
    inputs.push_back(edge);
  }
  {
    // Short runs of a few bytes between random bytes, over more than the
    // compressor's window (64 KiB), so that runs are found ahead of the parse and
    // listed behind it on both sides of the window's slides; some end exactly at a
    // position the parse searches.
    std::mt19937 rng(11);
    std::string runs;
    while (runs.size() < 90000) {
      runs.append(1 + rng() % 6, static_cast<char>("\0\0\xFF a"[rng() % 5]));
      runs += RandomBytes(rng() % 12, 256, rng());
    }
    inputs.push_back(runs);
  }
  for (const std::string& input : inputs)
    for (int dict : DictSizes) {
      const std::string expected = ReferenceImplode(input, dict);
      const TCodecRun packed = ImplodeString(input, dict);
      ASSERT_EQ(packed.Output.size(), expected.size()) << input.size() << " bytes, dictionary " << dict;
      ASSERT_TRUE(packed.Output == expected) << input.size() << " bytes, dictionary " << dict;
    }
}

// The work area is the caller's memory: neither any bytes it holds nor what another
// stream left in it changes the output (over slides of the window and runs). Its
// 16-bit words are first set to a position just past the start of the input, where
// a stale position would pass for a near match.
TEST(Implode, GivesTheSameBytesWhateverTheWorkAreaHeld) {
  const std::string inputs[] = {RealText(), RealBinary()};
  const auto work = std::make_unique<unsigned char[]>(ImplodeWorkSize);
  std::memset(work.get(), 0x10, ImplodeWorkSize);
  for (const std::string* input : {&inputs[1], &inputs[0], &inputs[1]}) {
    const TCodecRun run = ImplodeString(*input, 4096, pk_Binary, SIZE_MAX, work.get());
    ASSERT_EQ(run.Result, pk_NoError);
    EXPECT_TRUE(run.Output == ImplodeString(*input, 4096).Output) << input->size() << " bytes";
  }
}

// Tokens the compressor would not all choose, with the output worked out byte by
// byte: every short distance and those around the sizes the copy works in, each with
// lengths around those sizes, then a long random mix of literal runs and
// repetitions; read whole and in small pieces, for every dictionary size.
TEST(Explode, DecodesAnyTokensLikeAPlainReading) {
  for (unsigned dictBits : {4u, 5u, 6u}) {
    const std::size_t window = std::size_t{64} << dictBits;
    std::mt19937 rng(dictBits);
    TTokenWriter writer(dictBits);
    std::string expected;
    auto literal = [&] {
      const auto c = static_cast<unsigned char>(rng());
      writer.Literal(c);
      expected.push_back(static_cast<char>(c));
    };
    auto repeat = [&](std::size_t length, std::size_t distance) {
      writer.Repeat(length, distance);
      for (std::size_t i = 0; i < length; ++i) expected.push_back(expected[expected.size() - distance]);
    };
    while (expected.size() < window) literal();
    std::vector<std::size_t> distances = {31, 32, 33, 47, 48, 49, 63, 64, 65, 255, 256, 257, window - 1, window};
    for (std::size_t d = 1; d <= 20; ++d) distances.push_back(d);
    const std::size_t lengths[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 15,  16,  17,  18,  31, 32,
                                   33, 34, 47, 48, 49, 50, 63, 64, 65, 100, 135, 136, 516, 517, 518};
    for (std::size_t distance : distances)
      for (std::size_t length : lengths)
        if (length > 2 || distance <= 256) {
          repeat(length, distance);
          literal();
        }
    for (int token = 0; token < 20000; ++token) {
      for (unsigned run = rng() % 3 == 0 ? rng() % 9 : 0; run > 0; --run) literal();
      const std::size_t length = rng() % 8 == 0 ? 2 + rng() % 517 : 2 + rng() % 40;
      const std::size_t reach = length == 2 ? 256 : window;
      repeat(length, 1 + rng() % (rng() % 4 == 0 ? 20 : reach));
    }
    const std::string stream = writer.End();
    for (std::size_t piece : {SIZE_MAX, std::size_t{7}}) {
      const TCodecRun run = ExplodeString(stream, piece);
      EXPECT_EQ(run.Result, pk_NoError) << dictBits << " " << piece;
      EXPECT_TRUE(run.Output == expected) << dictBits << " " << piece;
    }
  }
}

TEST(Explode, TruncatedStreamGivesAbortAfterAPrefix) {
  const std::string data = RealText();
  const std::string packed = ImplodeString(data, 4096).Output;
  // The last byte holds only extra bits of the end token, so every cut before it
  // leaves a token unfinished.
  for (std::size_t cut = 5; cut < packed.size() - 1; cut += cut < 100 ? 1 : 97) {
    const TCodecRun run = ExplodeString(packed.substr(0, cut));
    EXPECT_EQ(run.Result, pk_Abort) << cut;
    ASSERT_LE(run.Output.size(), data.size());
    EXPECT_TRUE(data.compare(0, run.Output.size(), run.Output) == 0) << cut;
  }
}

TEST(Explode, InputEndingInTheEndTokensExtraBitsIsANormalEnd) {
  // One to eight literals put the end token at every bit offset of a byte; without
  // the last byte from one to eight of its extra bits are missing.
  for (std::size_t size = 1; size <= 8; ++size) {
    const std::string data = RandomBytes(size, 256, static_cast<unsigned>(size));
    const std::string packed = ImplodeString(data, 4096).Output;
    const TCodecRun run = ExplodeString(packed.substr(0, packed.size() - 1));
    EXPECT_EQ(run.Result, pk_NoError) << size;
    EXPECT_EQ(run.Output, data) << size;
  }
}

} // namespace
} // namespace run::test
