/*
 * Tests the binary object format. Single values go through WriteBinaryValue and ReadBinaryValue,
 * doubles through the 80-bit extended conversion, and whole records are replayed from a TEventLog
 * into TBinaryObjectWriter and read back with ReadBinaryObject. Expected bytes are written as hex:
 * FromHex turns them into bytes, and TEventLog::Hex turns written bytes back. Damaged input must
 * fail with EReadError messages and, for records, with the offset where the damage begins.
 */
#include "base/object_binary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/exception.h"
#include "base/float80.h"
#include "object_events.h"

namespace run {
namespace {

using namespace run::test;
using enum TValueType;

// Spaces are skipped, and each pair of hex digits gives one byte.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i < hex.size();) {
    if (hex[i] == ' ') { ++i; continue; }
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    i += 2;
  }
  return bytes;
}

std::string Encode(const TValueNode& v) {
  TMemoryStream out;
  WriteBinaryValue(out, v);
  return TEventLog::Hex(out.Bytes());
}

TValueNode Decode(const std::string& bytes) {
  TMemoryStream in(bytes);
  return ReadBinaryValue(in);
}

// Returns the EReadError message, or "no error". With object set, a whole record is read into a
// log that is then thrown away.
std::string ReadError(const std::string& bytes, bool object = false) {
  TMemoryStream in(bytes);
  try {
    if (object) {
      TEventLog log;
      ReadBinaryObject(in, log);
    } else {
      ReadBinaryValue(in);
    }
  } catch (const EReadError& e) {
    return e.Message;
  }
  return "no error";
}

struct TValueCase {
  TValueNode Value;
  std::string Hex;
};

TEST(BinaryValue, WritesEachTypeInItsLayoutAndReadsItBack) {
  const std::string s255(255, 'a'), s256(256, 'b');
  // Integers take the smallest width that holds them, little-endian: 02 for -128..127, 03 for two
  // bytes (128 → 03 8000), 04 for four, 13 for eight. Strings up to 255 bytes are 06 with a length
  // byte, longer ones 0C with a four-byte length. Extended is 05 with eight mantissa bytes and
  // then the sign and exponent (1.0 → mantissa 8000000000000000, exponent 3FFF). Wide strings are
  // 12, a four-byte count of UTF-16 units, then the units.
  const TValueCase cases[] = {
      {Int(0), "0200"},
      {Int(127), "027F"},
      {Int(-128), "0280"},
      {Int(128), "038000"},
      {Int(-129), "037FFF"},
      {Int(32767), "03FF7F"},
      {Int(-32768), "030080"},
      {Int(32768), "0400800000"},
      {Int(-32769), "04FF7FFFFF"},
      {Int(2147483647), "04FFFFFF7F"},
      {Int(-2147483648LL), "0400000080"},
      {Int(2147483648LL), "130000008000000000"},
      {Int(-2147483649LL), "13FFFFFF7FFFFFFFFF"},
      {Int(std::numeric_limits<std::int64_t>::min()), "130000000000000080"},
      {Str(""), "0600"},
      {Str("ab"), "06026162"},
      {Str(s255), "06FF" + TEventLog::Hex(s255)},
      {Str(s256), "0C00010000" + TEventLog::Hex(s256)},
      {Ident("be_None"), "0707" + TEventLog::Hex("be_None")},
      {Val(vaTrue), "09"},
      {Val(vaFalse), "08"},
      {Val(vaNil), "0D"},
      {Val(vaNull), "00"},
      {Float(vaExtended, 1.0), "050000000000000080FF3F"},
      {Float(vaExtended, -2.0), "05000000000000008000C0"},
      {Float(vaExtended, 1.5), "0500000000000000C0FF3F"},
      {Float(vaSingle, 1.5), "0F0000C03F"},
      {Currency(125000), "1048E8010000000000"},
      {Float(vaDate, 1.0), "11000000000000F03F"},
      {Binary(std::string("\x01\x00\xFF", 3)), "0A030000000100FF"},
      {Binary(""), "0A00000000"},
      {WStr(u"A\u010D"), "120200000041000D01"},
      {Set({"a", "bc"}), "0B016102626300"},
      {Set({}), "0B00"},
      {List({Int(1), Str("x"), List({})}), "010201060178010000"},
      {Collection({{std::nullopt, {{"A", Int(1)}}}, {3, {}}}), "0E0101410201000203010000"},
      {Collection({}), "0E00"},
  };
  // Each case is checked both ways: the value encodes to the hex, and the hex decodes back to an
  // equal value.
  for (const auto& c : cases) {
    SCOPED_TRACE(TEventLog::Describe(c.Value));
    EXPECT_EQ(Encode(c.Value), c.Hex);
    EXPECT_EQ(Decode(FromHex(c.Hex)), c.Value);
  }
}

