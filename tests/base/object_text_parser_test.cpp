/*
 * Tests TObjectTextParser by parsing object texts into a TEventLog and comparing the described
 * events, the error message and the reported source position with expected strings.
 * Parse(TStream&) calls ParseObject until it returns false or throws EParserError.
 * Parse(std::string) runs every text twice, once from memory and once through TTrickleStream, and
 * expects both runs to agree. ValueOf wraps one value in a one-property block and returns its
 * description or the error, so the Check tables map value text to expected output. Further tests
 * cover block headers, error positions, block sequencing, the 4096-byte line window, nesting
 * limits and long inputs.
 */
#include "base/object_text_parser.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstring>
#include <random>

#include "object_events.h"

namespace run {
namespace {

using namespace run::test;

struct TParsed {
  std::string Events;
  std::string Error;  // empty when the whole text parsed
  // SourcePos() after the run, whether it ended cleanly or at an error; the error tests take the
  // text from this offset on to see where the error was reported.
  std::int64_t Pos = 0;
  // Counts the ParseObject calls that returned true, that is, the complete blocks read before the
  // end of the text or the error.
  int Blocks = 0;
};

// Only EParserError is caught, so any other exception escapes and fails the test. The events are
// described even after an error, so the output still holds what came before it.
TParsed Parse(TStream& in) {
  TObjectTextParser parser(in);
  TEventLog log;
  TParsed result;
  try {
    while (parser.ParseObject(log)) ++result.Blocks;
  } catch (const EParserError& e) {
    result.Error = e.Message;
  }
  result.Events = log.Text();
  result.Pos = parser.SourcePos();
  return result;
}

// A stream that hands out a few bytes at a time, as a slow source would.
class TTrickleStream : public TMemoryStream {
public:
  using TMemoryStream::TMemoryStream;
  // Each read is capped at 7 bytes, so tokens are split across reads and the parser's buffer is
  // refilled many times. A 4096-byte line, for example, takes about 586 reads.
  std::int32_t Read(void* buffer, std::int32_t count) override {
    return TMemoryStream::Read(buffer, std::min(count, 7));
  }
};

// The text in memory, which is scanned where it lies, and read in pieces into the
// window: both give the same events, error and position, and leave the stream at
// the same place.
TParsed Parse(const std::string& text) {
  TMemoryStream in(text);
  const TParsed inMemory = Parse(in);
  TTrickleStream trickle(text);
  const TParsed read = Parse(trickle);
  // Only the in-memory result is returned; the trickle run serves as a cross-check through these
  // expectations alone.
  EXPECT_EQ(read.Events, inMemory.Events);
  EXPECT_EQ(read.Error, inMemory.Error);
  EXPECT_EQ(read.Pos, inMemory.Pos);
  EXPECT_EQ(read.Blocks, inMemory.Blocks);
  EXPECT_EQ(trickle.Position(), in.Position());
  return inMemory;
}

// The value of `A = <text>` in a block, described, or the error.
std::string ValueOf(const std::string& text) {
  // The property line sits between a header and an end, so the value is the only property, and any
  // error in it escapes from ParseObject.
  TMemoryStream in("object T\r\n  A = " + text + "\r\nend\r\n");
  TObjectTextParser parser(in);
  TEventLog log;
  try {
    // Only the first block is parsed, and its return value is ignored.
    parser.ParseObject(log);
  } catch (const EParserError& e) {
    return e.Message;
  }
  // Events[0] is the header, so the property is event 1. If there is no such property, .at or
  // std::get throws, and the test fails instead of returning a string.
  return TEventLog::Describe(std::get<TPropertyValue>(log.Events.at(1)).Value);
}

struct TCase {
  std::string Text;
  std::string Expected;
};

void Check(const std::vector<TCase>& cases) {
  // The streamed text names the failing case in the test output.
  for (const auto& c : cases) EXPECT_EQ(ValueOf(c.Text), c.Expected) << c.Text;
}

// Decimal values cover exactly the int64 range. Hex values take up to 16 significant digits as the
// 64-bit pattern, so $FFFFFFFFFFFFFFFF is -1. Leading zeros do not count, but a 17th significant
// digit fails. A leading + is refused.
TEST(TextParser, ReadsIntegers) {
  Check({
      {"0", "0"},
      {"-5", "-5"},
      {"$FF", "255"},
      {"$7fffffffffffffff", "9223372036854775807"},
      {"$FFFFFFFFFFFFFFFF", "-1"},
      {"$1FFFFFFFFFFFFFFFF", "Invalid property value"},
      {"$00000000000000000001", "1"},
      {"9223372036854775807", "9223372036854775807"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"9223372036854775808", "Invalid property value"},
      {"-", "Invalid property value"},
      {"$", "Invalid property value"},
      {"+1", "Invalid property value"},
  });
}

// No suffix gives an extended value; s gives a single, d a date and c a currency. Currency is
// scaled by 10000 and rounded half away from zero: 0.00005c is 0.5 and becomes 1, -1.99995c is
// -19999.5 and becomes -20000, 0.000049c is 0.49 and becomes 0. The int64 bounds are exact.
// Overflow and underflow of the float both fail, yet a zero mantissa with a huge exponent is 0.
TEST(TextParser, ReadsFloatsOfEachTypeWithAPoint) {
  Check({
      {"1.5", "ext:1.5"},
      {"-1.5", "ext:-1.5"},
      {"1e3", "ext:1000"},
      {"1.5E-3", "ext:0.0015"},
      {"2.", "ext:2"},
      {"1.1s", "sgl:1.10000002"},
      {"3S", "sgl:3"},
      {"45000.5d", "date:45000.5"},
      {"1D", "date:1"},
      {"12.5c", "cur:125000"},
      {"5C", "cur:50000"},
      {"1e5c", "cur:1000000000"},
      {"-0.0001c", "cur:-1"},
      {"0.00005c", "cur:1"},
      {"-0.00005c", "cur:-1"},
      {"0.000049c", "cur:0"},
      {"0e999999999999c", "cur:0"},
      {"1.23456c", "cur:12346"},
      {"922337203685477.5807c", "cur:9223372036854775807"},
      {"-922337203685477.5808c", "cur:-9223372036854775808"},
      {"922337203685477.5808c", "Invalid property value"},
      {"92233720368547e1c", "cur:9223372036854700000"},
      {"92233720368548e1c", "Invalid property value"},
      {"-92233720368548e1c", "Invalid property value"},
      {"0.000005c", "cur:0"},
      {"-1.99995c", "cur:-20000"},
      {"1e400", "Invalid property value"},
      {"1e-400", "Invalid property value"},
      {"1e39s", "Invalid property value"},
      {"1.2.3", "Invalid property value"},
      {"1-2", "Invalid property value"},
      {"1e", "Invalid property value"},
      {".5", "Invalid property value"},
  });
}

// Short plain texts are read without from_chars; every text must still give the
// double (or with `s` the single) that from_chars gives, to the last bit, the sign of
// zero included.
TEST(TextParser, ReadsFloatsAsTheNearestDoubleToTheLastBit) {
  // These fixed texts cover boundaries: 9007199254740993 is 2^53+1, 16777217 is 2^24+1, and the
  // list also holds the smallest normal double, the largest double and the largest single.
  std::vector<std::string> texts = {"0.1", "-0.0", "0.0", "123456789012345.0", "1234567890123456.0", "1e22", "1e23",
                                    "1.5e-22", "1.5e-23", "9007199254740993.0", "0.000001", "2.", "00012.50",
                                    "999999999999999e22", "1E+022", "2.2250738585072014e-308", "1.7976931348623157E308",
                                    "16777217.0", "3.4028235e38"};
  // The fixed seed makes the random texts the same on every run, so a failure can be repeated.
  std::mt19937_64 random(17);
  for (int i = 0; i < 2000; ++i) {
    // A string of 1 to 17 leading digits of a number below 10^18.
    std::string digits = std::to_string(random() % 1000000000000000000u).substr(0, 1 + random() % 17);
    const std::size_t point = 1 + random() % digits.size();
    if (point < digits.size()) digits.insert(point, ".");
    if (digits.back() == '.') digits += '0';
    // A float has a point or an exponent.
    if (point == digits.size() || random() % 2)
      digits += (random() % 2 ? "e" : "E") + std::to_string(static_cast<int>(random() % 61) - 30);
    texts.push_back((random() % 2 ? "-" : "") + digits);
  }
  for (const std::string& text : texts) {
    float single = 0;
    // The s form is tested only when from_chars can read the text as a float, so texts out of the
    // float range, like 1e39, get no B property.
    const bool singleFits = std::from_chars(text.data(), text.data() + text.size(), single).ec == std::errc();
    TMemoryStream in("object T\n A = " + text + "\n" + (singleFits ? " B = " + text + "s\n" : "") + "end\n");
    TObjectTextParser parser(in);
    TEventLog log;
    parser.ParseObject(log);
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    // Comparing bit patterns tells -0.0 from 0.0 and catches errors in the last bit, which == on
    // doubles would not.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(std::get<TPropertyValue>(log.Events.at(1)).Value.Float),
              std::bit_cast<std::uint64_t>(expected)) << text;
    if (singleFits) {
      // A single is stored widened in Float, so it is compared with the float from from_chars
      // converted to double.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(std::get<TPropertyValue>(log.Events.at(2)).Value.Float),
                std::bit_cast<std::uint64_t>(static_cast<double>(single))) << text << "s";
    }
  }
}

