/*
 * Writes out the Data of group-file members while every other event passes through to the next
 * sink. BeginObject clears the per-object state, Property holds back a binary Data and notes a
 * string Path, and EndProperties writes the file once all properties of the object are known,
 * before its children arrive. WriteMember turns the Path into checked steps, refuses links along
 * the folders and repeated names, creates the folders and writes the data, unpacked when it is
 * framed. Names and Written last for the whole writer, across all objects.
 */
#include "member_data.h"

#include <string_view>

#include "base/exception.h"
#include "base/file_utils.h"
#include "base/format.h"
#include "base/text.h"
#include "base/tool_io.h"
#include "compress/packed_stream.h"
#include "compress/stream_codec.h"
#include "platform/filesys.h"

namespace runobj {

using namespace run;

namespace {

// The steps of a member's Path, or a failure when it could leave the folder.
std::vector<std::string> Steps(const std::string& path) {
  // Every refusal throws with the whole path in the message, so no step list is ever returned for
  // a refused path.
  const auto refuse = [&](const char* why) {
    throw Exception(Format("member path \"%s\" %s", path, why));
  };
  if (path.empty()) refuse("is empty");
  if (path[0] == '\\' || path[0] == '/') refuse("is absolute");
  std::vector<std::string> steps;
  std::string step;
  // The end of the path counts as one more separator so the last step gets the same checks; "a/b"
  // gives {"a","b"}, while "a/" or "a//b" fail on an empty step.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    const char c = i < path.size() ? path[i] : '\\';
    if (c == '\\' || c == '/') {
      if (step.empty()) refuse("has an empty step");
      if (step == "." || step == "..") refuse("steps out of its folder");
      steps.push_back(step);
      step.clear();
    } else if (c == ':') {
      refuse("names a drive or stream");
    } else if (static_cast<unsigned char>(c) < 32 || std::string_view("<>\"|?*").find(c) != std::string_view::npos) {
      refuse("holds a character that file names cannot hold");
    } else {
      step += c;
    }
  }
  return steps;
}

} // namespace

// State is per object, so a Path or Data seen in one object never carries over to the next.
void TMemberDataWriter::BeginObject(const TObjectHeader& header) {
  HasPath = HasData = false;
  MemberPath.clear();
  Data.clear();
  Next.BeginObject(header);
}

void TMemberDataWriter::Property(const std::string& path, const TValueNode& value) {
  // Data is kept and not passed on, which is what leaves it out of the text.
  if (SameText(path, "Data") && value.Type == TValueType::vaBinary) {
    HasData = true;
    Data = value.Str;
    return;
  }
  // Path is noted for the file name and still passed on to the text.
  if (SameText(path, "Path") && value.Type == TValueType::vaString) {
    HasPath = true;
    MemberPath = value.Str;
  }
  Next.Property(path, value);
}

void TMemberDataWriter::EndProperties() {
  if (HasData) WriteMember();
  Next.EndProperties();
}

void TMemberDataWriter::WriteMember() {
  if (!HasPath) throw Exception("a member with Data has no Path");
  // A Path "source=distribution" names the file by its distribution name.
  const std::size_t equals = MemberPath.find('=');
  // Only the part after the first "=" names the file: "src\x.dat=y.dat" gives the single step
  // "y.dat".
  const std::vector<std::string> steps = Steps(equals == std::string::npos ? MemberPath : MemberPath.substr(equals + 1));
  std::string folder = Dir;
  // Every step but the last is a folder, each checked in turn as the folder path grows.
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    folder += "\\" + steps[i];
    // A link already in the folder could lead anywhere.
    for (const platform::FindData& found : platform::FindEntries(folder))
      if (found.Attributes & platform::faReparsePoint)
        throw Exception(Format("member path \"%s\": %s is a link", MemberPath, folder));
  }
  const std::string target = folder + "\\" + steps.back();
  // The whole Path, source part included, must be unique without regard to case; this runs before
  // any folder is created or byte written.
  if (!Names.insert(UpperCase(MemberPath)).second)
    throw Exception(Format("two members are named \"%s\"", MemberPath));
  CreateDirPath(folder);
  TReadOnlyMemoryStream data(Data.data(), Data.size());
  WriteToolOutput(target, [&](TStream& out) {
    if (IsPacked(data)) DecompressStream(data, out);
    else out.CopyFrom(data, 0);
  });
  ++Written;
}

} // namespace runobj
