#include "base/object_text_lexer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cstring>
#include <type_traits>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/codepage.h"
#include "base/float80.h"
#include "base/format.h"
#include "base/object_text_parser.h"
#include "base/text.h"

namespace run {

namespace {

enum : std::uint8_t { cIdentStart = 1, cIdent = 2, cDigit = 4, cHex = 8, cFloat = 16, cStringStop = 32 };

constexpr auto CharClass = [] {
  std::array<std::uint8_t, 256> t{};
  for (int c = 'A'; c <= 'Z'; ++c) t[c] |= cIdentStart | cIdent;
  for (int c = 'a'; c <= 'z'; ++c) t[c] |= cIdentStart | cIdent;
  t['_'] |= cIdentStart | cIdent;
  // Bytes of UTF-8 sequences, so that names written by designers that allow letters
  // beyond ASCII read as names too.
  for (int c = 0x80; c <= 0xFF; ++c) t[c] |= cIdentStart | cIdent;
  for (int c = '0'; c <= '9'; ++c) t[c] |= cIdent | cDigit | cHex | cFloat;
  for (int c : {'A', 'B', 'C', 'D', 'E', 'F', 'a', 'b', 'c', 'd', 'e', 'f'}) t[c] |= cHex;
  for (int c : {'.', 'e', 'E', '+', '-'}) t[c] |= cFloat;
  for (int c : {'\'', '\r', '\n', '\0'}) t[c] |= cStringStop;
  return t;
}();

bool Is(char c, std::uint8_t cls) { return (CharClass[static_cast<unsigned char>(c)] & cls) != 0; }

int HexValue(char c) {
  return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// The value times 10000 of a decimal text as the float token has it, rounded half
// away from zero; false when it does not fit 64 bits. Done on the digits, so that
// every currency value written as text reads back exactly.
bool ParseCurrency(std::string_view text, std::int64_t& result) {
  std::size_t i = 0;
  const bool negative = text[0] == '-';
  if (negative) ++i;
  std::string digits;  // significant digits
  long exponent = 4;   // value * 10^4 = digits * 10^exponent
  bool fraction = false;
  for (; i < text.size() && (Is(text[i], cDigit) || text[i] == '.'); ++i) {
    if (text[i] == '.') {
      fraction = true;
    } else {
      if (!digits.empty() || text[i] != '0') digits += text[i];
      if (fraction) --exponent;
    }
  }
  if (i < text.size()) {  // e, an optional sign, digits
    ++i;
    const bool negExp = text[i] == '-';
    if (text[i] == '+' || text[i] == '-') ++i;
    long e = 0;
    for (; i < text.size(); ++i) e = std::min(e * 10 + (text[i] - '0'), 1000000L);
    exponent += negExp ? -e : e;
  }
  if (digits.empty()) {
    result = 0;
    return true;
  }
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  const long whole = static_cast<long>(digits.size()) + exponent;  // digits before the point
  std::uint64_t magnitude = 0;
  for (long k = 0; k < whole; ++k) {
    const int d = k < static_cast<long>(digits.size()) ? digits[k] - '0' : 0;
    if (magnitude > (limit - d) / 10) return false;
    magnitude = magnitude * 10 + d;
  }
  if (whole >= 0 && whole < static_cast<long>(digits.size()) && digits[whole] >= '5') {
    if (magnitude == limit) return false;
    ++magnitude;
  }
  result = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

// A float text of the plain form [-]digits[.digits][(e|E)[+|-]digits] with at most 15
// significant digits and a power of ten within 22, as those digits and that power.
// False for every other text.
struct TPlainFloat {
  std::uint64_t Digits = 0;
  int Significant = 0;
  int Exponent = 0;
  bool Negative = false;
};
bool ScanPlainFloat(const char* p, const char* end, TPlainFloat& f) {
  f.Negative = p < end && *p == '-';
  if (f.Negative) ++p;
  const auto take = [&](bool fraction) {
    const char* start = p;
    for (; p < end && Is(*p, cDigit); ++p) {
      if (f.Digits != 0 || *p != '0') {
        if (++f.Significant > 15) return false;
        f.Digits = f.Digits * 10 + static_cast<unsigned>(*p - '0');
      }
      if (fraction) --f.Exponent;
    }
    return p > start;
  };
  if (!take(false)) return false;
  if (p < end && *p == '.' && !(++p, take(true))) return false;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) ++p;
    int e = 0;
    const char* start = p;
    for (; p < end && Is(*p, cDigit) && p - start < 3; ++p) e = e * 10 + (*p - '0');
    if (p == start) return false;
    f.Exponent += negative ? -e : e;
  }
  return p == end && f.Exponent >= -22 && f.Exponent <= 22;
}

// The value of a plain float text as from_chars gives it, when the digits and the
// power of ten are both exact in T: one multiplication or division then rounds
// correctly. Exact only where arithmetic rounds to T at each step.
template <class T> bool FastFloat(const TPlainFloat& f, T& result) {
  static constexpr double Powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr bool single = std::is_same_v<T, float>;
  if (FLT_EVAL_METHOD != 0 || f.Digits > (single ? 1u << 24 : std::uint64_t{1} << 53)) return false;
  if (f.Exponent < (single ? -10 : -22) || f.Exponent > (single ? 10 : 22)) return false;
  const T m = static_cast<T>(f.Digits);
  const T power = static_cast<T>(Powers[f.Exponent < 0 ? -f.Exponent : f.Exponent]);
  result = f.Exponent >= 0 ? m * power : m / power;
  if (f.Negative) result = -result;
  return true;
}

// The currency value (times 10000) of a plain float text, rounded as ParseCurrency
// rounds; false when it does not fit 64 bits. Exact integer arithmetic: the digits
// are fewer than 16 and the power of ten within 22.
bool PlainCurrency(const TPlainFloat& f, std::int64_t& result) {
  const std::uint64_t limit = f.Negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  std::uint64_t magnitude = f.Digits;
  const int shift = f.Exponent + 4;
  if (shift >= 0) {
    for (int k = 0; k < shift; ++k) {
      if (magnitude > limit / 10) return false;
      magnitude *= 10;
    }
  } else {
    std::uint64_t divisor = 1;
    for (int k = 0; k < -shift; ++k) divisor *= 10;
    const std::uint64_t dropped = magnitude % divisor;
    magnitude /= divisor;
    if (dropped >= divisor / 2) ++magnitude;  // the first digit dropped is 5 or more
  }
  result = f.Negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

// The digits of a float text's significand from its first non-zero one on.
int SignificantDigits(std::string_view text) {
  int count = 0;
  for (const char c : text) {
    if (c == 'e' || c == 'E') break;
    if (Is(c, cDigit) && (count > 0 || c != '0')) ++count;
  }
  return count;
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing beyond U+10FFFF) as UTF-16.
bool DecodeUtf8(std::string_view bytes, std::u16string& out) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const int length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = c << 6 | (next & 0x3F);
    }
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < Smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += static_cast<std::size_t>(length);
  }
  return true;
}

} // namespace