// Quoted parts and #n codes join with no operator between them, and + joins parts across line
// breaks. A doubled quote inside quotes is one quote. A CR inside quotes and a # with no digits
// are both invalid.
TEST(TextParser, ReadsStringsFromQuotedPartsAndCharacterCodes) {
  Check({
      {"''", "''"},
      {"'abc'", "'abc'"},
      {"'It''s'", "'It's'"},
      {"'It'#39's'", "'It's'"},
      {"'A'#13#10'B'", "'A\r\nB'"},
      {"#65#066", "'AB'"},
      {"'a' + 'b' +\r\n  #99", "'abc'"},
      {"'\xE8'", "'\xE8'"},
      {"#232", "'\xE8'"},
      {"'a\tb'", "'a\tb'"},
      {"'a\x01'", "'a\x01'"},
      // One #n of 256 or more makes the whole value wide: quoted bytes through code
      // page 1250 (E8 is U+010D), #n as code units, in every part joined by +.
      {"#269", "w'#269'"},
      {"'\xE8'#256", "w'#269#256'"},
      {"#232#300", "w'#232#300'"},
      {"'\xE8'#232 + 'x' + #300 + '\x9A'", "w'#269#232x#300#353'"},
      {"#65535", "w'#65535'"},
      {"#65536", "Invalid string constant"},
      {"'abc", "Invalid string constant"},
      {"'ab\rc'", "Invalid string constant"},
      {"#", "Invalid string constant"},
      {"'a'#", "Invalid string constant"},
      {"'a' + 5", "String expected"},
      {"'a' + b", "String expected"},
  });
  // The length-5 constructor keeps the NUL byte, which a plain string literal would end at; the
  // NUL must come through in the value.
  EXPECT_EQ(ValueOf(std::string("'a\0b'", 5)), std::string("'a\0b'", 5));
}

