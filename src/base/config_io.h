// Reading and writing configuration object files: the entry points the rest of the
// system uses for run configurations, book cards and the other object texts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/component.h"
#include "base/exception.h"
#include "base/format_settings.h"
#include "base/stream.h"

namespace run {

// Objects read from a configuration. Objects appended without an owner belong to the
// list's user, who frees them.
using TObjectList = std::vector<TComponent*>;

// Reads every object block from the stream's position to its end and appends each
// built object to list. First every block is parsed; one that fails to parse builds
// nothing and raises "StreamReadConfigEx.ObjectTextToBinary: OK Object Num = %d,
// StreamPosition=%d". With root, every block fills root. Objects of a block that
// fails to build are freed; earlier blocks' objects stay in list.
void StreamReadConfigEx(TStream& stream, TObjectList* list, TComponent* root = nullptr);
void StreamReadConfig(TStream& stream, TObjectList* list);
// The single object read ("VMConfig.ReadObject: L.count<>1" otherwise).
TComponent* ReadObject(TStream& stream, TComponent* root = nullptr);
// The single object of text; an empty text returns root unchanged.
TComponent* StringToObject(const std::string& text, TComponent* root = nullptr);
// Appends the objects of a zero-terminated text; no text or no list: nothing.
void PCharToObjects(const char* text, TObjectList* list);
// Exactly one object, else "PCharToObject: Not single component".
TComponent* PCharToObject(const char* text);

// Appends the object text of each object (absent entries are skipped).
void WriteObjects(TStream& stream, const TObjectList& list);
void WriteObject(TStream& stream, const TComponent* object);
std::string ObjectToString(const TComponent* object);
// A deep copy through the object text; no object: none.
TComponent* CopyObject(const TComponent* object);

// The binary object form ("TPF0" and one object record).
void WriteBinaryObject(TStream& stream, const TComponent& object);
TComponent* ReadBinaryObjectInto(TStream& stream, TComponent* root = nullptr);

// The format code of a file name's extension (0 for none): "ExtToFormat: Unknown
// Format ("%s")" for an extension outside the table.
int ExtToFormat(const std::string& fileName);

// "Invalid class typecast (%s is not a %s)": the object (its class, and its name
// when it has one) was read where a class named expected was wanted.
std::string ClassMismatchText(const TComponent& object, const std::string& expected);

// Owning forms for callers that want the object's class: another class raises
// ClassMismatchText.
template <class T> std::unique_ptr<T> ReadObjectAs(TStream& stream) {
  std::unique_ptr<TComponent> object(ReadObject(stream));
  T* typed = dynamic_cast<T*>(object.get());
  if (!typed) throw Exception(ClassMismatchText(*object, T::StaticClass().Name));
  object.release();
  return std::unique_ptr<T>(typed);
}

// Raises EReadError "Cannot read file "%s": %s" with the path and the reader's text.
[[noreturn]] void RaiseReadingFile(const std::string& path, const Exception& error);

// Reads a file's content through read; a failure of the reader names the file, so
// that a person can find a damaged one. The user's cancel passes unchanged.
template <class F> auto ReadingFile(const std::string& path, F&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& error) {
    RaiseReadingFile(path, error);
  }
}

} // namespace run