namespace {
// The bytes of a memory stream from its position on; null for other streams, and
// for classes derived from a memory stream, which may read otherwise.
const char* UnreadBytes(TStream& input, std::size_t& size) {
  std::string_view bytes;
  if (typeid(input) == typeid(TReadOnlyMemoryStream)) bytes = static_cast<const TReadOnlyMemoryStream&>(input).Bytes();
  else if (typeid(input) == typeid(TMemoryStream)) bytes = static_cast<const TMemoryStream&>(input).Bytes();
  else return nullptr;
  const auto at =
      static_cast<std::size_t>(std::clamp<std::int64_t>(input.Position(), 0, static_cast<std::int64_t>(bytes.size())));
  size = bytes.size() - at;
  return bytes.data() + at;
}
} // namespace

TObjectTextLexer::TObjectTextLexer(TStream& input)
    : Input(input), StartPos(input.Position()), BufferPos(StartPos), Memory(UnreadBytes(input, MemorySize)) {
  Buffer[0] = 0;
}

void TObjectTextLexer::Error(const char* message) const { throw EParserError(message); }

// Moves the window to the unread lines, up to a full window, and marks the last
// complete line within it. Called when every complete line has been read. Text in
// memory is scanned where it lies; other input is read into Buffer.
bool TObjectTextLexer::Refill() {
  const std::size_t rest = DataEnd - LineEnd;
  BufferPos += static_cast<std::int64_t>(LineEnd);
  Pos = TokenStart = 0;
  const std::size_t capacity = Window + 1;
  if (Memory) {
    const auto done = static_cast<std::size_t>(BufferPos - StartPos);
    Text = Memory + done;
    Readable = Memory + MemorySize;
    DataEnd = std::min(MemorySize - done, capacity);
    InputDone = MemorySize - done <= capacity;
    // The stream is left where reading it into the window would have left it.
    Input.SetPosition(BufferPos + static_cast<std::int64_t>(DataEnd));
  } else {
    std::memmove(Buffer, Text + LineEnd, rest);
    Text = Buffer;
    Readable = Buffer + sizeof Buffer;
    DataEnd = rest;
    while (!InputDone && DataEnd < capacity) {
      const std::int32_t n = Input.Read(Buffer + DataEnd, static_cast<std::int32_t>(capacity - DataEnd));
      if (n <= 0) InputDone = true;
      else DataEnd += static_cast<std::size_t>(n);
    }
    Buffer[DataEnd] = 0;
  }
  LineEnd = 0;
  if (DataEnd == 0) return false;
  const std::size_t lf = std::string_view(Text, std::min(DataEnd, Window)).rfind('\n');
  if (lf != std::string_view::npos) LineEnd = lf + 1;
  else if (InputDone && DataEnd <= Window) LineEnd = DataEnd;
  else Error("Line too long");
#if defined(__GNUC__)
  // The search for the next window's last line break starts at its end, ahead of
  // the bytes scanned so far: asked for now, those bytes are there by then.
  if (Memory && !InputDone && Readable - (Text + LineEnd) > static_cast<std::ptrdiff_t>(Window))
    __builtin_prefetch(Text + LineEnd + Window - 1);
#endif
  // Scanning stops at the line break that ends the window's lines, or else at a 0
  // byte after the data: a last line without a line break is scanned in Buffer.
  if (LineEnd == DataEnd && Text != Buffer && Text[LineEnd - 1] != '\n') {
    std::memcpy(Buffer, Text, DataEnd);
    Buffer[DataEnd] = 0;
    Text = Buffer;
    Readable = Buffer + sizeof Buffer;
  }
  // Editors may put a UTF-8 byte order mark before the text.
  if (BufferPos == StartPos && LineEnd >= 3 && std::memcmp(Text, "\xEF\xBB\xBF", 3) == 0) Pos = TokenStart = 3;
  return true;
}