// True, False, nil and Null are matched without regard to case. Spaces around a dot are dropped,
// and a keyword followed by a dot is part of an identifier. The 255-byte limit counts the whole
// dotted name: 200 + 1 + 55 is 256, which fails.
TEST(TextParser, ReadsIdentifiersAndTheirSpecialValues) {
  Check({
      {"be_None", "id:be_None"},
      {"_x1", "id:_x1"},
      {"TRUE", "True"},
      {"false", "False"},
      {"NIL", "nil"},
      {"null", "Null"},
      {"Form1.Button", "id:Form1.Button"},
      {"A . B", "id:A.B"},
      {"True.X", "id:True.X"},
      {"A.'x'", "Identifier expected"},
      {"A.5", "Identifier expected"},
      {std::string(255, 'i'), "id:" + std::string(255, 'i')},
      {std::string(256, 'i'), "Identifier expected"},
      {std::string(200, 'i') + "." + std::string(55, 'j'), "Identifier expected"},
  });
}

// Set members are identifiers or integers, and hex members are described in decimal. List elements
// are split by whitespace alone, and Null is refused inside a list. Item, end and the index are
// matched without regard to case. Binary data needs whole hex pairs, with whitespace allowed
// between them.
TEST(TextParser, ReadsSetsListsCollectionsAndBinaryData) {
  Check({
      {"[]", "[]"},
      {"[a, b]", "[a,b]"},
      {"[ro_X,1,$10,-2]", "[ro_X,1,16,-2]"},
      {"[a b]", "'','' expected"},
      {"[a,]", "Identifier expected"},
      {"['a']", "Identifier expected"},
      {"[1.5]", "Identifier expected"},
      {"()", "()"},
      {"( 1 'a'\r\n (b True) )", "(1 'a' (id:b True))"},
      {"(1 Null)", "Invalid property value"},
      {"(1", "Invalid property value"},
      {"<>", "<>"},
      {"<\r\n item\r\n  A = 1\r\n  B.C = 'x'\r\n end\r\n ITEM [2] END>", "<item A=1 B.C='x';item[2];>"},
      {"<item [$10] end>", "<item[16];>"},
      {"<x>", "item expected"},
      {"<item A = 1>", "end expected"},
      {"<item [x] end>", "Number expected"},
      {"<item [1 end>", "'']'' expected"},
      {"<item A 1 end>", "''='' expected"},
      {"{}", "bin:"},
      {"{0A0b}", "bin:0A0B"},
      {"{ 0A 0B\r\n  FF }", "bin:0A0BFF"},
      {"{0A0}", "Invalid binary value"},
      {"{0G}", "Invalid binary value"},
      {"{0A", "Invalid binary value"},
      {"=", "Invalid property value"},
  });
}

