// The tokens of object text. The input is read in blocks and scanned through a
// window of 4096 bytes that holds complete lines only, so that no token is ever cut
// by the end of the window; a line that does not fit is "Line too long".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/object_value.h"
#include "base/stream.h"

namespace run {

class TObjectTextLexer {
public:
  enum class TToken { End, Symbol, Identifier, String, Integer, HexInteger, Float };
  // The identifiers of the grammar, told apart when the token is read.
  enum class TKeyword : std::uint8_t { None, Object, Inherited, Inline, End, Item };

  explicit TObjectTextLexer(TStream& input);
  TObjectTextLexer(const TObjectTextLexer&) = delete;
  TObjectTextLexer& operator=(const TObjectTextLexer&) = delete;

  // Moves to the next token. A string token is only recognised: ReadString decodes it.
  void NextToken();
  // With an identifier current: takes the property path it begins when no blanks
  // stand in it (the name with its directly dotted parts, as JoinDottedName), and a
  // `=` after it on its line. Then moves to the value's first token when that starts
  // within the window's lines, so that the path's text stays where it lies.
  enum class TAssignment : std::uint8_t { NoEquals, EqualsOnly, Value };
  TAssignment TakeAssignment(std::string_view& path);
  TToken Token() const { return Current; }
  // Input positions of the current token's start and end.
  std::int64_t TokenPos() const { return BufferPos + static_cast<std::int64_t>(TokenStart); }
  std::int64_t TokenEndPos() const { return BufferPos + static_cast<std::int64_t>(Pos); }

  bool IsSymbol(char c) const { return Current == TToken::Symbol && Text[TokenStart] == c; }
  // An identifier that is the keyword, in any letter case.
  bool IsKeyword(TKeyword keyword) const { return CurrentKeyword == keyword; }
  // When blanks and then the symbol c follow the current token on its line, moves
  // past c, so that NextToken reads the token after it, and returns true. Saves a
  // token where the symbol mostly stands, as `=` after a property path.
  bool PassSymbol(char c);
  // Raise "''c'' expected" and "keyword expected" unless the token is that one.
  void ExpectSymbol(char c) const {
    if (!IsSymbol(c)) SymbolExpected(c);
  }
  void ExpectKeyword(TKeyword keyword) const {
    if (!IsKeyword(keyword)) KeywordExpected(keyword);
  }
  // An identifier of at most 255 bytes, the most a name holds in the binary form.
  std::string_view Identifier() const;
  // With an identifier current: takes the `.` and identifiers that directly follow it
  // (`RunData.InstallLang`) into the token when the whole stays within 255 bytes, so
  // that the token spells the dotted name; otherwise leaves the token as it is.
  void JoinDottedName() {
    if (Current == TToken::Identifier && Text[Pos] == '.') JoinDots();
  }
  // With an identifier current: the name it spells with its directly dotted parts,
  // when that is the whole value: a token other than `.` follows on the window's
  // lines. Otherwise false: the value is left to the general reading, which also
  // raises the errors.
  bool PlainName(std::string_view& name);
  // With a string token current: when it is one quoted run without doubled quotes or
  // escapes, which no `+` follows on its line, its bytes, and moves past it (NextToken
  // reads the token after it). Otherwise false, and nothing moves.
  bool PlainString(std::string_view& bytes);
  // With `[` current: when the set is names of at most 255 bytes with `,` between
  // them, up to `]` within the window's lines, the names, and moves past `]`.
  // Otherwise false, and nothing moves.
  bool PlainSet(std::vector<std::string_view>& members);
  // With `(` current: the same for a list of strings that PlainString would each
  // take, up to `)`.
  bool PlainStrings(std::vector<std::string_view>& parts);
  std::int64_t Integer() const {
    if (Current == TToken::Integer && Pos - TokenStart <= 18) {  // cannot overflow
      const bool negative = Text[TokenStart] == '-';
      std::int64_t v = 0;
      for (std::size_t i = TokenStart + (negative ? 1 : 0); i < Pos; ++i) v = v * 10 + (Text[i] - '0');
      return negative ? -v : v;
    }
    return LongInteger();
  }
  // The float token as vaExtended, vaSingle, vaCurrency or vaDate.
  void Float(TValueNode& value) const;
  // Decodes the string token into value, after what earlier parts (joined by `+`)
  // left there when continued; the value becomes vaString or vaWString.
  void ReadString(TValueNode& value, bool continued);
  // After the last part of a string: a wide string whose quoted parts are all UTF-8
  // takes them as UTF-8 rather than code page 1250.
  void FinishString(TValueNode& value);
  // After the `{` token: the bytes up to `}`; `}` is then the current token.
  void ReadBinary(TValueNode& value);

  [[noreturn]] void Error(const char* message) const;

private:
  static constexpr std::size_t Window = 4096;

  [[noreturn]] static void SymbolExpected(char c);
  [[noreturn]] static void KeywordExpected(TKeyword keyword);
  void JoinDots();
  std::int64_t LongInteger() const;
  void ScanToken(const char* p);
  // The first byte of the line's remaining text after blanks that is not a blank,
  // or null when the window's lines end first.
  const char* NextOnLine(std::size_t from) const;
  bool Refill();
  bool SkipBlanks();
  std::string_view TokenText() const { return {Text + TokenStart, Pos - TokenStart}; }

  TStream& Input;
  bool InputDone = false;
  const std::int64_t StartPos;  // input position of the text's first byte
  std::int64_t BufferPos;   // input position of Text[0]
  std::size_t MemorySize = 0;
  const char* const Memory;  // the input's unread bytes where the input holds them in memory, else null
  std::size_t Pos = 0;      // next byte to scan
  std::size_t LineEnd = 0;  // end of the complete lines in the window
  std::size_t DataEnd = 0;  // end of the window's bytes; in Buffer a 0 byte follows them
  std::size_t TokenStart = 0;
  TToken Current = TToken::End;
  TKeyword CurrentKeyword = TKeyword::None;
  char FloatType = 0;       // of a float token: 'c', 'd', 's' or 0
  // One byte more to tell a too long line, and the 0; zeroed, as names are scanned
  // sixteen bytes at a time, past the data.
  char Buffer[Window + 2] = {};
  // The window's bytes: in Buffer, or in Memory where they lie; scanning stops at the
  // line break before LineEnd, or at the 0 after the data in Buffer.
  const char* Text = Buffer;
  const char* Readable = Buffer + sizeof Buffer;  // the end of the bytes around Text

  // Of the string being read: whether it is wide, and where #128..#255 went into it
  // while it was narrow.
  bool Wide = false;
  std::vector<std::size_t> HighEscapes;
  // Its quoted parts: where each begins in the value, and where its bytes lie: in
  // the value's Str while the string is narrow, in QuotedBytes once it is wide.
  struct TQuotedRun {
    std::size_t At, Begin, Length;
  };
  std::vector<TQuotedRun> QuotedRuns;
  std::string QuotedBytes;
};

} // namespace run
