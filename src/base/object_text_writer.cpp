#include "base/object_text_writer.h"

#include <charconv>
#include <cmath>

#include "base/codepage.h"
#include "base/exception.h"
#include "base/float80.h"

namespace run {

namespace {

constexpr std::size_t FlushSize = 1 << 16;
constexpr std::size_t StringLine = 64;  // characters of a string on one line
constexpr std::size_t BinaryLine = 32;  // bytes of binary data on one line
constexpr std::size_t SetLine = 255;    // characters of a line that a set continues on

template <class T> void AppendNumber(std::string& out, T value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

// Currency as its value times 10000: the exact decimal, without trailing zeros.
void AppendCurrency(std::string& out, std::int64_t times10000) {
  const std::uint64_t magnitude = times10000 < 0 ? 0 - static_cast<std::uint64_t>(times10000)
                                                 : static_cast<std::uint64_t>(times10000);
  if (times10000 < 0) out += '-';
  AppendNumber(out, magnitude / 10000);
  unsigned fraction = static_cast<unsigned>(magnitude % 10000);
  if (fraction != 0) {
    out += '.';
    for (unsigned unit = 1000; fraction != 0; unit /= 10) {
      out += static_cast<char>('0' + fraction / unit);
      fraction %= unit;
    }
  }
  out += 'c';
}

// What the text of a string consists of: narrow strings are written byte by byte,
// wide strings character by character, printable ASCII in quotes and every other
// character as #n, so that their text is the same in any code page; a #n of 256 or
// more is what makes the text read back wide.
struct TNarrowChars {
  std::string_view S;
  bool Printable(std::size_t i) const { return static_cast<unsigned char>(S[i]) >= ' ' && S[i] != '\''; }
  // A double-byte character is kept whole on one line, and inside the quotes when
  // its second byte may stand there.
  bool Pair(std::size_t i) const {
    return IsLeadByte(static_cast<unsigned char>(S[i])) && i + 1 < S.size() && Printable(i + 1);
  }
  char Byte(std::size_t i) const { return S[i]; }
  unsigned Code(std::size_t i) const { return static_cast<unsigned char>(S[i]); }
};

struct TWideChars {
  std::u16string_view S;
  bool Printable(std::size_t i) const { return S[i] >= u' ' && S[i] != u'\'' && S[i] < 128; }
  bool Pair(std::size_t) const { return false; }
  char Byte(std::size_t i) const { return static_cast<char>(S[i]); }
  unsigned Code(std::size_t i) const { return S[i]; }
};

// A wide string reads back wide only through a #n of 256 or more; one without such
// a character is written as the narrow string of code page 1250 it reads back as.
bool NeedsWide(std::u16string_view s) {
  for (const char16_t c : s)
    if (c >= 256) return true;
  return false;
}

bool StartsOnNewLine(const TValueNode& v) {
  switch (v.Type) {
  case TValueType::vaString: case TValueType::vaLString: return v.Str.size() > StringLine;
  case TValueType::vaWString: return v.WStr.size() > StringLine;
  default: return false;
  }
}

} // namespace

TTextObjectWriter::TTextObjectWriter(TStream& out) : Out(out) {}

void TTextObjectWriter::Indent(int level) { Buffer.append(static_cast<std::size_t>(level) * 2, ' '); }

std::size_t TTextObjectWriter::LineLength() const {
  const std::size_t lineFeed = Buffer.rfind('\n');
  return lineFeed == std::string::npos ? Buffer.size() : Buffer.size() - lineFeed - 1;
}

void TTextObjectWriter::NewLine(int level) {
  Buffer += "\r\n";
  Indent(level);
}

void TTextObjectWriter::BeginObject(const TObjectHeader& header) {
  Indent(Depth);
  Buffer += (header.Flags & ffInherited) ? "inherited " : (header.Flags & ffInline) ? "inline " : "object ";
  if (!header.Name.empty()) {
    Buffer += header.Name;
    Buffer += ": ";
  }
  Buffer += header.ClassName;
  if (header.Position) {
    Buffer += " [";
    AppendNumber(Buffer, *header.Position);
    Buffer += ']';
  }
  Buffer += "\r\n";
  ++Depth;
}

void TTextObjectWriter::Property(const std::string& path, const TValueNode& value) {
  // A value that cannot be written leaves nothing behind, so the caller may go on.
  const std::size_t mark = Buffer.size();
  try {
    Indent(Depth);
    Buffer += path;
    Buffer += StartsOnNewLine(value) ? " =" : " = ";
    WriteValue(value, Depth, false);
    Buffer += "\r\n";
  } catch (...) {
    Buffer.resize(mark);
    throw;
  }
  if (Buffer.size() >= FlushSize) Flush();
}

void TTextObjectWriter::EndObject() {
  --Depth;
  Indent(Depth);
  Buffer += "end\r\n";
  if (Depth == 0) Flush();
}

void TTextObjectWriter::Flush() {
  Out.WriteBuffer(Buffer.data(), static_cast<std::int64_t>(Buffer.size()));
  Buffer.clear();
}

// level: the indent of the line the value begins on; lineStart: whether it begins
// that line.
void TTextObjectWriter::WriteValue(const TValueNode& v, int level, bool lineStart) {
  using enum TValueType;
  switch (v.Type) {
  case vaNull: Buffer += "Null"; break;
  case vaNil: Buffer += "nil"; break;
  case vaTrue: Buffer += "True"; break;
  case vaFalse: Buffer += "False"; break;
  case vaInt8: case vaInt16: case vaInt32: case vaInt64: AppendNumber(Buffer, v.Int); break;
  case vaExtended: case vaSingle: case vaDate: WriteFloat(v); break;
  case vaCurrency: AppendCurrency(Buffer, v.Int); break;
  case vaIdent: Buffer += v.Str; break;
  case vaString: case vaLString: WriteString<char>(v.Str, level, lineStart); break;
  case vaWString:
    if (NeedsWide(v.WStr)) WriteString<char16_t>(v.WStr, level, lineStart);
    else WriteString<char>(WideToAnsi(v.WStr), level, lineStart);
    break;
  case vaBinary: WriteBinary(v.Str, level); break;
  case vaSet:
    Buffer += '[';
    for (std::size_t i = 0; i < v.Set.size(); ++i) {
      if (i > 0) {
        // A long set goes on over further lines, so that every line stays well
        // inside the reader's window.
        const bool wrap = LineLength() + v.Set[i].size() + 3 > SetLine;
        Buffer += ',';
        if (wrap) NewLine(level + 1);
        else Buffer += ' ';
      }
      Buffer += v.Set[i];
    }
    Buffer += ']';
    break;
  case vaList:
    Buffer += '(';
    for (const TValueNode& element : v.List) {
      NewLine(level + 1);
      WriteValue(element, level + 1, true);
    }
    Buffer += ')';
    break;
  case vaCollection: WriteCollection(v, level); break;
  default: throw EStreamError("Invalid property value");
  }
}

// The shortest text that reads back as the same number, with the letter of its type;
// an untyped float always shows a point or an exponent, so it does not read back as
// an integer. Where long double is not the extended type, an extended value beyond
// double precision is written as the nearest double.
void TTextObjectWriter::WriteFloat(const TValueNode& v) {
  if (v.Type == TValueType::vaSingle) {
    const auto f = static_cast<float>(v.Float);
    if (!std::isfinite(f)) throw EStreamError("Invalid floating point value");
    AppendNumber(Buffer, f);
    Buffer += 's';
    return;
  }
  if (v.Type == TValueType::vaExtended && v.Extended != TExtended80{}) {
    // Beyond double precision: as many digits as read back the same extended value.
    std::string text;
    if (ExtendedToText(v.Extended, text)) {
      Buffer += text;
      return;
    }
    if (LongDoubleIsExtended) throw EStreamError("Invalid floating point value");
  }
  if (!std::isfinite(v.Float)) throw EStreamError("Invalid floating point value");
  const std::size_t start = Buffer.size();
  AppendNumber(Buffer, v.Float);
  if (v.Type == TValueType::vaDate) Buffer += 'd';
  else if (Buffer.find_first_of(".e", start) == std::string::npos) Buffer += ".0";
}

// Printable runs in quotes, other characters as #n; a string longer than one line
// starts on a line of its own, and breaks with ` +` after every 64 characters.
template <class TChar> void TTextObjectWriter::WriteString(std::basic_string_view<TChar> text, int level, bool lineStart) {
  if (text.empty()) {
    Buffer += "''";
    return;
  }
  using TChars = std::conditional_t<std::is_same_v<TChar, char>, TNarrowChars, TWideChars>;
  const TChars chars{text};
  const std::size_t n = text.size();
  if (n > StringLine && !lineStart) NewLine(++level);
  std::size_t i = 0, lineBegin = 0;
  while (i < n) {
    const std::size_t used = i - lineBegin;
    if (used >= StringLine || (used == StringLine - 1 && chars.Pair(i))) {
      Buffer += " +";
      NewLine(level);
      lineBegin = i;
    }
    if (chars.Printable(i)) {
      Buffer += '\'';
      do {
        const std::size_t width = chars.Pair(i) ? 2 : 1;
        if (i + width - lineBegin > StringLine) break;
        for (std::size_t end = i + width; i < end; ++i) Buffer += chars.Byte(i);
      } while (i < n && chars.Printable(i));
      Buffer += '\'';
    } else {
      Buffer += '#';
      AppendNumber(Buffer, chars.Code(i));
      ++i;
    }
  }
}

void TTextObjectWriter::WriteCollection(const TValueNode& v, int level) {
  Buffer += '<';
  for (const TCollectionItemValue& item : v.Items) {
    NewLine(level + 1);
    Buffer += "item";
    if (item.Index) {
      Buffer += " [";
      AppendNumber(Buffer, *item.Index);
      Buffer += ']';
    }
    for (const TPropertyValue& p : item.Properties) {
      NewLine(level + 2);
      Buffer += p.Path;
      Buffer += StartsOnNewLine(p.Value) ? " =" : " = ";
      WriteValue(p.Value, level + 2, false);
    }
    NewLine(level + 1);
    Buffer += "end";
  }
  Buffer += '>';
}

void TTextObjectWriter::WriteBinary(const std::string& bytes, int level) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  Buffer += '{';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes.size() >= BinaryLine && i % BinaryLine == 0) NewLine(level + 1);
    const auto b = static_cast<unsigned char>(bytes[i]);
    Buffer += Digits[b >> 4];
    Buffer += Digits[b & 15];
  }
  Buffer += '}';
}

} // namespace run