// Whole texts that parse without error into the events described.
void CheckBlocks(const std::vector<TCase>& cases) {
  // These cases go through Parse(std::string), so each one is also checked through the trickle
  // stream.
  for (const auto& c : cases) {
    const TParsed p = Parse(c.Text);
    EXPECT_EQ(p.Error, "") << c.Text;
    EXPECT_EQ(p.Events, c.Expected) << c.Text;
  }
}

// The flags grow with inherited, inline and a position in brackets. A nested block's begin comes
// after the parent's "-", so a parent's properties must all come before its children.
TEST(TextParser, ReadsBlockHeadersAndNesting) {
  CheckBlocks({
      {"object TFoo end", "begin :TFoo flags=0\n-\nend\n"},
      {"OBJECT Foo1: tfoo\r\nEND", "begin Foo1:tfoo flags=0\n-\nend\n"},
      {"inherited A: T [3] end", "begin A:T flags=3 [3]\n-\nend\n"},
      {"inline A: T end", "begin A:T flags=4\n-\nend\n"},
      {"object A: T [-1]\r\n  X.Y = 1\r\n  object B: U\r\n  end\r\n  Inherited C: V [2]\r\n  end\r\nend",
       "begin A:T flags=2 [-1]\nX.Y=1\n-\nbegin B:U flags=0\n-\nend\nbegin C:V flags=3 [2]\n-\nend\nend\n"},
  });
}