namespace {
// The first byte from p on that is not a blank, or end. Between tokens of a line
// stands one blank at most; line breaks and indents come in runs of several bytes,
// which are looked at eight at a time.
[[gnu::always_inline]] inline const char* SkipBlankRun(const char* p, const char* end) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  if (p == end || !blank(*p)) return p;
  if (++p == end || !blank(*p)) return p;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7F, Add = 0x5F5F5F5F5F5F5F5F, Top = 0x8080808080808080;
    while (end - p >= 8) {
      std::uint64_t bytes;
      std::memcpy(&bytes, p, 8);
      // A byte above ' ' gets its top bit set: one of 128 or more has it already, and
      // adding 0x5F to the low seven bits of any other sets it from 0x21 on.
      if (const std::uint64_t above = (((bytes & Low7) + Add) | bytes) & Top)
        return p + (std::countr_zero(above) >> 3);
      p += 8;
    }
  }
  while (p < end && blank(*p)) ++p;
  return p;
}
} // namespace

bool TObjectTextLexer::SkipBlanks() {
  for (;;) {
    const char* p = SkipBlankRun(Text + Pos, Text + LineEnd);
    const char* end = Text + LineEnd;
    Pos = static_cast<std::size_t>(p - Text);
    if (p < end) return true;
    if (!Refill()) return false;
  }
}

