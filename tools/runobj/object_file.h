// Any object file as object events: object text or the binary object form, each
// plain or framed. Failures name the file and where in it the reader stopped.
#pragma once

#include <memory>
#include <string>

#include "base/object_value.h"
#include "base/stream.h"

namespace runobj {

// A sink that passes what it receives on, counts the objects and knows the dotted
// name of the object being read, for messages.
class TObjectCounter : public run::TObjectSink {
public:
  explicit TObjectCounter(run::TObjectSink* next = nullptr) : Next(next) {}
  void BeginObject(const run::TObjectHeader& header) override;
  void Property(const std::string& path, const run::TValueNode& value) override;
  void EndProperties() override;
  void EndObject() override;

  int Blocks = 0;   // top-level objects
  int Objects = 0;  // all objects
  // "Form1.Panel1" (an unnamed object by its class), and ".Caption" while the
  // property Caption is being passed on.
  std::string Where() const;

private:
  run::TObjectSink* Next;
  std::vector<std::string> Names;
  std::string PropertyPath;
};

class TObjectFile {
public:
  // path "-" reads standard input. A framed file is unpacked here; damaged framing
  // raises naming how many bytes unpacked before it.
  explicit TObjectFile(const std::string& path);
  // The data of a seekable stream, from its start; name stands for it in messages.
  TObjectFile(std::string name, std::unique_ptr<run::TStream> stream);

  bool Binary() const { return IsBinary; }
  bool Framed() const { return IsFramed; }
  // "object text", "framed binary object form", ...
  std::string Form() const;

  // Pushes every object block into sink (the binary form: every record after the
  // signature); returns the counts. A failure raises run::Exception with the file
  // name, the line and column (text) or offset (binary form) and the reader's message.
  TObjectCounter Read(run::TObjectSink& sink);

  const std::string Path;

private:
  void Open();
  [[noreturn]] void Fail(const std::string& where, const std::string& message) const;
  std::string LineAndColumn(std::int64_t position);

  std::unique_ptr<run::TStream> Stream;  // the plain data, at its start
  bool IsBinary = false;
  bool IsFramed = false;
};

// The object text of every object of file, refusing what would not read back the
// same; with dataDir, the Data of group members goes to files below it (see
// TMemberDataWriter). Returns the number of members written.
int WriteText(TObjectFile& file, run::TStream& out, const std::string* dataDir = nullptr);
// The binary object form: the signature, then the record of every object.
void WriteBinary(TObjectFile& file, run::TStream& out);

} // namespace runobj