// Texts as form designers write them, beyond what this system writes: dotted and
// non-ASCII names, Delphi's float and string layouts, UTF-8 kept byte for byte, and a
// byte order mark before the text.
TEST(TextParser, ReadsFormsAsDesignersWriteThem) {
  Check({
      {"1.250000000000000000", "ext:1.25"},
      {"-2.5E+3", "ext:-2500"},
      {"$00FFFFFF", "16777215"},
      {"-2147483648", "-2147483648"},
      {"[fsBold, fsItalic]", "[fsBold,fsItalic]"},
      {"DataModule1.Source", "id:DataModule1.Source"},
      {"\r\n    'Line of sixty-four characters, more or less, as the designer ' +\r\n"
       "    'breaks it'#13#10'and goes on'#9'tab'#39'quote'",
       "'Line of sixty-four characters, more or less, as the designer breaks it\r\nand goes on\ttab'quote'"},
      {"'\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xC5\x99'", "'\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xC5\x99'"},
      {"#1055#1088#1080", "w'#1055#1088#1080'"},
      // Quoted UTF-8 in a wide string is taken as UTF-8 (ř is 345, € 8364, 😀 a
      // surrogate pair); quoted bytes that are not UTF-8 as code page 1250 (F8 is ř).
      {"'\xC5\x99'#8211' \xE2\x82\xAC' + '\xF0\x9F\x98\x80'", "w'#345#8211 #8364#55357#56832'"},
      {"'\xF8'#8211'\xC5\x99'", "w'#345#8211#313#8482'"},
      {"'\xC0\x80'#8211", "w'#340#8364#8211'"},  // an overlong form is no UTF-8
      {"(\r\n      'first'\r\n      'second')", "('first' 'second')"},
      {"{\r\n      0A544269746D6170\r\n      FF00FF}", "bin:0A544269746D6170FF00FF"},
      {"<\r\n      item\r\n        Title.Caption = 'Id'\r\n        Width = 64\r\n      end>",
       "<item Title.Caption='Id' Width=64;>"},
  });
  // Dotted class names, non-ASCII names and a leading byte order mark are accepted in headers.
  CheckBlocks({
      {"object Panel1: Vcl.ExtCtrls.TPanel [0] end", "begin Panel1:Vcl.ExtCtrls.TPanel flags=2 [0]\n-\nend\n"},
      {"object Tla\xC4\x8D\xC3\xADtko: TButton end", "begin Tla\xC4\x8D\xC3\xADtko:TButton flags=0\n-\nend\n"},
      {"\xEF\xBB\xBFobject A: T\r\nend", "begin A:T flags=0\n-\nend\n"},
      {"inline Frame1: TFrame1\r\n  inherited Button1: TButton\r\n    Caption = '&OK'\r\n  end\r\nend",
       "begin Frame1:TFrame1 flags=4\n-\nbegin Button1:TButton flags=1\nCaption='&OK'\n-\nend\nend\n"},
  });
  // A byte order mark only opens the text.
  EXPECT_EQ(Parse("object A: T end\r\n\xEF\xBB\xBFobject B: T end").Error, "object expected");
}