namespace {
// Whether word is keyword (lower-case letters) in any letter case: setting bit 5 turns
// only the upper-case letters of an identifier into lower-case ones.
bool SameKeyword(const char* word, std::string_view keyword) {
  for (std::size_t i = 0; i < keyword.size(); ++i)
    if ((word[i] | 0x20) != keyword[i]) return false;
  return true;
}

// The keyword an identifier spells in any letter case, or None.
[[gnu::always_inline]] inline TObjectTextLexer::TKeyword KeywordOf(const char* word, std::size_t length) {
  using enum TObjectTextLexer::TKeyword;
  switch (length) {
  case 3: return SameKeyword(word, "end") ? End : None;
  case 4: return SameKeyword(word, "item") ? Item : None;
  case 6: return SameKeyword(word, "object") ? Object : SameKeyword(word, "inline") ? Inline : None;
  case 9: return SameKeyword(word, "inherited") ? Inherited : None;
  default: return None;
  }
}

const char* Skip(const char* p, std::uint8_t cls) {
  while (Is(*p, cls)) ++p;
  return p;
}

// The closing quote of the quoted run that opens at open, when that run holds no
// doubled quote and no # follows it: else null.
[[gnu::always_inline]] inline const char* PlainQuoteEnd(const char* open) {
  const char* close = open + 1;
  while (!Is(*close, cStringStop)) ++close;
  return *close == '\'' && close[1] != '\'' && close[1] != '#' ? close : nullptr;
}

// The first byte from p on that is not one of a name, sixteen at a time while that
// many can be read before readable: a loop of a byte at a time mostly mispredicts
// the end of a name.
[[gnu::always_inline]] inline const char* SkipName(const char* p, const char* readable) {
#if defined(__SSE2__)
  while (readable - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto within = [](__m128i x, char first, char last) {
      return _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(first - 1))),
                           _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(last + 1))));
    };
    // Bytes of 128 and above are negative here, and no letter once bit 5 is set.
    const __m128i letter = within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
    const __m128i name = _mm_or_si128(_mm_or_si128(letter, within(v, '0', '9')),
                                      _mm_or_si128(_mm_cmplt_epi8(v, _mm_setzero_si128()),
                                                   _mm_cmpeq_epi8(v, _mm_set1_epi8('_'))));
    if (const unsigned stop = ~static_cast<unsigned>(_mm_movemask_epi8(name)) & 0xFFFF)
      return p + std::countr_zero(stop);
    p += 16;
  }
#endif
  return Skip(p, cIdent);
}
} // namespace

// p is the token's first byte, before LineEnd. The 0 byte after the data stops every
// run of a class.
[[gnu::always_inline]] inline void TObjectTextLexer::ScanToken(const char* p) {
  CurrentKeyword = TKeyword::None;
  Pos = TokenStart = static_cast<std::size_t>(p - Text);
  const char c = *p;
  if (Is(c, cIdentStart)) {
    p = SkipName(p + 1, Readable);
    Current = TToken::Identifier;
    CurrentKeyword = KeywordOf(Text + TokenStart, static_cast<std::size_t>(p - (Text + TokenStart)));
  } else if (c == '\'' || c == '#') {
    Current = TToken::String;
  } else if (Is(c, cDigit) || (c == '-' && Is(p[1], cDigit))) {
    p = Skip(p + 1, cDigit);
    Current = TToken::Integer;
    if (Is(*p, cFloat)) {
      p = Skip(p, cFloat);
      Current = TToken::Float;
    }
    FloatType = 0;
    switch (*p | 0x20) {
    case 'c': case 'd': case 's':
      FloatType = static_cast<char>(*p++ | 0x20);
      Current = TToken::Float;
      break;
    default: break;
    }
  } else if (c == '$' && Is(p[1], cHex)) {
    p = Skip(p + 1, cHex);
    Current = TToken::HexInteger;
  } else {
    ++p;
    Current = TToken::Symbol;
  }
  Pos = static_cast<std::size_t>(p - Text);
}

void TObjectTextLexer::NextToken() {
  const char* p = SkipBlankRun(Text + Pos, Text + LineEnd);
  const char* lineEnd = Text + LineEnd;
  Pos = static_cast<std::size_t>(p - Text);
  if (p == lineEnd) {  // the window's lines are done
    if (!SkipBlanks()) {
      TokenStart = Pos;
      Current = TToken::End;
      CurrentKeyword = TKeyword::None;
      return;
    }
    p = Text + Pos;
  }
  ScanToken(p);
}