TEST(BinaryValue, WritesTheSpecialIdentifiersWithTheirOwnTypes) {
  // These four identifiers, in any case, are written as their own type bytes, not as identifiers.
  EXPECT_EQ(Encode(Ident("TRUE")), "09");
  EXPECT_EQ(Encode(Ident("false")), "08");
  EXPECT_EQ(Encode(Ident("Nil")), "0D");
  EXPECT_EQ(Encode(Ident("null")), "00");
  // 07 04 "true" is an identifier; reading it gives vaTrue, the same value the writer would have
  // produced.
  EXPECT_EQ(Decode(FromHex("070474727565")), Val(vaTrue));
  EXPECT_EQ(Encode(Val(vaInt8)), "0200");  // every integer width is written by value
}

TEST(BinaryValue, RefusesWhatTheFormCannotHold) {
  // A name longer than 255 bytes has no length byte to hold it. An empty set name or property name
  // would be a 00 length byte, which is the terminator.
  const TValueNode cases[] = {
      Ident(std::string(256, 'x')),
      Set({"a", ""}),
      Set({std::string(256, 'm')}),
      List({Int(1), Val(vaNull)}),  // its type byte would end the list
      Collection({{std::nullopt, {{"", Int(1)}}}}),
  };
  for (const auto& v : cases) {
    SCOPED_TRACE(TEventLog::Describe(v));
    TMemoryStream out;
    EXPECT_THROW(WriteBinaryValue(out, v), EStreamError);
  }
}

TEST(BinaryValue, ReportsDamagedDataAsReadErrors) {
  // The type bytes 14 and FF are unknown and give "Invalid property value". Every other case runs
  // out of data, such as 0605 announcing five bytes with three present, and gives "Stream read
  // error".
  const struct {
    std::string Hex;
    const char* Message;
  } cases[] = {
      {"", "Stream read error"},
      {"14", "Invalid property value"},
      {"FF", "Invalid property value"},
      {"0605616263", "Stream read error"},
      {"0CFFFFFF7F41", "Stream read error"},   // a length far beyond the data: refused, not allocated
      {"0AFFFFFFFF00", "Stream read error"},
      {"12FFFFFFFF4100", "Stream read error"},
      {"1203000000410042", "Stream read error"},
      {"0B0161", "Stream read error"},
      {"0102010201", "Stream read error"},
      {"0E0501", "Invalid property value"},     // an item that is not a list
      {"0E020102", "Invalid property value"},   // index, then no list byte
      {"0E0101410201", "Stream read error"},
      {"05000000", "Stream read error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Hex);
    EXPECT_EQ(ReadError(FromHex(c.Hex)), c.Message);
  }
}

TEST(BinaryValue, RefusesListsNestedDeeperThanTheLimit) {
  // depth list openers, then depth terminators; exactly MaxObjectNesting levels still read, one
  // more is refused.
  const auto nested = [](int depth) { return std::string(depth, '\x01') + std::string(depth, '\0'); };
  EXPECT_NO_THROW(Decode(nested(MaxObjectNesting)));
  EXPECT_EQ(ReadError(nested(MaxObjectNesting + 1)), "Invalid stream format");
  std::string collections;
  // Each collection item's property A is again a collection, never closed. The depth limit is
  // reached before the data runs out, so this is a format error, not a read error.
  for (int i = 0; i < 100000; ++i) collections += "\x0E\x01\x01\x41";  // < item A = < item A = ...
  EXPECT_EQ(ReadError(collections), "Invalid stream format");
}

TEST(Extended, ConvertsEveryKindOfDoubleExactly) {
  // Round trips must be bit-exact, the sign of zero, subnormals and infinities included.
  const double cases[] = {0.0, -0.0, 1.0, -1.0, 0.1, 1e300, -1e-300, 3.141592653589793,
                          std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                          std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
                          2.2250738585072009e-308 /* largest subnormal */, 123456789.125,
                          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (const double d : cases) {
    SCOPED_TRACE(d);
    const double back = ExtendedToDouble(DoubleToExtended(d));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(d));
  }
  // For NaN only NaN-ness is checked, since its payload bits are not compared.
  EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(std::nan("")))));
}

