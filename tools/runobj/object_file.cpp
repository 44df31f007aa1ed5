/*
 * Reads any object file as sink events and writes it back as text or binary. TObjectFile unpacks
 * framed data into memory on construction and checks for the "TPF0" signature, after which Read
 * can be called again, each time from the start. Read always puts a TObjectCounter in front of the
 * sink, which counts blocks and objects and tracks the dotted name of the current object and
 * property, so a failure from the reader or the sink can say where it happened. WriteText and
 * WriteBinary put their writers behind Read.
 */
#include "object_file.h"

#include <cstring>

#include "base/exception.h"
#include "base/format.h"
#include "base/object_binary.h"
#include "base/object_text_parser.h"
#include "base/object_text_writer.h"
#include "base/tool_io.h"
#include "compress/packed_stream.h"
#include "compress/stream_codec.h"
#include "member_data.h"
#include "text_form_check.h"

namespace runobj {

using namespace run;

// Only an object begun while none is open is a top-level block.
void TObjectCounter::BeginObject(const TObjectHeader& header) {
  if (Names.empty()) ++Blocks;
  ++Objects;
  Names.push_back(header.Name.empty() ? header.ClassName : header.Name);
  if (Next) Next->BeginObject(header);
}

// The property name is held only while it is passed on, so Where names it just for failures raised
// inside the sink's Property.
void TObjectCounter::Property(const std::string& path, const TValueNode& value) {
  PropertyPath = path;
  if (Next) Next->Property(path, value);
  PropertyPath.clear();
}

void TObjectCounter::EndProperties() {
  if (Next) Next->EndProperties();
}

void TObjectCounter::EndObject() {
  if (Next) Next->EndObject();
  Names.pop_back();
}

// Names "Form1" and "Panel1" with property "Caption" give "Form1.Panel1.Caption".
std::string TObjectCounter::Where() const {
  std::string where;
  for (const std::string& name : Names) where += (where.empty() ? "" : ".") + name;
  if (!PropertyPath.empty()) where += "." + PropertyPath;
  return where;
}

TObjectFile::TObjectFile(const std::string& path) : Path(path), Stream(OpenToolInput(path, true)) { Open(); }

TObjectFile::TObjectFile(std::string name, std::unique_ptr<TStream> stream)
    : Path(std::move(name)), Stream(std::move(stream)) {
  Open();
}

// The framed stream is unpacked whole into memory, which then stands in for the file; fewer than
// four bytes, or any other start, reads as object text.
void TObjectFile::Open() {
  if (IsPacked(*Stream)) {
    auto plain = std::make_unique<TMemoryStream>();
    try {
      DecompressStream(*Stream, *plain);
    } catch (const EPKWareError& e) {
      // The size of the memory stream tells how many bytes came out before the damage.
      Fail(Format("framed data, after %d unpacked bytes", static_cast<long long>(plain->Size())), e.Message);
    }
    plain->SetPosition(0);
    Stream = std::move(plain);
    IsFramed = true;
  }
  char signature[4] = {};
  IsBinary = Stream->Read(signature, 4) == 4 && std::memcmp(signature, "TPF0", 4) == 0;
  Stream->SetPosition(0);
}

std::string TObjectFile::Form() const {
  return std::string(IsFramed ? "framed " : "") + (IsBinary ? "binary object form" : "object text");
}

void TObjectFile::Fail(const std::string& where, const std::string& message) const {
  throw Exception(Format("%s: %s: %s", Path == "-" ? std::string("standard input") : Path, where, message));
}

// Lines are counted by LF, as the reader counts them; columns in bytes from 1.
std::string TObjectFile::LineAndColumn(std::int64_t position) {
  Stream->SetPosition(0);
  std::int64_t line = 1, lineStart = 0, done = 0;
  char buffer[1 << 14];
  while (done < position) {
    const auto want = static_cast<std::int32_t>(std::min<std::int64_t>(sizeof buffer, position - done));
    const std::int32_t n = Stream->Read(buffer, want);
    if (n <= 0) break;
    for (std::int32_t i = 0; i < n; ++i)
      if (buffer[i] == '\n') {
        ++line;
        lineStart = done + i + 1;
      }
    done += n;
  }
  return Format("line %d, column %d", static_cast<long long>(line), static_cast<long long>(position - lineStart + 1));
}

// Each Read starts from the beginning; binary data is the signature then objects until the end of
// the stream.
TObjectCounter TObjectFile::Read(TObjectSink& sink) {
  TObjectCounter counter(&sink);
  const char* const unpacked = IsFramed ? " of the unpacked data" : "";
  Stream->SetPosition(0);
  if (IsBinary) {
    try {
      ReadBinarySignature(*Stream);
      while (Stream->Position() < Stream->Size()) ReadBinaryObject(*Stream, counter);
    } catch (const EBinaryReadError& e) {
      // Offsets count in the unpacked data when the file was framed, which the message then says.
      Fail(Format("offset %d%s", static_cast<long long>(e.Offset), std::string(unpacked)), e.Message);
    } catch (const Exception& e) {  // a value the sink cannot take
      Fail(counter.Where(), e.Message);
    }
    return counter;
  }
  TObjectTextParser parser(*Stream);
  try {
    while (parser.ParseObject(counter)) {}
  } catch (const EParserError& e) {
    Fail(LineAndColumn(parser.SourcePos()) + unpacked, e.Message);
  } catch (const Exception& e) {
    Fail(counter.Where(), e.Message);
  }
  return counter;
}

// The form check sees every event first, so a refusal is raised before the writer or member writer
// gets the event.
int WriteText(TObjectFile& file, TStream& out, const std::string* dataDir) {
  TTextObjectWriter writer(out);
  if (!dataDir) {
    TTextFormCheck check(writer);
    file.Read(check);
    return 0;
  }
  TMemberDataWriter members(writer, *dataDir);
  TTextFormCheck check(members);
  file.Read(check);
  return members.Written;
}

void WriteBinary(TObjectFile& file, TStream& out) {
  WriteBinarySignature(out);
  TBinaryObjectWriter writer(out);
  file.Read(writer);
}

} // namespace runobj