TObjectTextLexer::TAssignment TObjectTextLexer::TakeAssignment(std::string_view& path) {
  JoinDottedName();
  path = Identifier();
  const char* const end = Text + LineEnd;
  const char* p = SkipBlankRun(Text + Pos, end);
  if (p == end || *p != '=') return TAssignment::NoEquals;
  Pos = static_cast<std::size_t>(p + 1 - Text);
  p = SkipBlankRun(p + 1, end);
  if (p == end) return TAssignment::EqualsOnly;
  ScanToken(p);
  return TAssignment::Value;
}

void TObjectTextLexer::SymbolExpected(char c) { throw EParserError(Format("''%s'' expected", std::string(1, c))); }

void TObjectTextLexer::KeywordExpected(TKeyword keyword) {
  static constexpr const char* Names[] = {"", "object", "inherited", "inline", "end", "item"};
  throw EParserError(Format("%s expected", std::string(Names[static_cast<int>(keyword)])));
}

// Names are written as short strings in the binary form, so they hold 255 bytes.
std::string_view TObjectTextLexer::Identifier() const {
  if (Current != TToken::Identifier || Pos - TokenStart > 255) Error("Identifier expected");
  return TokenText();
}

bool TObjectTextLexer::PassSymbol(char c) {
  const char* p = SkipBlankRun(Text + Pos, Text + LineEnd);
  if (p == Text + LineEnd || *p != c) return false;
  Pos = static_cast<std::size_t>(p + 1 - Text);
  return true;
}

const char* TObjectTextLexer::NextOnLine(std::size_t from) const {
  const char* p = SkipBlankRun(Text + from, Text + LineEnd);
  return p == Text + LineEnd ? nullptr : p;
}

bool TObjectTextLexer::PlainName(std::string_view& name) {
  JoinDottedName();
  const char* next = NextOnLine(Pos);
  if (Pos - TokenStart > 255 || !next || *next == '.') return false;
  name = TokenText();
  return true;
}

bool TObjectTextLexer::PlainString(std::string_view& bytes) {
  if (Text[Pos] != '\'') return false;
  const char* close = PlainQuoteEnd(Text + Pos);
  if (!close) return false;
  const char* next = NextOnLine(static_cast<std::size_t>(close + 1 - Text));
  if (!next || *next == '+') return false;
  bytes = {Text + Pos + 1, static_cast<std::size_t>(close - (Text + Pos) - 1)};
  Pos = static_cast<std::size_t>(close + 1 - Text);
  return true;
}

bool TObjectTextLexer::PlainSet(std::vector<std::string_view>& members) {
  members.clear();
  const char* const end = Text + LineEnd;
  const char* p = SkipBlankRun(Text + Pos, end);
  if (p != end && *p != ']') {
    for (;;) {
      // A name ends at the latest at the line break before LineEnd.
      if (p == end || !Is(*p, cIdentStart)) return false;
      const char* name = p;
      p = SkipName(p + 1, Readable);
      if (p - name > 255) return false;
      members.emplace_back(name, static_cast<std::size_t>(p - name));
      p = SkipBlankRun(p, end);
      if (p == end || *p == ']') break;
      if (*p != ',') return false;
      p = SkipBlankRun(p + 1, end);
    }
  }
  if (p == end) return false;
  Pos = static_cast<std::size_t>(p + 1 - Text);
  return true;
}

bool TObjectTextLexer::PlainStrings(std::vector<std::string_view>& parts) {
  parts.clear();
  const char* const end = Text + LineEnd;
  const char* p = SkipBlankRun(Text + Pos, end);
  while (p != end && *p == '\'') {
    const char* close = PlainQuoteEnd(p);
    if (!close) return false;
    parts.emplace_back(p + 1, static_cast<std::size_t>(close - p - 1));
    p = SkipBlankRun(close + 1, end);
  }
  if (p == end || *p != ')') return false;
  Pos = static_cast<std::size_t>(p + 1 - Text);
  return true;
}