// Each error is reported at the token that broke the syntax. For "B. = 1" that is the "=", and for
// the over-long dotted name it is the part that crosses 255 bytes.
TEST(TextParser, ReportsEachSyntaxErrorWhereItStands) {
  const struct {
    std::string Text;
    std::string Error;
    std::string At;  // the text from the reported position on
  } cases[] = {
      {"thing A: T end", "object expected", "thing A: T end"},
      {"object 5 end", "Identifier expected", "5 end"},
      {"object A: 5 end", "Identifier expected", "5 end"},
      {"object A: T [x] end", "Number expected", "x] end"},
      {"object A: T [1.5] end", "Number expected", "1.5] end"},
      {"object A: T [1 end", "'']'' expected", "end"},
      {"object A: T\r\n  B 5\r\nend", "''='' expected", "5\r\nend"},
      {"object A: T\r\n  B. = 1\r\nend", "Identifier expected", "= 1\r\nend"},
      {"object A: T\r\n  " + std::string(200, 'i') + "." + std::string(55, 'j') + " = 1\r\nend", "Identifier expected",
       std::string(55, 'j') + " = 1\r\nend"},
      {"object A: T\r\n  B = 1\r\n", "end expected", ""},
      {"object A: T\r\n  object B: U end\r\n  C = 1\r\nend", "end expected", "C = 1\r\nend"},
      {"object A: T\r\n  B = 'abc\r\nend", "Invalid string constant", "'abc\r\nend"},
      {"object A: T\r\n  B = {01 2}\r\nend", "Invalid binary value", "2}\r\nend"},
      {"object A: T\r\n  B = (1 null)\r\nend", "Invalid property value", "null)\r\nend"},
      {"object A: T\r\n  B = 99999999999999999999\r\nend", "Invalid property value", "99999999999999999999\r\nend"},
      {"object A: T\r\n  B = ?\r\nend", "Invalid property value", "?\r\nend"},
      {"object A: T\r\n  B =  ", "Invalid property value", ""},
  };
  for (const auto& c : cases) {
    const TParsed p = Parse(c.Text);
    EXPECT_EQ(p.Error, c.Error) << c.Text;
    // When Pos equals the text size, substr returns "", which is the expected At for errors at the
    // end of the text.
    EXPECT_EQ(c.Text.substr(static_cast<std::size_t>(p.Pos)), c.At) << c.Text;
  }
}

// Leading control bytes and whitespace are skipped. After each block the position stands right
// after its end, before any trailing whitespace. The next call consumes that whitespace and
// returns false, and calls after that keep returning false.
TEST(TextParser, ReadsBlockAfterBlockAndStopsAfterEach) {
  const std::string text = " \x01\t\r\nobject A: T end\r\nobject B: T\r\nend\r\n \x1F\r\n";
  TMemoryStream in(text);
  TObjectTextParser parser(in);
  TEventLog log;
  ASSERT_TRUE(parser.ParseObject(log));
  EXPECT_EQ(parser.SourcePos(), static_cast<std::int64_t>(text.find(" end") + 4));
  ASSERT_TRUE(parser.ParseObject(log));
  EXPECT_EQ(parser.SourcePos(), static_cast<std::int64_t>(text.rfind("end") + 3));
  EXPECT_FALSE(parser.ParseObject(log));
  EXPECT_EQ(parser.SourcePos(), static_cast<std::int64_t>(text.size()));
  EXPECT_FALSE(parser.ParseObject(log));
  // An empty text and a text of only whitespace both give no blocks and no error.
  EXPECT_EQ(Parse("").Blocks, 0);
  EXPECT_EQ(Parse("  \r\n").Error, "");
}

// The error is found only after the next token, which here lies beyond the window.
TEST(TextParser, ReportsNullInAListWhereItStandsAcrossTheWindow) {
  std::string text = "object T\n  A = (\n'";
  // The first text is 18 bytes and the filler is 3975 bytes, so "'\nNull\n" ends at byte 4000.
  // Null starts at 3995, which is 4000 - 5, and the string that shows it is an error lies past
  // byte 4000.
  text += std::string(4000 - text.size() - 7, 'x') + "'\nNull\n";
  ASSERT_EQ(text.size(), 4000u);
  const TParsed p = Parse(text + "'" + std::string(200, 'y') + "')\nend\n");
  EXPECT_EQ(p.Error, "Invalid property value");
  EXPECT_EQ(p.Pos, 4000 - 5);
}

TEST(TextParser, CountsPositionsFromTheStartOfTheStream) {
  TMemoryStream in("garbage\nobject A: T\n  B = ?\nend");
  in.SetPosition(8);
  const TParsed p = Parse(in);
  EXPECT_EQ(p.Error, "Invalid property value");
  // The parse starts at offset 8, but positions count from the start of the stream: 8 + 12 + 6
  // puts the "?" at 26.
  EXPECT_EQ(p.Pos, 26);
}

