/*
 * Wraps platform file calls and the stream class into the installer's file helpers. The
 * stream-based helpers replace any stream Exception with their own message naming the path, while
 * the handle-based date helpers report failure by -1 or by doing nothing. DeleteDirContents and
 * DeleteDirTree recurse through each other, and only DeleteDirTree raises EInOutError, with its
 * text from InOutText.
 */
#include "base/file_utils.h"

#include "base/exception.h"
#include "base/format.h"
#include "base/stream.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/filesys.h"

namespace run {

namespace {

// The runtime's text for a failed file-system call.
std::string InOutText(unsigned code) {
  // Four codes have fixed texts; any other code becomes its number, e.g. "I/O error 1234".
  switch (code) {
    case platform::errFileNotFound: return "File not found";
    case platform::errPathNotFound: return "Invalid filename";
    case platform::errAccessDenied: return "File access denied";
    case platform::errDiskFull: return "Disk full";
    default: return Format("I/O error %d", code);
  }
}

std::string WithoutTrailingBackslash(std::string path) {
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

// The file name part: everything after the last "\" or ":".
std::string FileNamePart(const std::string& path) {
  // Example: "C:\dir\a.txt" and "C:a.txt" both give "a.txt"; a path ending in "\" gives "".
  const std::size_t cut = path.find_last_of("\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace

std::string FileToString(const std::string& path) {
  try {
    TFileStream file(path, platform::fmOpenRead | platform::fmShareDenyWrite);
    std::string text(static_cast<std::size_t>(file.Size()), '\0');
    file.ReadBuffer(text.data(), static_cast<std::int64_t>(text.size()));
    return text;
  } catch (const Exception&) {
    // The caught message is dropped, so callers see only this text with the path.
    throw Exception(Format("FileToString: Cannot read string from file \"%s\"", path));
  }
}

void StringToFile(const std::string& text, const std::string& path) {
  try {
    TFileStream file(path, fmCreate);
    file.WriteString(text);
  } catch (const Exception&) {
    throw Exception(Format("StringToFile: Cannot write string to file \"%s\"", path));
  }
}

// Both streams are locals, so both close on return, also when CopyFrom raises.
std::int64_t CopyFileByStream(const std::string& source, const std::string& destination) {
  TFileStream input(source, platform::fmOpenRead | platform::fmShareDenyNone);
  TFileStream output(destination, fmCreate);
  return output.CopyFrom(input, 0);
}

std::int64_t GetFileSizeByName(const std::string& path) {
  const auto entries = platform::FindEntries(path);
  return entries.empty() ? -1 : entries.front().Size;
}

std::int32_t GetFileAge(const std::string& path) {
  // Full sharing lets a file that is open elsewhere still be dated; the handle is closed before
  // returning.
  const platform::FileHandle file = platform::FileOpen(path, platform::fmOpenRead | platform::fmShareDenyNone);
  if (file == platform::InvalidFileHandle) return -1;
  const std::int32_t age = platform::FileGetDate(file);
  platform::FileClose(file);
  return age;
}

void SetFileAge(const std::string& path, std::int32_t age) {
  const platform::FileHandle file = platform::FileOpen(path, platform::fmOpenWrite | platform::fmShareDenyNone);
  if (file == platform::InvalidFileHandle) return;
  platform::FileSetDate(file, age);
  platform::FileClose(file);
}

void CheckFileExists(const std::string& context, const std::string& path) {
  const std::uint32_t attributes = platform::FileGetAttr(path);
  // A directory of that name counts as missing, as do attributes that cannot be read.
  if (attributes == platform::InvalidFileAttributes || (attributes & platform::faDirectory) != 0)
    throw Exception(Format("%s: File \"%s\" does not exist!", context, path));
}

bool DirExists(const std::string& path) {
  const std::uint32_t attributes = platform::FileGetAttr(path);
  return attributes != platform::InvalidFileAttributes && (attributes & platform::faDirectory) != 0;
}

void CreateDirPath(const std::string& path) {
  if (path.empty()) throw Exception("Unable to create directory");
  const std::string dir = WithoutTrailingBackslash(path);
  // Recursion stops at a drive such as "C:" (two characters or fewer) or at an existing directory.
  // Example "C:\a\b\": trimmed to "C:\a\b", its parent "C:\a\" recurses as "C:\a", whose parent
  // "C:\" trims to "C:" and stops; then "C:\a" and "C:\a\b" are created, parents first.
  if (dir.size() <= 2 || DirExists(dir)) return;
  const std::size_t cut = dir.rfind('\\');
  // A name without a parent ("abc") is created where it is.
  if (cut != std::string::npos) CreateDirPath(dir.substr(0, cut + 1));
  platform::DirCreate(dir);
}

void DeleteDirContents(const std::string& dir) {
  // dir must end with "\" since entry names are appended directly, and subdirectories are passed
  // on with one added; the link test comes first so an entry with both the link and directory bits
  // is removed, not recursed into.
  for (const platform::FindData& entry : platform::FindEntries(dir + "*.*")) {
    // A link to a directory is removed as it is; its target is not ours to empty.
    if ((entry.Attributes & platform::faReparsePoint) != 0) platform::DirRemove(dir + entry.Name);
    else if ((entry.Attributes & platform::faDirectory) != 0) DeleteDirTree(dir + entry.Name + "\\");
    else platform::FileDelete(dir + entry.Name);
  }
}

void DeleteDirTree(const std::string& dir) {
  DeleteDirContents(dir);
  // A directory that is already gone is not an error; DirRemove gets the path without its trailing
  // "\".
  if (DirExists(dir) && !platform::DirRemove(WithoutTrailingBackslash(dir)))
    throw EInOutError(InOutText(platform::LastError()), platform::LastError());
}

std::string RemoveFileExt(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string GetFileBaseName(const std::string& path) {
  const std::string name = FileNamePart(WithoutTrailingBackslash(path));
  // Cut at the first dot: "C:\x\a.tar.gz" gives "a", "C:\x\data\" gives "data"; a name without a
  // dot is kept whole.
  return name.substr(0, name.find('.'));
}

std::string ExtractFileExt(const std::string& path) {
  const std::string name = FileNamePart(path);
  const std::size_t dot = name.rfind('.');
  // "a.tar.gz" gives ".gz"; "C:\v1.2\readme" gives "" because only the file name is searched.
  return dot == std::string::npos ? "" : name.substr(dot);
}

std::string GetFileExtNoDot(const std::string& path) {
  const std::string ext = ExtractFileExt(path);
  return ext.empty() ? ext : ext.substr(1);
}

} // namespace run