void TObjectTextLexer::JoinDots() {
  const char* p = Text + Pos;
  while (*p == '.' && Is(p[1], cIdentStart)) p = SkipName(p + 2, Readable);
  // The 0 byte after the data stops each run; a name does not reach into the
  // incomplete line after LineEnd, as a line break ends it first.
  const auto end = static_cast<std::size_t>(p - Text);
  if (end == Pos || end - TokenStart > 255) return;
  Pos = end;
  CurrentKeyword = TKeyword::None;
}

// An integer of more digits, or a hexadecimal one.
std::int64_t TObjectTextLexer::LongInteger() const {
  if (Current == TToken::Integer) {
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(Text + TokenStart, Text + Pos, v);
    if (ec != std::errc() || end != Text + Pos) Error("Invalid property value");
    return v;
  }
  if (Current != TToken::HexInteger) Error("Number expected");
  // Up to 64 bits; $FFFFFFFFFFFFFFFF is -1.
  std::size_t i = TokenStart + 1;
  while (i + 1 < Pos && Text[i] == '0') ++i;
  if (Pos - i > 16) Error("Invalid property value");
  std::uint64_t v = 0;
  for (; i < Pos; ++i) v = v << 4 | static_cast<unsigned>(HexValue(Text[i]));
  return static_cast<std::int64_t>(v);
}

// Digits with . e E + -, and an optional type letter. Out of range is an error rather
// than an infinity.
void TObjectTextLexer::Float(TValueNode& value) const {
  const char* begin = Text + TokenStart;
  const char* end = Text + Pos - (FloatType != 0 ? 1 : 0);
  // A plain text is a valid one of at most 15 digits: from_chars is needed only to
  // check other texts, or for values the exact arithmetic cannot give.
  TPlainFloat plain;
  const bool isPlain = ScanPlainFloat(begin, end, plain);
  // More digits than a double holds: the value as an extended, exactly.
  if (FloatType == 0 && !isPlain && SignificantDigits({begin, end}) > DoubleDigits) {
    TExtended80 e{};
    if (TextToExtended({begin, end}, e)) {
      value.Type = TValueType::vaExtended;
      value.Float = ExtendedToDouble(e);
      if (DoubleToExtended(value.Float) != e) value.Extended = e;
      return;
    }
  }
  if (FloatType == 'c' && isPlain) {
    if (!PlainCurrency(plain, value.Int)) Error("Invalid property value");
    value.Type = TValueType::vaCurrency;
    return;
  }
  double d = 0;
  if (!isPlain || (FloatType != 's' && !FastFloat(plain, d))) {
    const auto [stop, ec] = std::from_chars(begin, end, d);
    if (ec != std::errc() || stop != end) Error("Invalid property value");
  }
  switch (FloatType) {
  case 's': {
    float f = 0;
    if (!isPlain || !FastFloat(plain, f)) {
      const auto [fstop, fec] = std::from_chars(begin, end, f);
      if (fec != std::errc() || fstop != end) Error("Invalid property value");
    }
    value.Type = TValueType::vaSingle;
    value.Float = f;
    return;
  }
  case 'c':
    if (!ParseCurrency({begin, end}, value.Int)) Error("Invalid property value");
    value.Type = TValueType::vaCurrency;
    return;
  case 'd':
    value.Type = TValueType::vaDate;
    value.Float = d;
    return;
  default:
    value.Type = TValueType::vaExtended;
    value.Float = d;
  }
}