// MaxObjectNesting blocks are accepted, and one more is refused with "Invalid property value".
TEST(TextParser, RefusesNestingBeyondTheLimit) {
  const auto blocks = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "object T\n";
    for (int i = 0; i < depth; ++i) s += "end\n";
    return s;
  };
  EXPECT_EQ(Parse(blocks(MaxObjectNesting)).Error, "");
  EXPECT_EQ(Parse(blocks(MaxObjectNesting + 1)).Error, "Invalid property value");
  // A block holds the value at level 1, so lists may nest one level less.
  const auto lists = [](int depth) { return std::string(depth, '(') + std::string(depth, ')'); };
  EXPECT_EQ(ValueOf(lists(MaxObjectNesting - 1)).substr(0, 3), "(((");
  EXPECT_EQ(ValueOf(lists(MaxObjectNesting)), "Invalid property value");
  std::string collections;
  for (int i = 0; i < 100000; ++i) collections += "<item A=\n";
  // 100000 collections, each nested in the one before and none closed, must also give the error.
  EXPECT_EQ(ValueOf(collections), "Invalid property value");
}

// Every line, with its LF, must fit the 4096-byte window.
TEST(TextParser, HoldsLinesOfUpTo4096Bytes) {
  const auto withLine = [](std::size_t lineLength, const char* ending) {
    // "  S = '" + filler + "'" + ending makes exactly lineLength bytes
    const std::size_t filler = lineLength - 8 - std::strlen(ending);
    return "object T\n  S = '" + std::string(filler, 'x') + "'" + ending;
  };
  const std::string fits = withLine(4096, "\n") + "end\n";
  EXPECT_EQ(Parse(fits).Error, "");
  EXPECT_EQ(Parse(withLine(4000, "\r\n") + "end").Error, "");
  const std::string tooLong = withLine(4097, "\n") + "end\n";
  const TParsed p = Parse(tooLong);
  EXPECT_EQ(p.Error, "Line too long");
  // 9 is the length of "object T\n", which is where the over-long line starts.
  EXPECT_EQ(p.Pos, 9);  // the start of that line
  // The last line, without an LF, may fill the whole window.
  EXPECT_EQ(Parse("object T\nend" + std::string(4093, ' ')).Error, "");
  // "end" and 4093 spaces make a last line of 4096 bytes, which fits; 4094 spaces make 4097 bytes,
  // which does not.
  EXPECT_EQ(Parse("object T\nend" + std::string(4094, ' ')).Error, "Line too long");
  // 5000 spaces before any token overflow the window too.
  EXPECT_EQ(Parse(std::string(5000, ' ')).Error, "Line too long");
}

TEST(TextParser, ReadsTextsFarLongerThanTheWindowInAnyPieces) {
  std::string text = "object Big: TBig\r\n";
  for (int i = 0; i < 2000; ++i) text += Format("  P%d = 'value %d' + #13#10 + 'more'\r\n", i, i);
  text += "  Data = {\r\n";
  // 300 lines of 32 bytes each make 9600 bytes, the same as the 600 copies of 16 bytes built into
  // hex below.
  for (int i = 0; i < 300; ++i) text += "    000102030405060708090A0B0C0D0E0F000102030405060708090A0B0C0D0E0F\r\n";
  text += "  }\r\nend\r\n";
  ASSERT_GT(text.size(), 20u * 4096);
  const TParsed whole = Parse(text);
  EXPECT_EQ(whole.Error, "");
  std::string hex;
  for (int i = 0; i < 600; ++i) hex += "000102030405060708090A0B0C0D0E0F";
  // Only the tail of the output is compared, from the last string property on: its three joined
  // parts and the whole binary value.
  EXPECT_EQ(whole.Events.substr(whole.Events.find("P1999=")), "P1999='value 1999\r\nmore'\nData=bin:" + hex + "\n-\nend\n");
  // Parse(text) has already run a trickle pass; this run compares its events with the in-memory
  // events directly.
  TTrickleStream trickle(text);
  const TParsed pieces = Parse(trickle);
  EXPECT_EQ(pieces.Error, "");
  EXPECT_EQ(pieces.Events, whole.Events);
}

} // namespace
} // namespace run
