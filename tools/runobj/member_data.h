// `runobj text --data DIR`: the "Data" of each member of a group file written out as
// a file under DIR, named by the member's Path, instead of being shown as text.
#pragma once

#include <set>
#include <string>

#include "base/object_value.h"

namespace runobj {

// Passes every object on to next except the binary property "Data" of an object,
// which it writes to DIR\<the object's Path> (its distribution name, after the
// first "=", when it has one), unpacked when framed. A Path that is
// not a plain relative name (absolute, with a drive, "." or ".." steps, empty steps,
// characters that file names cannot hold), a folder step that is a link, a member with Data but no Path, and
// two members of one name (without regard to case) raise before anything of that
// member is written.
class TMemberDataWriter : public run::TObjectSink {
public:
  TMemberDataWriter(run::TObjectSink& next, std::string dir) : Next(next), Dir(std::move(dir)) {}
  void BeginObject(const run::TObjectHeader& header) override;
  void Property(const std::string& path, const run::TValueNode& value) override;
  void EndProperties() override;
  void EndObject() override { Next.EndObject(); }

  int Written = 0;

private:
  void WriteMember();

  run::TObjectSink& Next;
  const std::string Dir;
  std::string MemberPath;
  bool HasPath = false;
  bool HasData = false;
  std::string Data;
  std::set<std::string> Names;  // upper-cased, of the members written
};

} // namespace runobj
