// The reader of object text: turns the text of object blocks into object events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/object_value.h"
#include "base/stream.h"

namespace run {

class EParserError : public EReadError { using EReadError::EReadError; };

// Reads from the input's current position to its end, in blocks, holding complete
// lines in a window of 4096 bytes: a longer line is "Line too long".
class TObjectTextParser {
public:
  explicit TObjectTextParser(TStream& input);
  TObjectTextParser(const TObjectTextParser&) = delete;
  TObjectTextParser& operator=(const TObjectTextParser&) = delete;

  // Parses the next object block and pushes it into sink (BeginObject, Property...,
  // EndProperties, children, EndObject). Returns false when only blanks remain. A
  // syntax error raises EParserError; the sink may have received part of the block.
  bool ParseObject(TObjectSink& sink);
  // The input position at which parsing stopped: the start of the token in error,
  // just after the last block's `end`, or the end of the input.
  std::int64_t SourcePos() const { return BufferPos + static_cast<std::int64_t>(TokenStart); }

private:
  enum class TToken { End, Symbol, Identifier, String, Integer, HexInteger, Float };
  static constexpr std::size_t Window = 4096;

  [[noreturn]] void Error(const char* message) const;
  bool Refill();
  bool SkipBlanks();
  void NextToken();

  bool IsSymbol(char c) const { return Token == TToken::Symbol && Buffer[TokenStart] == c; }
  bool IsKeyword(std::string_view lowerCase) const;
  void ExpectSymbol(char c) const;
  void ExpectKeyword(const char* keyword) const;
  std::string_view TokenText() const { return {Buffer + TokenStart, Pos - TokenStart}; }
  std::string_view Identifier() const;
  std::int64_t Integer() const;

  void ParseBlock(TObjectSink& sink, int level);
  void ParseHeader();
  void ParsePath(std::string& path);
  void ParseValue(TValueNode& value, int level);
  void ParseNumber(TValueNode& value) const;
  void ParseString(TValueNode& value);
  void ReadStringToken(TValueNode& value, bool& wide);
  void ParseSet(TValueNode& value);
  void ParseList(TValueNode& value, int level);
  void ParseCollection(TValueNode& value, int level);
  void ParseBinary(TValueNode& value);

  TStream& Input;
  bool InputDone = false;
  std::int64_t BufferPos;         // input position of Buffer[0]
  std::size_t Pos = 0;            // next byte to scan
  std::size_t LineEnd = 0;        // end of the complete lines in the buffer
  std::size_t DataEnd = 0;        // end of the bytes read; a 0 byte follows them
  std::size_t TokenStart = 0;
  TToken Token = TToken::End;
  char FloatType = 0;             // of a float token: 'c', 'd', 's' or 0
  char Buffer[Window + 2];        // one byte more to tell a too long line, and the 0

  TObjectHeader Header;           // reused from block to block
  std::string Path;
  TValueNode Value;
  std::vector<std::size_t> HighEscapes;  // where #128..#255 went into a string being read
};

} // namespace run
