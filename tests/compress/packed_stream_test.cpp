/*
 * Tests the packed-stream layer. CompressStream, CompressStreamSplit and DecompressStream work
 * from each stream's current position. IsPacked checks for Marker and puts the position back when
 * it is absent. PackStream frames only sources over 1000 bytes. TVirtStream, reached also through
 * OpenPacked and OpenPackedFile, owns its source: it passes plain bytes through and unpacks framed
 * ones as they are read. Framed data is Marker followed by a bare implode stream with a 4096-byte
 * dictionary, so expected bytes come from Framed and ImplodeString. Helper streams record their
 * destruction, cap writes or count reads, so ownership, a full destination and how far a source
 * was consumed become visible.
 */
#include "compress/packed_stream.h"

#include <gtest/gtest.h>

#include "base/progress_stream.h"
#include "codec_support.h"
#include "compress/stream_codec.h"
#include "platform/temp_prefix.h"

namespace run::test {
namespace {

// Marker holds the PackedMarker bytes as a string so tests can prepend, cut or compare it; the
// IsPacked cases show it is four bytes, which is why framed payloads are read from offset 4.
const std::string Marker(reinterpret_cast<const char*>(PackedMarker), sizeof PackedMarker);

// A memory stream that tells when it is destroyed.
class TTrackedStream : public TMemoryStream {
public:
  // Destroyed refers to a flag owned by the test, so the flag must outlive this stream; the
  // destructor sets it so a test can tell when TVirtStream released the source it took.
  TTrackedStream(std::string data, bool& destroyed) : TMemoryStream(std::move(data)), Destroyed(destroyed) {}
  ~TTrackedStream() override { Destroyed = true; }

private:
  bool& Destroyed;
};

// Takes Room bytes, then refuses every write.
class TFullStream : public TMemoryStream {
public:
  explicit TFullStream(std::int64_t room) : Room(room) {}
  std::int32_t Write(const void* buffer, std::int32_t count) override {
    // Room caps the total stream size, not each write: with Room 3000 and 2990 bytes stored, a
    // 100-byte write keeps 10 and every later write returns 0, which the codec sees as a
    // destination that stopped taking bytes.
    const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(count, Room - Size()));
    return n <= 0 ? 0 : TMemoryStream::Write(buffer, n);
  }

private:
  std::int64_t Room;
};

std::string ReadAll(TStream& s) {
  // Sized from the bytes left after the current position: at position 10 of 13 it reads 3 bytes,
  // and it leaves the stream at its end.
  std::string out(static_cast<std::size_t>(s.Size() - s.Position()), '\0');
  s.ReadBuffer(out.data(), static_cast<std::int64_t>(out.size()));
  return out;
}

// Expected bytes of a framed stream: Marker then a bare implode of data with a 4096-byte
// dictionary, the layout PackStream writes for large sources.
std::string Framed(const std::string& data) { return Marker + ImplodeString(data, 4096).Output; }

// Adapts CompressStream to the two-argument TCompress signature shared with CompressStreamSplit,
// so each compression test runs once per compressor with its name in failure messages.
void CompressInOnePass(TStream& source, TStream& dest) { CompressStream(source, dest); }
using TCompress = void (*)(TStream& source, TStream& dest);
const std::pair<const char*, TCompress> Compressors[] = {{"one pass", CompressInOnePass},
                                                         {"split", CompressStreamSplit}};

// Both compressors write the one-pass bytes, of sources large enough to be split.
TEST(StreamCodec, WorksBetweenTheCurrentPositions) {
  // Sizes cover an empty source, one just over 1000 bytes, and 700000 bytes, enough for the split
  // compressor to cut; the "skip" prefix and the "head" already in packed show that compression
  // reads from the source's position and appends at the destination's.
  for (const std::size_t size : {0, 1001, 700000})
    for (const auto& [name, compress] : Compressors) {
      const std::string data = RandomBytes(size, 8, 1);
      TMemoryStream source("skip" + data), packed;
      source.SetPosition(4);
      packed.WriteString("head");
      compress(source, packed);
      EXPECT_TRUE(packed.Bytes() == "head" + ImplodeString(data, 4096).Output) << name << " " << size;
      if (size == 0) continue; // the empty stream is refused by design
      // Position 4 steps over "head" so DecompressStream meets the implode header first, and the
      // "x" already in unpacked shows its output is appended.
      packed.SetPosition(4);
      TMemoryStream unpacked;
      unpacked.WriteString("x");
      DecompressStream(packed, unpacked);
      EXPECT_TRUE(unpacked.Bytes() == "x" + data) << name << " " << size;
    }
}

TEST(StreamCodec, RaisesTheCodecsErrorByName) {
  // A 5000-byte stream cut to 300 bytes loses its end, so the decoder runs out of input in
  // mid-stream and must report ABORT.
  const std::string truncated = ImplodeString(RandomBytes(5000, 4, 2), 4096).Output.substr(0, 300);
  const struct {
    std::string Stream;
    const char* Message;
  } cases[] = {
      {std::string("\x00\x07\x01\xFF\x00", 5), "PKWareError \"INVALID_DICTSIZE\""},
      {std::string("\x02\x06\x01\xFF\x00", 5), "PKWareError \"INVALID_MODE\""},
      {std::string("\x07\x02\x01\xFF\x00", 5), "PKWareError \"INVALID_DICTSIZE\""},
      {std::string("\x00\x06\x01\xFF", 4), "PKWareError \"BAD_DATA\""},
      {truncated, "PKWareError \"ABORT\""},
  };
  for (const auto& c : cases) {
    TMemoryStream source(c.Stream), dest;
    try {
      DecompressStream(source, dest);
      // Reached only if no exception was raised; the expected message identifies the case.
      ADD_FAILURE() << c.Message;
    } catch (const EPKWareError& e) {
      // The message carries the codec's error name in quotes after PKWareError, so each case
      // checks which check failed, not only that one did.
      EXPECT_EQ(e.Message, c.Message);
    }
  }
}

TEST(StreamCodec, ReportsADestinationThatStopsTakingBytesAsAbort) {
  const std::string data = RandomBytes(50000, 256, 3);
  for (const auto& [name, compress] : Compressors) {
    TMemoryStream source(data);
    // 3000 bytes cannot hold the implode of 50000 random bytes over all 256 values, so each
    // compressor must turn the refused write into an EPKWareError with pk_Abort instead of
    // returning.
    TFullStream full(3000);
    try {
      compress(source, full);
      ADD_FAILURE() << name;
    } catch (const EPKWareError& e) {
      EXPECT_EQ(e.Message, "PKWareError \"ABORT\"") << name;
      EXPECT_EQ(e.Code, pk_Abort) << name;
    }
  }
  TMemoryStream packed(ImplodeString(data, 4096).Output);
  TFullStream fullToo(3000);
  // For decompression into a capped destination only the exception type is required; its message
  // is not checked.
  EXPECT_THROW(DecompressStream(packed, fullToo), EPKWareError);
}

TEST(IsPacked, LooksForTheMarkerAtTheCurrentPosition) {
  const struct {
    std::string Data;
    std::int64_t Start;
    bool Packed;
    std::int64_t After;
  } cases[] = {
      {Marker.substr(0, 3), 0, false, 0},          // too short: nothing read
      {Marker, 0, true, 4},                        // left after the marker
      {"abcd" + Marker, 0, false, 0},              // put back
      {"0123456789" + Marker + "xyz", 10, true, 14},
      {Marker + "0123456789", 10, false, 10},
  };
  // Each case starts at Start; when the next four bytes are the marker IsPacked leaves the
  // position after them, otherwise it puts Start back, and with fewer than four bytes left it
  // reads nothing.
  for (const auto& c : cases) {
    TMemoryStream s(c.Data);
    s.SetPosition(c.Start);
    EXPECT_EQ(IsPacked(s), c.Packed) << c.Data;
    EXPECT_EQ(s.Position(), c.After) << c.Data;
  }
}

// The threshold is on the whole Size(): 1000 bytes are copied unchanged and 1001 bytes are framed.
TEST(PackStream, FramesOnlySourcesLongerThan1000Bytes) {
  const std::string plain = RandomBytes(1000, 256, 4);
  TMemoryStream small(plain), smallOut;
  PackStream(small, smallOut);
  EXPECT_TRUE(smallOut.Bytes() == plain);

  const std::string data = RandomBytes(1001, 256, 5);
  TMemoryStream big(data), bigOut;
  PackStream(big, bigOut);
  EXPECT_TRUE(bigOut.Bytes() == Framed(data));

  // The whole size decides; the data is taken from the current position.
  TMemoryStream partial(data), partialOut;
  // The 1001-byte source is still framed at position 900, though only its last 101 bytes are
  // packed.
  partial.SetPosition(900);
  PackStream(partial, partialOut);
  // substr(4) drops the marker; exploding the rest gives only the bytes from position 900 on.
  EXPECT_TRUE(ExplodeString(partialOut.Bytes().substr(4)).Output == data.substr(900));
  TMemoryStream atEnd(plain), atEndOut;
  // A 1000-byte source at its end stays plain and has nothing left to copy, so nothing is written.
  atEnd.SetPosition(1000);
  PackStream(atEnd, atEndOut);
  EXPECT_EQ(atEndOut.Size(), 0);
}

TEST(VirtStream, ReadsPlainDataFromTheGivenStream) {
  bool destroyed = false;
  {
    auto s = std::make_unique<TTrackedStream>("0123456789abc", destroyed);
    s->SetPosition(10);
    // The source sits at position 10 when TVirtStream takes it; the plain view reads from there
    // ("abc") but seeks and sizes over the whole stream, so Seek(0) answers 0 and Size is 13.
    TVirtStream v(std::move(s));
    EXPECT_EQ(ReadAll(v), "abc");
    EXPECT_EQ(v.Seek(0, SeekOrigin::Beginning), 0);
    EXPECT_EQ(v.Size(), 13);
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed); // owned
  // Three marker bytes are too few for IsPacked to match, so OpenPacked gives a plain view of them
  // unchanged.
  auto three = OpenPacked(std::make_unique<TMemoryStream>(Marker.substr(0, 3)));
  EXPECT_EQ(ReadAll(*three), Marker.substr(0, 3));
}

TEST(VirtStream, PlainDataKeepsReportingProgressAsItIsRead) {
  TMemoryStream source(std::string(5000, 'p'));
  std::vector<std::int32_t> positions;
  // Reads go through the progress stream, so the callback has not fired when the view is built and
  // reports position 5000 once, after the whole source is read.
  TVirtStream v(std::make_unique<TProgressStream>(
      source, 0, [&](std::int32_t position, std::int32_t, std::int32_t) { positions.push_back(position); }));
  EXPECT_TRUE(positions.empty());
  EXPECT_EQ(ReadAll(v), std::string(5000, 'p'));
  EXPECT_EQ(positions, std::vector<std::int32_t>{5000});
}

// The source stream counts how far it has been read.
class TCountedStream : public TMemoryStream {
public:
  using TMemoryStream::TMemoryStream;
  std::int32_t Read(void* buffer, std::int32_t count) override {
    const std::int32_t n = TMemoryStream::Read(buffer, count);
    // Consumed adds up only the bytes Read really returned, so a test can bound how much packed
    // input the unpacker has pulled.
    Consumed += n;
    return n;
  }
  std::int64_t Consumed = 0;
};

TEST(VirtStream, UnpacksFramedDataAsItIsReadAndWholeOnlyForASeek) {
  const std::string data = RandomBytes(300000, 16, 6);
  const std::string stored = "0123456789" + Framed(data);
  // At position 0 the marker is not there: plain.
  EXPECT_EQ(OpenPacked(std::make_unique<TMemoryStream>(stored))->Size(), static_cast<std::int64_t>(stored.size()));

  auto source = std::make_unique<TCountedStream>(stored);
  // counted keeps a reference after ownership moves into framed; it stays valid only while framed
  // lives.
  TCountedStream& counted = *source;
  source->SetPosition(10);
  TVirtStream framed(std::move(source));
  std::string head(1000, '\0');
  framed.ReadBuffer(head.data(), 1000);
  EXPECT_EQ(head, data.substr(0, 1000));
  // Position on a framed view counts decoded bytes, not packed ones.
  EXPECT_EQ(framed.Position(), 1000);
  // Reading 1000 of 300000 decoded bytes must not decode them all; fewer than 20000 packed bytes
  // consumed shows unpacking follows the reads.
  EXPECT_LT(counted.Consumed, 20000); // only the start has been unpacked
  TMemoryStream rest;
  // CopyTo continues from position 1000 and returns the bytes it copied, 300000 - 1000 = 299000.
  EXPECT_EQ(framed.CopyTo(rest), static_cast<std::int64_t>(data.size()) - 1000);
  EXPECT_TRUE(rest.Bytes() == data.substr(1000));

  TVirtStream seeking(std::make_unique<TMemoryStream>(Framed(data)));
  seeking.ReadBuffer(head.data(), 1000);
  // Size of a framed view is the decoded length, 300000; after that, reads at any position,
  // backwards too, give the matching byte.
  EXPECT_EQ(seeking.Size(), static_cast<std::int64_t>(data.size()));
  EXPECT_EQ(seeking.Position(), 1000);
  char c;
  for (std::int64_t at : {299999, 0, 12345}) {
    seeking.SetPosition(at);
    ASSERT_EQ(seeking.Read(&c, 1), 1);
    EXPECT_EQ(c, data[static_cast<std::size_t>(at)]);
  }
}

TEST(VirtStream, RaisesForDamagedFramedDataAndReleasesTheStream) {
  // An empty implode stream after the marker is refused when opening.
  bool destroyed = false;
  try {
    TVirtStream v(std::make_unique<TTrackedStream>(Marker, destroyed));
    ADD_FAILURE() << "opened";
  } catch (const EPKWareError& e) {
    EXPECT_EQ(e.Message, "PKWareError \"BAD_DATA\"");
  }
  // The constructor threw, yet the source it was handed has still been destroyed.
  EXPECT_TRUE(destroyed);
  // A cut stream is noticed where it ends, by a reader and by a copy alike, after
  // every byte decoded before the cut has been handed out.
  const std::string cut = Framed(RandomBytes(50000, 4, 7)).substr(0, 2000);
  // The four marker bytes are dropped so DecompressStream reads the bare cut stream; what it
  // writes into decoded before raising is the reference for what a TVirtStream must hand out.
  TMemoryStream cutSource(cut.substr(4)), decoded;
  EXPECT_THROW(DecompressStream(cutSource, decoded), EPKWareError);
  // Both a loop of 7-byte reads, which meets the cut in the middle of many small reads, and a
  // single CopyTo must deliver that same prefix and then raise ABORT.
  for (const bool copy : {false, true}) {
    TVirtStream v(std::make_unique<TMemoryStream>(cut));
    TMemoryStream out;
    try {
      char buffer[7];
      if (copy) v.CopyTo(out);
      else
        while (const std::int32_t n = v.Read(buffer, sizeof buffer)) out.WriteBuffer(buffer, n);
      ADD_FAILURE() << "read to the end";
    } catch (const EPKWareError& e) {
      EXPECT_EQ(e.Message, "PKWareError \"ABORT\"");
    }
    EXPECT_TRUE(out.Bytes() == decoded.Bytes()) << copy;
  }
}

class PackFileTest : public run::testing::TempPrefix {};

// The 5000-byte file over 8 byte values is packed: it starts with Marker and is smaller than the
// source. The short file is copied as it is, OpenPackedFile reads both back to the originals, and
// a missing file raises EStreamError.
TEST_F(PackFileTest, PacksFilesThatOpenPackedFileReadsBack) {
  const std::string big = RandomBytes(5000, 8, 8), small = "short and plain";
  WriteHost(DriveC("big.txt"), big);
  WriteHost(DriveC("small.txt"), small);
  PackFile(DriveC("big.txt"), DriveC("big.pak"));
  PackFile(DriveC("small.txt"), DriveC("small.pak"));
  EXPECT_EQ(ReadHost(DriveC("big.pak")).substr(0, 4), Marker);
  EXPECT_LT(ReadHost(DriveC("big.pak")).size(), big.size());
  EXPECT_EQ(ReadHost(DriveC("small.pak")), small);
  EXPECT_TRUE(ReadAll(*OpenPackedFile(DriveC("big.pak"))) == big);
  EXPECT_EQ(ReadAll(*OpenPackedFile(DriveC("small.pak"))), small);
  EXPECT_THROW(OpenPackedFile(DriveC("missing.pak")), EStreamError);
}

} // namespace
} // namespace run::test
