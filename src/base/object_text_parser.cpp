#include "base/object_text_parser.h"

#include "base/object_text_tape.h"
#include "base/object_value_ops.h"

namespace run {

bool TObjectTextParser::ParseObject(TObjectSink& sink) { return ParseTopBlock(sink); }

bool TObjectTextParser::ParseObject(TObjectTape& tape) { return ParseTopBlock(tape); }

template <class TSink> bool TObjectTextParser::ParseTopBlock(TSink& sink) {
  Stop.reset();
  Lexer.NextToken();
  if (Lexer.Token() == TToken::End) return false;
  ParseBlock(sink, 1);
  Stop = Lexer.TokenEndPos();
  return true;
}

// On entry the block's first keyword is the current token; on exit its `end` is.
// Once the first child block has begun, only further children and `end` may follow.
template <class TSink> void TObjectTextParser::ParseBlock(TSink& sink, int level) {
  if (level > MaxObjectNesting) Lexer.Error("Invalid property value");
  ParseHeader();
  sink.BeginObject(Header);
  const auto blockStart = [this] {
    return Lexer.IsKeyword(TKeyword::Object) || Lexer.IsKeyword(TKeyword::Inherited) || Lexer.IsKeyword(TKeyword::Inline);
  };
  while (Lexer.Token() == TToken::Identifier && !Lexer.IsKeyword(TKeyword::End) && !blockStart())
    ParseProperty(sink, level);
  sink.EndProperties();
  while (blockStart()) {
    ParseBlock(sink, level + 1);
    Lexer.NextToken();
  }
  Lexer.ExpectKeyword(TKeyword::End);
  sink.EndObject();
}

void TObjectTextParser::ParseProperty(TObjectSink& sink, int level) {
  ParseAssignedPath(Path);
  ParseValue(Value, level);
  sink.Property(Path, Value);
}

// With the value's first token current: an integer, a float, a name, a one-line
// string, a set of names or a list of such strings goes onto the tape as ParseValue
// would read it, and the token after it becomes current. False for other values,
// with nothing read.
[[gnu::always_inline]] inline bool TObjectTextParser::ParsePlainValue(TObjectTape& tape, std::string_view path,
                                                                      int level) {
  switch (Lexer.Token()) {
  case TToken::Integer:
  case TToken::HexInteger:
    tape.PlainProperty(path, TValueType::vaInt64, Lexer.Integer());
    break;
  case TToken::Float:
    ClearValue(Value);
    Lexer.Float(Value);
    if (!tape.PlainProperty(path, Value)) {
      Path.assign(path);
      tape.Property(Path, Value);
    }
    break;
  case TToken::String: {
    std::string_view bytes;
    if (!Lexer.PlainString(bytes)) return false;
    tape.PlainProperty(path, TValueType::vaString, 0, bytes);
    break;
  }
  case TToken::Identifier: {
    std::string_view name;
    if (!Lexer.PlainName(name)) return false;
    const TValueType type = IdentifierType(name);
    if (type == TValueType::vaIdent) tape.PlainProperty(path, type, 0, name);
    else tape.PlainProperty(path, type, 0);
    break;
  }
  case TToken::Symbol:
    if (Lexer.IsSymbol('[') && Lexer.PlainSet(Parts)) {
      tape.PlainParts(path, TValueType::vaSet, Parts);
      break;
    }
    // A list too deep is left to ParseList, which raises the error.
    if (Lexer.IsSymbol('(') && level < MaxObjectNesting && Lexer.PlainStrings(Parts)) {
      tape.PlainParts(path, TValueType::vaList, Parts);
      break;
    }
    return false;
  default: return false;
  }
  Lexer.NextToken();
  return true;
}

// The path and `=` as ParseAssignedPath takes them, and a plain value on the same
// line straight onto the tape; the path is a view of the text until a token after
// it is read from beyond the window's lines.
void TObjectTextParser::ParseProperty(TObjectTape& tape, int level) {
  std::string_view name;
  switch (Lexer.TakeAssignment(name)) {
  case TObjectTextLexer::TAssignment::Value:
    if (ParsePlainValue(tape, name, level)) return;
    Path.assign(name);
    break;
  case TObjectTextLexer::TAssignment::EqualsOnly:
    Path.assign(name);
    Lexer.NextToken();
    break;
  case TObjectTextLexer::TAssignment::NoEquals:
    Path.assign(name);
    ParseRestOfPath(Path);
    break;
  }
  ParseValue(Value, level);
  tape.Property(Path, Value);
}

// `object`, `inherited` or `inline`, then `Class` or `Name: Class`, then `[n]`. Both
// names may be dotted (`Vcl.StdCtrls.TButton`), as some designers write them.
void TObjectTextParser::ParseHeader() {
  Header.Flags = 0;
  Header.Position.reset();
  if (Lexer.IsKeyword(TKeyword::Inherited)) Header.Flags = ffInherited;
  else if (Lexer.IsKeyword(TKeyword::Inline)) Header.Flags = ffInline;
  else Lexer.ExpectKeyword(TKeyword::Object);
  Lexer.NextToken();
  Header.Name.clear();
  ParsePath(Header.ClassName);
  if (Lexer.IsSymbol(':')) {
    Lexer.NextToken();
    Header.Name.swap(Header.ClassName);
    ParsePath(Header.ClassName);
  }
  if (Lexer.IsSymbol('[')) {
    Lexer.NextToken();
    Header.Position = Lexer.Integer();
    Header.Flags |= ffChildPos;
    Lexer.NextToken();
    Lexer.ExpectSymbol(']');
    Lexer.NextToken();
  }
}

// A name, or names joined by dots; leaves the token after it current. The whole path
// is one name of the binary form, so it too holds at most 255 bytes.
void TObjectTextParser::ParsePath(std::string& path) {
  TakeName(path);
  Lexer.NextToken();
  ContinuePath(path);
}

// With the token after a name current: the dotted names that follow.
void TObjectTextParser::ContinuePath(std::string& path) {
  while (Lexer.IsSymbol('.')) {
    Lexer.NextToken();
    path += '.';
    path += Lexer.Identifier();
    if (path.size() > 255) Lexer.Error("Identifier expected");
    Lexer.NextToken();
  }
}

// A property path and the `=` after it; leaves the value's first token current.
void TObjectTextParser::ParseAssignedPath(std::string& path) {
  TakeName(path);
  if (!Lexer.PassSymbol('=')) return ParseRestOfPath(path);
  Lexer.NextToken();
}

// After a name when no `=` directly follows: blanks, a line break or dots with
// blanks around them before the `=`. Leaves the value's first token current.
void TObjectTextParser::ParseRestOfPath(std::string& path) {
  Lexer.NextToken();
  ContinuePath(path);
  Lexer.ExpectSymbol('=');
  Lexer.NextToken();
}

// On entry the value's first token is current; on exit the token after the value.
void TObjectTextParser::ParseValue(TValueNode& value, int level) {
  ClearValue(value);
  switch (Lexer.Token()) {
  case TToken::Integer:
  case TToken::HexInteger:
    value.Type = TValueType::vaInt64;
    value.Int = Lexer.Integer();
    Lexer.NextToken();
    return;
  case TToken::Float:
    Lexer.Float(value);
    Lexer.NextToken();
    return;
  case TToken::String:
    ParseString(value);
    return;
  case TToken::Identifier:
    ParsePath(value.Str);
    value.Type = IdentifierType(value.Str);
    if (value.Type != TValueType::vaIdent) value.Str.clear();
    return;
  case TToken::Symbol:
    if (Lexer.IsSymbol('[')) return ParseSet(value);
    if (Lexer.IsSymbol('(')) return ParseList(value, level);
    if (Lexer.IsSymbol('<')) return ParseCollection(value, level);
    if (Lexer.IsSymbol('{')) {
      Lexer.ReadBinary(value);
      Lexer.NextToken();
      return;
    }
    break;
  case TToken::End:
    break;
  }
  Lexer.Error("Invalid property value");
}

// Strings joined by `+`.
void TObjectTextParser::ParseString(TValueNode& value) {
  for (bool continued = false;; continued = true) {
    Lexer.ReadString(value, continued);
    Lexer.NextToken();
    if (!Lexer.IsSymbol('+')) return Lexer.FinishString(value);
    Lexer.NextToken();
    if (Lexer.Token() != TToken::String) Lexer.Error("String expected");
  }
}

// Members are names or integers, an integer kept as its decimal text.
void TObjectTextParser::ParseSet(TValueNode& value) {
  value.Type = TValueType::vaSet;
  Lexer.NextToken();
  if (!Lexer.IsSymbol(']')) {
    for (;;) {
      if (Lexer.Token() == TToken::Integer || Lexer.Token() == TToken::HexInteger)
        value.Set.push_back(std::to_string(Lexer.Integer()));
      else
        value.Set.emplace_back(Lexer.Identifier());
      if (!Lexer.PassSymbol(',')) {
        Lexer.NextToken();
        if (Lexer.IsSymbol(']')) break;
        Lexer.ExpectSymbol(',');
      }
      Lexer.NextToken();
    }
  }
  Lexer.NextToken();
}

void TObjectTextParser::ParseList(TValueNode& value, int level) {
  if (level >= MaxObjectNesting) Lexer.Error("Invalid property value");
  value.Type = TValueType::vaList;
  Lexer.NextToken();
  while (!Lexer.IsSymbol(')')) {
    const std::int64_t start = Lexer.TokenPos();
    TValueNode& element = value.List.emplace_back();
    ParseValue(element, level + 1);
    // Null cannot stand in a list of the binary form, where its type byte ends the list.
    if (element.Type == TValueType::vaNull) {
      Stop = start;
      Lexer.Error("Invalid property value");
    }
  }
  Lexer.NextToken();
}

// `<`, items of `item`, an optional `[n]`, property assignments and `end`, then `>`.
void TObjectTextParser::ParseCollection(TValueNode& value, int level) {
  if (level >= MaxObjectNesting) Lexer.Error("Invalid property value");
  value.Type = TValueType::vaCollection;
  Lexer.NextToken();
  while (!Lexer.IsSymbol('>')) {
    Lexer.ExpectKeyword(TKeyword::Item);
    Lexer.NextToken();
    TCollectionItemValue& item = value.Items.emplace_back();
    if (Lexer.IsSymbol('[')) {
      Lexer.NextToken();
      item.Index = Lexer.Integer();
      Lexer.NextToken();
      Lexer.ExpectSymbol(']');
      Lexer.NextToken();
    }
    while (Lexer.Token() == TToken::Identifier && !Lexer.IsKeyword(TKeyword::End)) {
      TPropertyValue& property = item.Properties.emplace_back();
      ParseAssignedPath(property.Path);
      ParseValue(property.Value, level + 1);
    }
    Lexer.ExpectKeyword(TKeyword::End);
    Lexer.NextToken();
  }
  Lexer.NextToken();
}

} // namespace run
