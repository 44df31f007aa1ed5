/*
 * Tests TTextObjectWriter by feeding it object events and comparing the bytes it writes. Most
 * cases go through TextOf, which writes a single property A in a block T and then cuts off the
 * block's opening and closing text, leaving only the value. Check runs TextOf over a table of
 * values and expected texts. The expected texts show CRLF line ends and two blanks of indent per
 * nesting level.
 */
#include "base/object_text_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/codepage.h"
#include "base/exception.h"
#include "object_events.h"

namespace run {
namespace {

using namespace run::test;
using enum TValueType;

// The text of `A = <value>` in a block named T, without the block's lines.
std::string TextOf(const TValueNode& value) {
  TMemoryStream out;
  TTextObjectWriter writer(out);
  writer.BeginObject(Header("T"));
  writer.Property("A", value);
  writer.EndProperties();
  writer.EndObject();
  const std::string& text = out.Bytes();
  const std::string head = "object T\r\n  A = ", tail = "\r\nend\r\n";
  // A value that starts on its own line (a long string, binary data of 32 bytes or more) follows
  // "A =" with no blank, so the head is one shorter and the value keeps its leading CRLF.
  const std::size_t headLength = text.compare(0, head.size(), head) == 0 ? head.size() : head.size() - 1;
  return text.substr(headLength, text.size() - headLength - tail.size());
}

struct TCase {
  TValueNode Value;
  std::string Text;
};

void Check(const std::vector<TCase>& cases) {
  // Describe names the value in a failure, since the value itself has no printable form.
  for (const auto& c : cases) EXPECT_EQ(TextOf(c.Value), c.Text) << TEventLog::Describe(c.Value);
}

TEST(TextWriter, WritesBlocksWithTheirHeadersIndentedByNesting) {
  TMemoryStream out;
  TTextObjectWriter writer(out);
  TEventLog log;
  log.BeginObject(Header("TFilesManager", "FilesManager1"));
  log.Property("Options", Set({"ro_InstallDirectX", "ro_InstallMediaPlayer"}));
  log.Property("Value.Path", Str("Data\\"));
  log.EndProperties();
  // An inherited header with an empty name and index 2, written below as "inherited TFileItem
  // [2]".
  log.BeginObject(Header("TFileItem", "", ffInherited, 2));
  log.Property("Size", Int(-1));
  log.EndProperties();
  log.BeginObject(Header("TDatumValue", "D", ffInline));
  log.EndProperties();
  log.EndObject();
  log.EndObject();
  log.EndObject();
  // Replayed twice: the second block must start again at the left margin, so the writer's nesting
  // returns to zero after the last EndObject.
  log.Replay(writer);
  log.Replay(writer);
  const std::string block =
      "object FilesManager1: TFilesManager\r\n"
      "  Options = [ro_InstallDirectX, ro_InstallMediaPlayer]\r\n"
      "  Value.Path = 'Data\\'\r\n"
      "  inherited TFileItem [2]\r\n"
      "    Size = -1\r\n"
      "    inline D: TDatumValue\r\n"
      "    end\r\n"
      "  end\r\n"
      "end\r\n";
  EXPECT_EQ(out.Bytes(), block + block);
}

TEST(TextWriter, WritesSimpleValues) {
  // Any integer width is plain decimal, and a vaInt8 made with no value writes 0; identifiers are
  // written as they stand, dotted ones too.
  Check({
      {Int(0), "0"},
      {Int(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {Val(vaInt8), "0"},
      {Ident("be_None"), "be_None"},
      {Ident("Form1.Button"), "Form1.Button"},
      {Val(vaTrue), "True"},
      {Val(vaFalse), "False"},
      {Val(vaNil), "nil"},
      {Val(vaNull), "Null"},
      {Set({}), "[]"},
      {Set({"a", "1"}), "[a, 1]"},
  });
}

TEST(TextWriter, WritesFloatsInTheShortestFormThatReadsBack) {
  // Extended values are integral with ".0", e.g. 1.0, but singles and dates are not, e.g. 3s and
  // 0d. Currency is held in ten-thousandths, so 125000 is 12.5c and -1 is -0.0001c.
  Check({
      {Float(vaExtended, 1.0), "1.0"},
      {Float(vaExtended, -0.0), "-0.0"},
      {Float(vaExtended, 0.1), "0.1"},
      {Float(vaExtended, 1.5e-7), "1.5e-07"},
      {Float(vaExtended, 1e22), "1e+22"},
      {Float(vaExtended, 123456789012.0), "123456789012.0"},
      {Float(vaExtended, std::numeric_limits<double>::denorm_min()), "5e-324"},
      {Float(vaSingle, 1.1f), "1.1s"},
      {Float(vaSingle, 3), "3s"},
      {Float(vaDate, 45000.5), "45000.5d"},
      {Float(vaDate, 0), "0d"},
      {Currency(125000), "12.5c"},
      {Currency(0), "0c"},
      {Currency(-1), "-0.0001c"},
      {Currency(10000), "1c"},
      {Currency(std::numeric_limits<std::int64_t>::min()), "-922337203685477.5808c"},
  });
}

TEST(TextWriter, RefusesFloatsThatCannotBeTextAndLeavesThePropertyOut) {
  // NaN, both infinities, and 1e300, which does not fit a single; the last one sits inside a list,
  // so a refusal part way through a value is covered too.
  for (const TValueNode& v : {Float(vaExtended, std::nan("")), Float(vaDate, HUGE_VAL), Float(vaSingle, 1e300),
                              List({Int(1), Float(vaExtended, -HUGE_VAL)})}) {
    TMemoryStream out;
    TTextObjectWriter writer(out);
    writer.BeginObject(Header("T"));
    try {
      writer.Property("A", v);
      // Only reached if Property wrote A without throwing.
      FAIL() << TEventLog::Describe(v);
    } catch (const EStreamError& e) {
      EXPECT_EQ(e.Message, "Invalid floating point value");
    }
    // The writer still takes properties after a refusal, and the output below holds no part of A,
    // not even a list's opening.
    writer.Property("B", Int(1));
    writer.EndProperties();
    writer.EndObject();
    EXPECT_EQ(out.Bytes(), "object T\r\n  B = 1\r\nend\r\n");
  }
}

TEST(TextWriter, WritesStringsWithQuotesAndCharacterCodes) {
  // A quote or control character is written as #n outside quotes, with quoted runs between; bytes
  // above 0x7F stay inside the quotes of a narrow string.
  Check({
      {Str(""), "''"},
      {Str("abc"), "'abc'"},
      {Str("it's"), "'it'#39's'"},
      {Str("'"), "#39"},
      {Str("A\r\nB"), "'A'#13#10'B'"},
      {Str(std::string("\0x", 2)), "#0'x'"},
      {Str("\x9A\xE8"), "'\x9A\xE8'"},
      {Str(std::string(64, 'a')), "'" + std::string(64, 'a') + "'"},
  });
}

TEST(TextWriter, WritesWideStringsSoThatTheyReadBackWide) {
  Check({
      // č is 269; every character beyond printable ASCII as #n
      {WStr(u"a\u010D"), "'a'#269"},
      {WStr(u"\u00E9\u00E8\u4E2D'"), "#233#232#20013#39"},
      // without such a character it reads back narrow, so it is written narrow
      {WStr(u"\u00E9\u00E8"), "'\xE9?'"},
      {WStr(u""), "''"},
  });
}

// Long strings start on their own line one level deeper and break every 64 characters.
TEST(TextWriter, BreaksLongStringsEvery64Characters) {
  const std::string a(64, 'a'), b(64, 'b');
  // 65 characters give 64 on the first line and one on the next. In the third case #13 is the 64th
  // character, so #10 starts the next line. Seventy quotes break after 64 #39s.
  Check({
      {Str(a + "b"), "\r\n    '" + a + "' +\r\n    'b'"},
      {Str(a + b + "c"), "\r\n    '" + a + "' +\r\n    '" + b + "' +\r\n    'c'"},
      {Str(std::string(63, 'a') + "\r\n"), "\r\n    '" + std::string(63, 'a') + "'#13 +\r\n    #10"},
      {Str(std::string(70, '\'')), "\r\n    " + [] {
         std::string s;
         for (int i = 0; i < 64; ++i) s += "#39";
         return s + " +\r\n    #39#39#39#39#39#39";
       }()},
      {List({Str(a + "b")}), "(\r\n    '" + a + "' +\r\n    'b')"},
  });
  EXPECT_EQ(TextOf(Str(a + "b")).find(" \r\n"), std::string::npos);  // no blank at a line end
}

// Shift-JIS lead bytes, for the code pages that have double-byte characters.
bool ShiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Sets the lead-byte predicate before each test and clears it with nullptr after, so the other
// tests run single-byte.
class DoubleByteCodePage : public ::testing::Test {
protected:
  void SetUp() override { SetLeadBytePredicate(ShiftJisLead); }
  void TearDown() override { SetLeadBytePredicate(nullptr); }
};

TEST_F(DoubleByteCodePage, NeverBreaksInsideACharacter) {
  const std::string kanji = "\x88\x9F";  // one character of two bytes
  const std::string a63(63, 'a');
  // In the second case 62 a's and the two-byte character fill exactly 64 positions, so the break
  // comes before b.
  Check({
      // the character would span positions 63 and 64: it moves to the next line
      {Str(a63 + kanji + "b"), "\r\n    '" + a63 + "' +\r\n    '" + kanji + "b'"},
      {Str(std::string(62, 'a') + kanji + "b"), "\r\n    '" + std::string(62, 'a') + kanji + "' +\r\n    'b'"},
      // a lead byte whose second byte is a quote is a single byte
      {Str(a63 + "\x88'" + "b"), "\r\n    '" + a63 + "\x88' +\r\n    #39'b'"},
  });
}

TEST(TextWriter, WritesBinaryData32BytesToALine) {
  std::string bytes;
  // 70 bytes: 32 + 32 + 6, at two hex digits each, give lines of 64, 64 and 12 digits.
  for (int i = 0; i < 70; ++i) bytes += static_cast<char>(i * 7);
  const std::string hex = TEventLog::Hex(bytes);
  // 31 bytes stay on the property's line, but 32 or more move to their own line one level deeper.
  Check({
      {Binary(""), "{}"},
      {Binary("\x0A\x0B"), "{0A0B}"},
      {Binary(bytes.substr(0, 31)), "{" + hex.substr(0, 62) + "}"},
      {Binary(bytes.substr(0, 32)), "{\r\n    " + hex.substr(0, 64) + "}"},
      {Binary(bytes), "{\r\n    " + hex.substr(0, 64) + "\r\n    " + hex.substr(64, 64) + "\r\n    " + hex.substr(128) + "}"},
  });
}

TEST(TextWriter, WritesListsAndCollectionsOneLevelDeeper) {
  // Each list item goes on its own line one level deeper, and the closing bracket follows the last
  // item directly; collection items write an optional [index] and their properties at a further
  // level.
  Check({
      {List({}), "()"},
      {List({Str("first line"), Int(2), List({Ident("x")})}),
       "(\r\n    'first line'\r\n    2\r\n    (\r\n      x))"},
      {Collection({}), "<>"},
      {Collection({{std::nullopt, {{"Name", Str("a")}, {"Value.Path", Str("b")}}}, {7, {}}}),
       "<\r\n    item\r\n      Name = 'a'\r\n      Value.Path = 'b'\r\n    end\r\n    item [7]\r\n    end>"},
      {Collection({{std::nullopt, {{"L", List({Int(1)})}}}}), "<\r\n    item\r\n      L = (\r\n        1)\r\n    end>"},
  });
}

} // namespace
} // namespace run
