/*
 * Reads and writes object texts in two passes. First a parser records every block on a tape
 * without building anything. Then each block is replayed into its own builder, whose finished
 * object is appended to the caller's list. The decimal point is forced to '.' during reading and
 * writing, so numbers in the text do not follow the current format settings. The single-object
 * entry points free whatever was built when reading fails or when the count is not one. They never
 * free the caller's root. The binary form is a signature followed by one object record.
 */
#include "base/config_io.h"

#include <array>
#include <cstring>

#include "base/exception.h"
#include "base/file_utils.h"
#include "base/format.h"
#include "base/format_settings.h"
#include "base/object_binary.h"
#include "base/object_builder.h"
#include "base/object_text_parser.h"
#include "base/object_text_tape.h"
#include "base/object_text_writer.h"
#include "base/object_writer.h"
#include "base/text.h"

namespace run {

namespace {

// Sets the decimal point to '.' for its lifetime.
class TDotDecimalPoint {
public:
  // Saves the global separator and restores it in the destructor, also when an exception unwinds
  // through the scope.
  TDotDecimalPoint() : FSaved(DecimalSeparator) { DecimalSeparator = '.'; }
  ~TDotDecimalPoint() { DecimalSeparator = FSaved; }
  TDotDecimalPoint(const TDotDecimalPoint&) = delete;
  TDotDecimalPoint& operator=(const TDotDecimalPoint&) = delete;

private:
  char FSaved;
};

// The root belongs to the caller and is kept; every other object built is deleted, and the list is
// emptied.
void FreeList(TObjectList& list, TComponent* root) {
  for (TComponent* c : list)
    if (c != root) delete c;
  list.clear();
}

// Builds one object record of a binary stream.
TComponent* BuildBinary(TStream& stream, TComponent* root) {
  TObjectBuilder builder(root);
  ReadBinaryObject(stream, builder);
  return builder.Finish();
}

} // namespace

namespace {

// textBytes, when known, sizes the tape before it is filled.
void ReadConfig(TStream& stream, TObjectList* list, TComponent* root, std::size_t textBytes) {
  // With no list nothing is parsed, and the stream is left where it was.
  if (!list) return;
  TDotDecimalPoint dot;
  // Syntax pass: every block onto the tape, nothing built yet.
  TObjectTape tape;
  // A size of 0 (the stream entry points) reserves nothing beyond the tape's own growth.
  tape.Reserve(textBytes);
  int blocks = 0;
  {
    TObjectTextParser parser(stream);
    try {
      while (parser.ParseObject(tape)) ++blocks;
    } catch (const Exception&) {
      // The parser's own message is dropped; the new one gives how many blocks parsed before the
      // failure and where the parser stopped.
      throw EReadError(Format("StreamReadConfigEx.ObjectTextToBinary: OK Object Num = %d, StreamPosition=%d",
                              blocks, parser.SourcePos()));
    }
  }
  // Build pass.
  for (int i = 0; i < blocks; ++i) {
    // A fresh builder for each parsed block, so each block's object is finished on its own.
    TObjectBuilder builder(root);
    tape.Replay(builder);
    list->push_back(builder.Finish());
  }
}

TComponent* ReadSingle(TStream& stream, TComponent* root, std::size_t textBytes) {
  TObjectList list;
  try {
    ReadConfig(stream, &list, root, textBytes);
  } catch (...) {
    // Frees the partial list before rethrowing, so a failed read leaks nothing it built.
    FreeList(list, root);
    throw;
  }
  // Zero blocks and two or more blocks both fail here, after freeing what was built.
  if (list.size() != 1) {
    FreeList(list, root);
    throw Exception("VMConfig.ReadObject: L.count<>1");
  }
  return list.front();
}

} // namespace

void StreamReadConfigEx(TStream& stream, TObjectList* list, TComponent* root) { ReadConfig(stream, list, root, 0); }

void StreamReadConfig(TStream& stream, TObjectList* list) { StreamReadConfigEx(stream, list, nullptr); }

TComponent* ReadObject(TStream& stream, TComponent* root) { return ReadSingle(stream, root, 0); }

TComponent* StringToObject(const std::string& text, TComponent* root) {
  // An empty text parses nothing and hands back root as it is (nullptr by default).
  if (text.empty()) return root;
  TReadOnlyMemoryStream stream(text.data(), text.size());
  // The text's length sizes the tape before parsing.
  return ReadSingle(stream, root, text.size());
}

void PCharToObjects(const char* text, TObjectList* list) {
  // A null pointer, an empty string or a missing list all return without reading.
  if (!text || !*text || !list) return;
  const std::size_t length = std::strlen(text);
  TReadOnlyMemoryStream stream(text, length);
  ReadConfig(stream, list, nullptr, length);
}

TComponent* PCharToObject(const char* text) {
  TObjectList list;
  try {
    PCharToObjects(text, &list);
  } catch (...) {
    FreeList(list, nullptr);
    throw;
  }
  if (list.size() != 1) {
    FreeList(list, nullptr);
    throw Exception("PCharToObject: Not single component");
  }
  return list.front();
}

void WriteObjects(TStream& stream, const TObjectList& list) {
  TDotDecimalPoint dot;
  TTextObjectWriter writer(stream);
  for (const TComponent* object : list)
    if (object) WriteComponent(writer, *object);
}

// The list type holds non-const pointers, hence the cast; writing only reads the object.
void WriteObject(TStream& stream, const TComponent* object) { WriteObjects(stream, {const_cast<TComponent*>(object)}); }

std::string ObjectToString(const TComponent* object) {
  if (!object) return {};
  TMemoryStream stream;
  WriteObject(stream, object);
  // Takes the written bytes out of the stream rather than copying them.
  return std::move(stream.Bytes());
}

TComponent* CopyObject(const TComponent* object) {
  if (!object) return nullptr;
  // Writes the object as text and reads it back with no root, so the copy is a new object.
  return StringToObject(ObjectToString(object));
}

void WriteBinaryObject(TStream& stream, const TComponent& object) {
  // The signature goes first; ReadBinaryObjectInto checks it before building the record.
  WriteBinarySignature(stream);
  TBinaryObjectWriter writer(stream);
  WriteComponent(writer, object);
}

TComponent* ReadBinaryObjectInto(TStream& stream, TComponent* root) {
  ReadBinarySignature(stream);
  return BuildBinary(stream, root);
}

std::string ClassMismatchText(const TComponent& object, const std::string& expected) {
  // An object of class TPanel named Main is reported as TPanel "Main"; an unnamed one by its class
  // alone.
  const std::string what =
      object.Name().empty() ? object.ClassName() : Format("%s \"%s\"", object.ClassName(), object.Name());
  return Format("Invalid class typecast (%s is not a %s)", what, expected);
}

void RaiseReadingFile(const std::string& path, const Exception& error) {
  throw EReadError(Format("Cannot read file \"%s\": %s", path, error.Message));
}

int ExtToFormat(const std::string& fileName) {
  static const std::array<const char*, 21> Extensions = {
      "",    "Avi", "Wav", "Asf", "Dfx", "Dfr", "Msc", "Nsc", "Wa_", "As_", "dfm",
      "otx", "oty", "rtf", "doc", "eps", "tif", "bmp", "jpg", "qxm", "qxd"};
  const std::string ext = ExtractFileExt(fileName);
  // The code is the table position; an empty extension matches entry 0, and SameText ignores case,
  // so ".WAV" gives 2.
  for (std::size_t code = 0; code < Extensions.size(); ++code) {
    const std::string candidate = code == 0 ? std::string() : std::string(".") + Extensions[code];
    if (SameText(ext, candidate)) return static_cast<int>(code);
  }
  throw Exception(Format("ExtToFormat: Unknown Format (\"%s\")", ext));
}

} // namespace run
