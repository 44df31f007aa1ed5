// The reader of object text: turns the text of object blocks into object events.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/exception.h"
#include "base/object_text_lexer.h"
#include "base/object_value.h"
#include "base/stream.h"

namespace run {

class EParserError : public EReadError { using EReadError::EReadError; };
class TObjectTape;

// Reads from the input's current position to its end, in blocks, holding complete
// lines in a window of 4096 bytes: a longer line is "Line too long".
class TObjectTextParser {
public:
  explicit TObjectTextParser(TStream& input) : Lexer(input) {}

  // Parses the next object block and pushes it into sink (BeginObject, Property...,
  // EndProperties, children, EndObject). Returns false when only blanks remain. A
  // syntax error raises EParserError; the sink may have received part of the block.
  bool ParseObject(TObjectSink& sink);
  // The same onto a tape, which takes the plain values of a text (numbers, names,
  // strings of one line) without a value node between.
  bool ParseObject(TObjectTape& tape);
  // The input position at which parsing stopped: the start of the token in error,
  // just after the last block's `end`, or the end of the input.
  std::int64_t SourcePos() const { return Stop ? *Stop : Lexer.TokenPos(); }

private:
  using TToken = TObjectTextLexer::TToken;
  using TKeyword = TObjectTextLexer::TKeyword;

  template <class TSink> bool ParseTopBlock(TSink& sink);
  template <class TSink> void ParseBlock(TSink& sink, int level);
  void ParseProperty(TObjectSink& sink, int level);
  void ParseProperty(TObjectTape& tape, int level);
  bool ParsePlainValue(TObjectTape& tape, std::string_view path, int level);
  void ParseHeader();
  void ParsePath(std::string& path);
  // The name that is the current token, with the dotted names directly after it.
  void TakeName(std::string& path) {
    Lexer.JoinDottedName();
    path.clear();
    path += Lexer.Identifier();
  }
  void ContinuePath(std::string& path);
  void ParseAssignedPath(std::string& path);
  void ParseRestOfPath(std::string& path);
  void ParseValue(TValueNode& value, int level);
  void ParseString(TValueNode& value);
  void ParseSet(TValueNode& value);
  void ParseList(TValueNode& value, int level);
  void ParseCollection(TValueNode& value, int level);

  TObjectTextLexer Lexer;
  std::optional<std::int64_t> Stop;  // where parsing stopped, when not at the current token
  TObjectHeader Header;              // reused from block to block
  std::string Path;
  TValueNode Value;
  std::vector<std::string_view> Parts;  // of a plain set or list of strings
};

} // namespace run