TEST(Extended, EncodesSpecialValuesAsTheExtendedFormatDoes) {
  const auto hex = [](double d) {
    const TExtended80 e = DoubleToExtended(d);
    return TEventLog::Hex(std::string(e.begin(), e.end()));
  };
  EXPECT_EQ(hex(0.0), "00000000000000000000");
  EXPECT_EQ(hex(-0.0), "00000000000000000080");
  EXPECT_EQ(hex(std::numeric_limits<double>::infinity()), "0000000000000080FF7F");
  EXPECT_EQ(hex(std::numeric_limits<double>::quiet_NaN()), "00000000000000C0FF7F");
  // denorm_min is 2^-1074, normalised in the extended form: biased exponent 16383 - 1074 = 15309 =
  // 3BCD, with the explicit top mantissa bit set.
  EXPECT_EQ(hex(std::numeric_limits<double>::denorm_min()), "0000000000000080CD3B");
  // Extended values beyond the double range: infinite, and zero below it.
  EXPECT_EQ(ExtendedToDouble(TExtended80{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x7F}), HUGE_VAL);
  EXPECT_EQ(ExtendedToDouble(TExtended80{0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x80}), -0.0);
  // Mantissa C000... is binary 1.1 and exponent 3FFF is 2^0, giving 1.5.
  EXPECT_EQ(ExtendedToDouble(TExtended80{0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F}), 1.5);
}

// A block with every header form and a child, and the bytes it must give.
class BinaryObject : public ::testing::Test {
protected:
  // The root TFilesManager "FM" has two properties and two children: an inherited TFileItem with
  // child position 300, and an inline TRunData "R".
  void SetUp() override {
    Log.BeginObject(Header("TFilesManager", "FM"));
    Log.Property("Options", Set({"ro_InstallDirectX"}));
    Log.Property("Value.Path", Str("Data\\"));
    Log.EndProperties();
    Log.BeginObject(Header("TFileItem", "", ffInherited, 300));
    Log.EndProperties();
    Log.EndObject();
    Log.BeginObject(Header("TRunData", "R", ffInline));
    Log.Property("Size", Int(-1));
    Log.EndProperties();
    Log.EndObject();
    Log.EndObject();
  }

  std::string Written() {
    TMemoryStream out;
    TBinaryObjectWriter writer(out);
    Log.Replay(writer);
    return out.Bytes();
  }

  TEventLog Log;
};

TEST_F(BinaryObject, WritesTheRecordLayout) {
  // A plain header is the class name with its length byte (0D = 13), then the object name. A
  // flagged header starts with F0 combined with flags; F3 carries the child position as a value
  // after it (03 2C01 = 300). Properties are a length-prefixed name and a value, 00 ends the
  // properties, and 00 ends the object after its children.
  const std::string expected =
      "0D" + TEventLog::Hex("TFilesManager") + "02" + TEventLog::Hex("FM") +
      "07" + TEventLog::Hex("Options") + "0B11" + TEventLog::Hex("ro_InstallDirectX") + "00" +
      "0A" + TEventLog::Hex("Value.Path") + "0605" + TEventLog::Hex("Data\\") + "00" +
      "F3032C01" "09" + TEventLog::Hex("TFileItem") + "00" "00" "00" +
      "F4" "08" + TEventLog::Hex("TRunData") + "0152" "04" + TEventLog::Hex("Size") + "02FF" "00" "00" +
      "00";
  EXPECT_EQ(TEventLog::Hex(Written()), expected);
}

TEST_F(BinaryObject, ReadsBackTheSameEventsAndStopsAfterTheRecord) {
  // Two records sit back to back; each read takes exactly one, leaving the position at the four
  // tail bytes.
  TMemoryStream in(Written() + Written() + "tail");
  TEventLog first, second;
  ReadBinaryObject(in, first);
  EXPECT_EQ(first.Text(), Log.Text());
  ReadBinaryObject(in, second);
  EXPECT_EQ(second.Text(), Log.Text());
  EXPECT_EQ(in.Position(), in.Size() - 4);
}

TEST_F(BinaryObject, EveryTruncationIsAReadError) {
  const std::string full = Written();
  // Every strict prefix, the empty one included, must fail as a read error and not as a format
  // error.
  for (std::size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(ReadError(full.substr(0, n), true), "Stream read error");
  }
}

