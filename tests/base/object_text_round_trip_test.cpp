// What the text reader reads, the binary form holds, and the text writer writes
// again, the text reader reads back the same.
#include <gtest/gtest.h>

#include <cstring>

#include "base/codepage.h"
#include "base/float80.h"
#include "object_events.h"
#include "object_round_trip.h"

namespace run {
namespace {

using namespace run::test;

// Converts text to binary, the binary back to text, and that text to binary again. The written
// text must give the same binary, and writing that again must give the same text, so the writer's
// output comes back unchanged after one pass. ASSERT_NO_THROW ends the helper if the first read
// fails.
void ExpectRoundTrip(const std::string& text) {
  std::string binary;
  ASSERT_NO_THROW(binary = TextToBinary(text));
  const std::string written = BinaryToText(binary);
  EXPECT_EQ(TextToBinary(written), binary) << written;
  EXPECT_EQ(BinaryToText(TextToBinary(written)), written);
}

// The text ends with a second top-level block, so the helpers' loops must carry on after the first
// one.
TEST(ObjectTextRoundTrip, KeepsEveryValueForm) {
  ExpectRoundTrip(
      "object FilesManager1: TFilesManager\r\n"
      "  Options = [ro_InstallDirectX, ro_InstallMediaPlayer, 5, $10, -7]\r\n"
      "  Title = 'CZ=Celkem'\r\n"
      "  Quote = 'It''s' + #13#10 + 'x'#0\r\n"
      "  Czech = 'P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2'\r\n"
      "  Wide = 'a\xE8'#232#20013''''\r\n"
      "  Ints = (0 127 128 -128 -129 32767 32768 -32769 2147483647 2147483648 -2147483649 $FFFFFFFFFFFFFFFF)\r\n"
      "  Floats = (1.0 -0.0 0.1 1e22 5e-324 1.7976931348623157e308 3.14159 1.1s 16777216s 1e-45s 45000.5d 0d)\r\n"
      "  Extended = (0.300000000000000000 1.250000000000000000 -3.33333333333333333333E-4000 1.00000000000000000E+4000)\r\n"
      "  Money = (12.5c 0c -0.0001c 922337203685477.5807c -922337203685477.5808c 1.23456c)\r\n"
      "  Idents = (be_None Form1.Button TRUE false NIL end object)\r\n"
      "  Nullable = null\r\n"
      "  Empty = ('' () <> [] {})\r\n"
      "  Data = {000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F2021}\r\n"
      "  Items = <\r\n"
      "    item\r\n"
      "      Value.Path = 'Data\\'\r\n"
      "      Sub = <item [3] end>\r\n"
      "    end\r\n"
      "    item [-1]\r\n"
      "    end>\r\n"
      "  Publishers.Strings = (\r\n"
      "    'first line'\r\n"
      "    'second line')\r\n"
      "  inherited TFileItem [2]\r\n"
      "    inline Deep: TDeep [0]\r\n"
      "    end\r\n"
      "  end\r\n"
      "end\r\n"
      "object TSecond end\r\n");
}

TEST(ObjectTextRoundTrip, KeepsLongStringsSetsAndDeepNesting) {
  std::string narrow, wide, set;
  for (int i = 0; i < 300; ++i) {
    // Every 50th piece is an escaped quote. At every third index the letter is offset from 0xC0,
    // so the string mixes ASCII with high bytes.
    narrow += i % 50 == 0 ? "''" : std::string(1, static_cast<char>(i % 26 + (i % 3 ? 'a' : 0xC0)));
    // The first code is #250, but at i = 7 the code is #257, which makes the whole value wide. The
    // quoted E8 parts then go through the code page.
    wide += i % 7 == 0 ? "#" + std::to_string(250 + i) : "'\xE8'";
    set += (i ? ",\r\n" : "") + std::string(200, 'm') + std::to_string(i);  // far more than a line
  }
  std::string text = "object A: T\r\n  S = '" + narrow + "'\r\n  W = " + wide + "\r\n  Set = [" + set + "]\r\n";
  // A plus MaxObjectNesting - 1 inner blocks reach exactly the nesting limit, and MaxObjectNesting
  // ends close them all.
  for (int i = 1; i < MaxObjectNesting; ++i) text += "object T\r\n  L = 'x'\r\n";
  for (int i = 0; i < MaxObjectNesting; ++i) text += "end\r\n";
  ExpectRoundTrip(text);
}

TEST(ObjectTextRoundTrip, KeepsDoubleByteCharactersWhole) {
  // A lead-byte predicate; in the repeated "\x88\x9F" pair both bytes fall in its range.
  SetLeadBytePredicate([](unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); });
  std::string s;
  for (int i = 0; i < 100; ++i) s += i % 3 ? "\x88\x9F" : "a";
  ExpectRoundTrip("object T\r\n  S = '" + s + "'\r\nend\r\n");
  const std::string written = BinaryToText(TextToBinary("object T\r\n  S = '" + s + "'\r\nend\r\n"));
  // At each point where the writer splits a string with "' +", the byte before the closing quote
  // must not be a lead byte that has a non-lead byte before it.
  for (std::size_t line = written.find("' +"); line != std::string::npos; line = written.find("' +", line + 1))
    EXPECT_FALSE(IsLeadByte(static_cast<unsigned char>(written[line - 1])) &&
                 !IsLeadByte(static_cast<unsigned char>(written[line - 2])));
  // Resets the predicate so that later tests run without it.
  SetLeadBytePredicate(nullptr);
}

// Values of more digits than a double holds are extended values, kept exactly
// through the binary form and written back with enough digits; shorter texts stay
// doubles as before.
TEST(ObjectTextRoundTrip, KeepsExtendedValuesBeyondDoublePrecision) {
  // extendedOf copies the bytes of a long double, which matches TExtended80 only where long double
  // is the 80-bit type.
  if constexpr (!LongDoubleIsExtended) GTEST_SKIP() << "long double is not the extended type here";
  const auto extendedOf = [](long double value) {
    TExtended80 bytes{};
    std::memcpy(bytes.data(), &value, bytes.size());
    return bytes;
  };
  const auto binaryOf = [](const std::string& value) {
    const std::string binary = TextToBinary("object T\r\n  F = " + value + "\r\nend\r\n");
    // The value is taken as the 10 bytes after the first 0x05 byte, which is where the value
    // stands in these one-property records.
    const std::size_t at = binary.find('\x05');
    return binary.substr(at + 1, 10);
  };
  const auto bytes = [](const TExtended80& e) { return std::string(e.begin(), e.end()); };
  const struct {
    std::string Text;
    TExtended80 Value;
    std::string Written;
  } cases[] = {
      {"0.300000000000000000", extendedOf(0.3L), "0.300000000000000000"},
      {"0.3", DoubleToExtended(0.3), "0.3"},
      {"1.250000000000000000", DoubleToExtended(1.25), "1.25"},
      {"0.333333333333333333342", extendedOf(1.0L / 3), "0.33333333333333333334"},
      {"1.00000000000000000E4000", extendedOf(1e4000L), "1.00000000000000000e+4000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(binaryOf(c.Text), bytes(c.Value));
    const std::string text = BinaryToText(TextToBinary("object T\r\n  F = " + c.Text + "\r\nend\r\n"));
    EXPECT_EQ(text, "object T\r\n  F = " + c.Written + "\r\nend\r\n");
  }
  // Read from a binary form: 1/3 as an extended, and an unnormal, which has no text.
  const std::string record = std::string("\x01T\x00\x01" "F\x05", 6);
  TMemoryStream third(record + bytes(extendedOf(1.0L / 3)) + std::string(2, '\0'));
  EXPECT_EQ(BinaryToText(third.Bytes()), "object T\r\n  F = 0.33333333333333333334\r\nend\r\n");
  TExtended80 unnormal = extendedOf(1.5L);
  unnormal[7] &= 0x7F;  // the integer bit cleared
  // Reading an unnormal throws EStreamError, since it has no text form to write.
  EXPECT_THROW(BinaryToText(record + bytes(unnormal) + std::string(2, '\0')), EStreamError);
}

} // namespace
} // namespace run
