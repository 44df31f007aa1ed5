// The writer of object text: each block its header line, its properties one level
// deeper as `path = value`, its children, and `end`; two spaces per level, CR LF
// after every line.
#pragma once

#include <string>

#include "base/object_value.h"
#include "base/stream.h"

namespace run {

// The nesting of BeginObject gives the indent. A float that is infinite or not a
// number raises EStreamError("Invalid floating point value"), since the text could
// not be read back; the property is then left out. A wide string without a
// character of 256 or more would read back narrow, so it is written as its code page
// 1250 form. Bytes reach the stream at the latest when a top-level block ends.
class TTextObjectWriter : public TObjectSink {
public:
  explicit TTextObjectWriter(TStream& out);
  void BeginObject(const TObjectHeader& header) override;
  void Property(const std::string& path, const TValueNode& value) override;
  void EndProperties() override {}
  void EndObject() override;

private:
  void Indent(int level);
  void NewLine(int level);
  std::size_t LineLength() const;
  void WriteValue(const TValueNode& value, int level, bool lineStart);
  void WriteFloat(const TValueNode& value);
  template <class TChar> void WriteString(std::basic_string_view<TChar> text, int level, bool lineStart);
  void WriteCollection(const TValueNode& value, int level);
  void WriteBinary(const std::string& bytes, int level);
  void Flush();

  TStream& Out;
  std::string Buffer;
  int Depth = 0;
};

} // namespace run