TEST_F(BinaryObject, RejectsMalformedRecords) {
  // The first 00 is a class name of length 0.
  EXPECT_EQ(ReadError(FromHex("0000"), true), "Invalid stream format");       // no class name
  // F2 announces a child position, but 06 01 41 is a string where an integer must stand.
  EXPECT_EQ(ReadError(FromHex("F20601410000"), true), "Invalid property value");  // position not an integer
  std::string deep;
  // Each piece is class "X", an empty name and an empty property list, opening the next level.
  // That gives MaxObjectNesting + 1 levels, then one 00 to close each.
  for (int i = 0; i <= MaxObjectNesting; ++i) deep += std::string("\x01X\x00\x00", 4);
  deep += std::string(MaxObjectNesting + 1, '\0');
  EXPECT_EQ(ReadError(deep, true), "Invalid stream format");
  // Dropping the first level and one closer leaves exactly MaxObjectNesting levels, which read
  // without error.
  EXPECT_EQ(ReadError(deep.substr(4, deep.size() - 5), true), "no error");
}

// A damaged record names where the record, property name or value in error begins,
// counted from the start of the stream.
TEST_F(BinaryObject, ReportsWhereTheDamageBegins) {
  // Offsets are counted from the stream start: two junk bytes come first and reading begins at 2.
  const std::string full = Written();
  const std::size_t size = full.find("Size") - 1;  // the length byte of the name
  const struct {
    std::string Bytes;
    std::int64_t Offset;
  } cases[] = {
      {"XY" + full.substr(0, 30), 2 + 25},                        // the set value, cut: from its type byte
      {"XY" + full.substr(0, size) + "\x04Size\x63", 2 + static_cast<std::int64_t>(size) + 5},  // unknown value type
      {"XY" + FromHex("0000"), 2},                                 // a record without class name
      {"XY" + full.substr(0, size + 3), 2 + static_cast<std::int64_t>(size)},  // a name cut short
  };
  for (const auto& c : cases) {
    TMemoryStream in(c.Bytes);
    in.SetPosition(2);
    TEventLog log;
    try {
      ReadBinaryObject(in, log);
      ADD_FAILURE() << "no error";
    } catch (const EBinaryReadError& e) {
      EXPECT_EQ(e.Offset, c.Offset) << e.Message << " " << TEventLog::Hex(c.Bytes);
    }
  }
}

TEST(BinaryObjectWriter, GivesLongClassNamesAPrefixSoTheyReadBack) {
  TEventLog log;
  // A length byte of F5 would itself read as a flags prefix, so the writer puts a plain F0 before
  // it.
  log.BeginObject(Header(std::string(0xF5, 'C')));
  log.EndProperties();
  log.EndObject();
  TMemoryStream out;
  TBinaryObjectWriter writer(out);
  log.Replay(writer);
  EXPECT_EQ(TEventLog::Hex(out.Bytes().substr(0, 2)), "F0F5");
  out.SetPosition(0);
  TEventLog back;
  ReadBinaryObject(out, back);
  EXPECT_EQ(back.Text(), log.Text());
}

TEST(BinaryObjectWriter, DropsAPropertyItCannotWriteAndNamesIt) {
  TMemoryStream out;
  TBinaryObjectWriter writer(out);
  writer.BeginObject(Header("TA"));
  try {
    // Writing Bad raises, and the message shows only the first 64 characters followed by "...".
    writer.Property("Bad", Ident(std::string(300, 'z')));
    FAIL();
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message, "Name cannot be written in the binary object form: \"" + std::string(64, 'z') + "...\"");
  }
  writer.Property("Good", Int(1));
  writer.EndProperties();
  writer.EndObject();
  // Bad leaves nothing behind: the header "TA" with an empty name, then only Good, the property
  // end and the object end.
  EXPECT_EQ(TEventLog::Hex(out.Bytes()), "02544100" "04" + TEventLog::Hex("Good") + "0201" "00" "00");
}

TEST(BinarySignature, AcceptsOnlyTPF0) {
  TMemoryStream out;
  WriteBinarySignature(out);
  EXPECT_EQ(out.Bytes(), "TPF0");
  out.SetPosition(0);
  EXPECT_NO_THROW(ReadBinarySignature(out));
  // An empty stream, a short one, another digit and lower case are all refused.
  for (const char* bad : {"", "TPF", "TPF1", "tpf0"}) {
    TMemoryStream in(bad);
    EXPECT_THROW(ReadBinarySignature(in), EReadError) << bad;
  }
}

} // namespace
} // namespace run
