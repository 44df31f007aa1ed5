/*
 * Checks that replaying a TObjectTape gives the same events as going through the binary object
 * form. It covers every kind of value the text parser reads, the errors it reports, and raw
 * properties. Each text is parsed block by block by TObjectTextParser into either a
 * TBinaryObjectWriter or a tape. The binary stream is then read back one object per parsed block,
 * and the tape is replayed once per block, both into a TEventLog. The logs are compared by their
 * text and then field by field. Errors are compared by message and by the parser's source position
 * where parsing stopped.
 */
#include "base/object_text_tape.h"

#include <gtest/gtest.h>

#include "base/object_binary.h"
#include "base/object_text_parser.h"
#include "object_events.h"

namespace run {
namespace {

using test::TEventLog;

// The events of every block of text as the build pass received them through the
// binary object form.
TEventLog ThroughBinary(const std::string& text) {
  TReadOnlyMemoryStream input(text.data(), text.size());
  TObjectTextParser parser(input);
  TMemoryStream binary;
  TBinaryObjectWriter writer(binary);
  int blocks = 0;
  while (parser.ParseObject(writer)) ++blocks;
  // Rewinds to the start, because the writer left the position at the end of the bytes it wrote.
  binary.SetPosition(0);
  TEventLog log;
  // One ReadBinaryObject per parsed block; the blocks follow one another in the stream in the
  // order parsed.
  for (int i = 0; i < blocks; ++i) ReadBinaryObject(binary, log);
  return log;
}

// Same as ThroughBinary, but the parsed blocks are held in a tape, and Replay is called once per
// block, as ReadBinaryObject is above.
TEventLog ThroughTape(const std::string& text) {
  TReadOnlyMemoryStream input(text.data(), text.size());
  TObjectTextParser parser(input);
  TObjectTape tape;
  int blocks = 0;
  while (parser.ParseObject(tape)) ++blocks;
  TEventLog log;
  for (int i = 0; i < blocks; ++i) tape.Replay(log);
  return log;
}

// Every field of every event, the extended bytes and set members included.
void ExpectSameEvents(const TEventLog& expected, const TEventLog& actual) {
  // ASSERT returns from the function on a mismatch, before the loop below compares fields that the
  // text may not show.
  ASSERT_EQ(expected.Text(), actual.Text());
  for (std::size_t i = 0; i < expected.Events.size(); ++i) {
    // Property values are compared whole with operator==, and headers by their four fields; a pair
    // of events of other kinds is left to the text comparison.
    const auto* e = std::get_if<TPropertyValue>(&expected.Events[i]);
    const auto* a = std::get_if<TPropertyValue>(&actual.Events[i]);
    if (e && a) {
      EXPECT_TRUE(*e == *a) << "event " << i << ": " << e->Path;
    }
    const auto* eh = std::get_if<TObjectHeader>(&expected.Events[i]);
    const auto* ah = std::get_if<TObjectHeader>(&actual.Events[i]);
    if (eh && ah) {
      EXPECT_TRUE(eh->Flags == ah->Flags && eh->Position == ah->Position && eh->ClassName == ah->ClassName &&
                  eh->Name == ah->Name)
          << "event " << i;
    }
  }
}

TEST(ObjectTape, ReplaysWhatTheBinaryFormWouldGiveTheBuildPass) {
  // 300 characters, more than the 255 that a one-byte length like the one ScanTypedString reads
  // can hold.
  const std::string longString = "'" + std::string(300, 'x') + "'";
  // 255 characters, which the last case uses as the longest path; the error test uses 256.
  const std::string longPath = std::string(255, 'P');
  // Plain values of every kind on lines of varying length, so that the window's
  // lines end after each kind somewhere.
  std::string manyLines = "object T\n";
  // The value kind cycles with i % 6, so i = 9 gives " V9 = 9.5" and i = 11 gives a string of 11 %
  // 7 = 4 w's; line lengths grow with the digits of i.
  for (int i = 0; i < 600; ++i) {
    const std::string n = std::to_string(i);
    const std::string values[] = {n, "'s" + n + "'", "n" + n, n + ".5", "True", "'" + std::string(i % 7, 'w') + "'"};
    manyLines += " V" + n + " = " + values[i % 6] + "\n";
  }
  manyLines += "end\n";
  const struct {
    const char* What;
    std::string Text;
  } cases[] = {
      {"integers of each width",
       "object T\n A = 0\n B = -128\n C = 128\n D = -32769\n E = 5000000000\n F = $FFFFFFFFFFFFFFFF\nend\n"},
      {"floats of each type",
       "object T\n A = 1.5\n B = 0.1s\n C = 45000.25d\n D = -12.5c\n E = -0.0\n"
       " F = 1.2345678901234567890123\n G = 1E300\nend\n"},
      {"strings narrow, long and wide",
       "object T\n A = ''\n B = 'It'#39's'\n C = " + longString + "\n D = 'a'#1234'b'\n"
       " E = 'P'#345'\xC5\x99'\n F = #200#0\nend\n"},
      {"identifiers and their special values",
       "object T\n A = tk_Group\n B = True\n C = false\n D = NIL\n E = Null\n F = Vcl.Dotted.Name\nend\n"},
      {"binary data, sets, lists and collections",
       "object T\n A = {0A1B}\n B = {}\n C = []\n D = [a, 1, b]\n E = (1 'a' (2 3.5) [x])\n F = ()\n"
       " G = <\n  item [3]\n   X = 1\n   Y = (4)\n  end\n  item\n  end>\n H = <>\nend\n"},
      {"sets and string lists held as parts, between other values",
       "object T\n A = [x, Y_2]\n B = 1\n C = ('p' '' 'It''s' " + longString + ")\n D = 'r'\n E = ()\n"
       " F = ('s' #200)\n G = ('w' #300)\n H = [z]\n I = tk_None\n J = ('q')\nend\n"},
      {"headers, children and blocks after blocks",
       "object Root: TRoot\n A.B = 1\n inherited Kept: TItem [2]\n  object T\n  end\n end\n"
       " inline Frame: TFrame\n  Z = 'z'\n end\nend\nobject Second: TRoot\nend\nobject TLast\n Q = 2\nend\n"},
      {"the same paths again, in another order and on other classes",
       "object A: T\n X = 1\n Y = 'y'\n Z.W = [a]\n object B: T\n  Y = 2\n X = 3\n end\n"
       " object C: U\n  Z.W = (4)\n  Y = [b]\n  V = 5\n end\nend\nobject D: T\n X = 6\nend\n"},
      {"plain values up to the window's edges", manyLines},
      {"sets and string lists across lines, with blanks anywhere",
       "object T\n A = [\n  a ,b,\n  c\n ]\n B = [ ]\n C = (\n  'x'\n  'y' )\n D = ( )\n E = [\xC3\xA9t\xC3\xA9]\nend\n"},
      {"sets and lists that only look plain at their start",
       "object T\n A = [a, 1, $F]\n B = ('a' + 'b' 'c')\n C = ('a'#9 'b')\n D = ('a' #9)\n E = ('It''s')\n"
       " F = ('a' 1)\n G = (a)\n H = ('a' ('b'))\nend\n"},
      {"values that only look plain at their start",
       "object T\n A = 'a' + 'b'\n B =\n 5\n C = x . y\n D = x\n .y\n E = 'q'\n + 'r'\n F = 'p'#9\n"
       " G = 'It''s'\n H . I = 2\n J = 'z'\nend"},
      {"the longest path with a value kept in its binary form", "object T\n " + longPath + " = [a]\n " +
                                                                       longPath + " = 1\nend\n"},
  };
  // Each case runs on its own, with its name in any failure, and the parse goes through both paths
  // from the same text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    ExpectSameEvents(ThroughBinary(c.Text), ThroughTape(c.Text));
  }
}

// The failure's message and where parsing stopped, as the syntax pass reports them.
template <class TSink> std::string ErrorParsing(const std::string& text, TSink& sink) {
  TReadOnlyMemoryStream input(text.data(), text.size());
  TObjectTextParser parser(input);
  // Parses blocks until one fails; the first exception ends the loop, and its message is joined
  // with the position the parser had reached.
  try {
    while (parser.ParseObject(sink)) {
    }
  } catch (const Exception& e) {
    return e.Message + " at " + std::to_string(parser.SourcePos());
  }
  // Only reached when every block parsed without an exception.
  return "no error";
}

TEST(ObjectTape, FailsWhereTheGeneralReadingFails) {
  // One character longer than longPath in the test above.
  const std::string longName(256, 'n');
  // A list in a block at the deepest nesting is one level too deep.
  std::string deepList;
  for (int i = 0; i < MaxObjectNesting; ++i) deepList += "object T\n";
  deepList += " A = ('a')\n";
  for (int i = 0; i < MaxObjectNesting; ++i) deepList += "end\n";
  // Each text is malformed in one way: a missing comma, a trailing comma, a dotted set element, an
  // unclosed set, an over-long element, a dangling plus, a line break in a string, an unclosed
  // list, Null in a string list, and nesting one level too deep.
  for (const std::string& text : {
           std::string("object T\n A = [a b]\nend\n"), std::string("object T\n A = [a,]\nend\n"),
           std::string("object T\n A = [a.b]\nend\n"), std::string("object T\n A = [a"),
           "object T\n A = [" + longName + "]\nend\n", std::string("object T\n A = ('a' +)\nend\n"),
           std::string("object T\n A = ('a\n')\nend\n"), std::string("object T\n A = ('a' 'b'"),
           std::string("object T\n A = ('a' Null)\nend\n"), deepList}) {
    SCOPED_TRACE(text.substr(0, 40));
    TMemoryStream binary;
    TBinaryObjectWriter writer(binary);
    TObjectTape tape;
    // The binary writer's failure is the reference; it must fail, and the tape must fail with the
    // same message at the same source position.
    const std::string expected = ErrorParsing(text, writer);
    EXPECT_NE(expected, "no error");
    EXPECT_EQ(expected, ErrorParsing(text, tape));
  }
}

// Takes a string value's type, length and bytes as they stand in the binary form.
std::string ScanTypedString(const std::function<std::uint8_t()>& next) {
  // A length of zero reads no further bytes, as happens for TapeRawProbe = '' in the test below.
  std::string bytes(1, static_cast<char>(next()));
  const std::uint8_t length = next();
  bytes += static_cast<char>(length);
  for (int i = 0; i < length; ++i) bytes += static_cast<char>(next());
  return bytes;
}

TEST(ObjectTape, HandsRawPropertiesTheirBinaryFormBytes) {
  // The test uses the name both after a dotted prefix (Sub.TapeRawProbe) and on its own, in a
  // second block.
  RegisterRawProperty("TapeRawProbe", &ScanTypedString);
  const std::string text = "object A: T\n X = 1\n Sub.TapeRawProbe = 'ab'\n object B: T\n  Y = [c]\n end\nend\n"
                           "object C: T\n TapeRawProbe = ''\nend\n";
  const TEventLog log = ThroughTape(text);
  ExpectSameEvents(ThroughBinary(text), log);
  // The logged bytes are those ScanTypedString took: a type byte, the length 02, then 61 62 for
  // 'ab'.
  EXPECT_NE(log.Text().find("Sub.TapeRawProbe=bin:06026162"), std::string::npos) << log.Text();
}

} // namespace
} // namespace run
