// The binary object form: the signature "TPF0", then object records (class name,
// object name, properties as path and typed value, a zero byte, the child records,
// a zero byte). Integers are little-endian.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/exception.h"

#include "base/object_value.h"
#include "base/stream.h"

namespace run {

// A binary object form that cannot be read; Offset is the stream position where the
// record, name or value in error begins.
class EBinaryReadError : public EReadError {
public:
  EBinaryReadError(std::string message, std::int64_t offset) : EReadError(std::move(message)), Offset(offset) {}
  std::int64_t Offset;
};

void WriteBinarySignature(TStream& out);
// Anything but "TPF0": EReadError("Invalid stream format").
void ReadBinarySignature(TStream& in);

// Reads one object record with its children from in's current position and pushes
// it into sink, each property as soon as its value has been read. Every failure of
// the data is an EBinaryReadError: "Stream read error" for data that ends early or declares more bytes
// than remain, "Invalid property value" for an unknown value type, "Invalid stream
// format" for a malformed record or nesting deeper than MaxObjectNesting. On success
// the stream stands just after the record.
void ReadBinaryObject(TStream& in, TObjectSink& sink);

// Writes the records of the blocks it receives (no signature). Integers take the
// smallest type that holds them, strings of 256 bytes or more the long string type.
// Names (class, object, property path, identifier, set member) that do not fit a
// short string raise EStreamError. Bytes reach the stream at the latest when a
// top-level block ends.
class TBinaryObjectWriter : public TObjectSink {
public:
  explicit TBinaryObjectWriter(TStream& out);
  void BeginObject(const TObjectHeader& header) override;
  void Property(const std::string& path, const TValueNode& value) override;
  void EndProperties() override;
  void EndObject() override;

private:
  void FlushIfFull();
  void Flush();

  TStream& Out;
  std::string Buffer;
  int Depth = 0;
};

// A property whose value in the binary form is not one typed value but fields the
// class writes for itself (a defined property with raw bytes among its values).
// The scanner reads exactly the property's bytes through next and returns them;
// the reader hands them to the sink as a vaBinary value. Classes register their
// scanners by property name (case ignored) when they are registered.
using TRawPropertyScanner = std::string (*)(const std::function<std::uint8_t()>& next);
void RegisterRawProperty(const std::string& name, TRawPropertyScanner scanner);
// The scanner for the last name of a property path, or nullptr.
TRawPropertyScanner FindRawProperty(std::string_view path);

void WriteBinaryValue(TStream& out, const TValueNode& value);
// Appends a property (its path, then its value) as TBinaryObjectWriter writes it,
// with its errors; a failure leaves out as it was.
void AppendBinaryProperty(std::string& out, const std::string& path, const TValueNode& value);
// One value as ReadBinaryObject reads a property's value, with its errors.
TValueNode ReadBinaryValue(TStream& in);

} // namespace run