// One #n of 256 or more makes the whole value wide: its quoted bytes are then taken
// as code page 1250, its #n as UTF-16 code units.
void TObjectTextLexer::ReadString(TValueNode& value, bool continued) {
  if (!continued) {
    Wide = false;
    HighEscapes.clear();
    QuotedRuns.clear();
    QuotedBytes.clear();
  }
  const auto append = [&](const char* from, std::size_t count) {
    if (!Wide) {
      value.Str.append(from, count);
      return;
    }
    for (std::size_t i = 0; i < count; ++i) value.WStr += AnsiCharToWide(static_cast<unsigned char>(from[i]));
  };
  for (;;) {
    if (Text[Pos] == '\'') {
      ++Pos;
      // While narrow the quoted bytes stand in the value itself; once wide, in QuotedBytes.
      const std::size_t at = Wide ? value.WStr.size() : value.Str.size(), begin = Wide ? QuotedBytes.size() : at;
      const auto take = [&](const char* from, std::size_t count) {
        append(from, count);
        if (Wide) QuotedBytes.append(from, count);
      };
      for (;;) {
        const std::size_t run = Pos;
        while (!Is(Text[Pos], cStringStop)) ++Pos;
        take(Text + run, Pos - run);
        if (Text[Pos] == '\'') {
          if (Text[++Pos] != '\'') break;
          take("'", 1);
          ++Pos;
        } else if (Text[Pos] == 0 && Pos < LineEnd) {  // a 0 byte inside the quotes
          take(Text + Pos++, 1);
        } else {
          Error("Invalid string constant");
        }
      }
      QuotedRuns.push_back({at, begin, (Wide ? QuotedBytes.size() : value.Str.size()) - begin});
    } else if (Text[Pos] == '#') {
      if (!Is(Text[++Pos], cDigit)) Error("Invalid string constant");
      unsigned code = 0;
      for (; Is(Text[Pos], cDigit); ++Pos) {
        code = code * 10 + static_cast<unsigned>(Text[Pos] - '0');
        if (code > 0xFFFF) Error("Invalid string constant");
      }
      if (code >= 256 && !Wide) {
        Wide = true;
        std::size_t next = 0;
        for (std::size_t i = 0; i < value.Str.size(); ++i) {
          const auto byte = static_cast<unsigned char>(value.Str[i]);
          const bool escaped = next < HighEscapes.size() && HighEscapes[next] == i;
          next += escaped ? 1 : 0;
          value.WStr += escaped ? char16_t{byte} : AnsiCharToWide(byte);
        }
        for (TQuotedRun& run : QuotedRuns) {
          const std::size_t begin = QuotedBytes.size();
          QuotedBytes.append(value.Str, run.Begin, run.Length);
          run.Begin = begin;
        }
        value.Str.clear();
      }
      if (Wide) {
        value.WStr += static_cast<char16_t>(code);
      } else {
        if (code >= 128) HighEscapes.push_back(value.Str.size());
        value.Str += static_cast<char>(code);
      }
    } else {
      value.Type = Wide ? TValueType::vaWString : TValueType::vaString;
      return;
    }
  }
}

// Texts written in UTF-8 (as some designers write them) hold their non-ASCII
// characters as UTF-8 in the quotes; in a wide string these are taken as UTF-8 when
// every quoted part is valid UTF-8 and one has such a character. Code page 1250 text
// is practically never valid UTF-8, so it keeps being read as code page 1250.
void TObjectTextLexer::FinishString(TValueNode& value) {
  if (!Wide) return;
  std::vector<std::u16string> decoded;
  bool beyondAscii = false;
  for (const TQuotedRun& run : QuotedRuns) {
    std::u16string& text = decoded.emplace_back();
    if (!DecodeUtf8(std::string_view(QuotedBytes).substr(run.Begin, run.Length), text)) return;
    beyondAscii = beyondAscii || text.size() != run.Length;
  }
  if (!beyondAscii) return;
  std::u16string result;
  std::size_t done = 0;
  for (std::size_t i = 0; i < QuotedRuns.size(); ++i) {
    result.append(value.WStr, done, QuotedRuns[i].At - done);
    result += decoded[i];
    done = QuotedRuns[i].At + QuotedRuns[i].Length;
  }
  result.append(value.WStr, done);
  value.WStr = std::move(result);
}

// Pairs of hexadecimal digits, blanks between pairs, up to `}`; the bytes are
// scanned directly rather than as tokens.
void TObjectTextLexer::ReadBinary(TValueNode& value) {
  value.Type = TValueType::vaBinary;
  for (;;) {
    const bool more = SkipBlanks();
    TokenStart = Pos;
    if (!more) Error("Invalid binary value");
    if (Text[Pos] == '}') break;
    if (!Is(Text[Pos], cHex) || !Is(Text[Pos + 1], cHex)) Error("Invalid binary value");
    do {
      value.Str += static_cast<char>(HexValue(Text[Pos]) << 4 | HexValue(Text[Pos + 1]));
      Pos += 2;
    } while (Is(Text[Pos], cHex) && Is(Text[Pos + 1], cHex));
  }
  ++Pos;
  Current = TToken::Symbol;
}

} // namespace run
