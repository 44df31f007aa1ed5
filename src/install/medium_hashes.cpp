/*
 * Builds and reads SHA-256 checksum lists for an install medium and checks files against them
 * while they are read. MediumHashList hashes every file below an image directory into sorted
 * "digest  name" lines. ParseMediumHashes turns such a list back into a map from normalized key to
 * digest. THashCheckStream wraps a source stream, hashes its bytes in order and compares the
 * digest once the last byte is read. MediumHashKey lower-cases, turns backslashes into slashes and
 * resolves dot steps, so a list name and a reached path meet on one key.
 */
#include "install/medium_hashes.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/exception.h"
#include "base/format.h"
#include "base/text.h"
#include "platform/filesys.h"

namespace run {

namespace {
std::string FileDigest(const std::string &path) {
  TFileStream file(path, platform::fmOpenRead | platform::fmShareDenyNone);
  platform::Sha256 hash;
  std::vector<char> buffer(1 << 16);
  // Reads in 64 KiB chunks until Read returns zero.
  while (const std::int32_t got = file.Read(buffer.data(), static_cast<std::int32_t>(buffer.size())))
    hash.Update(buffer.data(), static_cast<std::size_t>(got));
  return hash.HexDigest();
}

void ListFiles(const std::string &dir, const std::string &prefix, std::vector<std::string> &names) {
  for (const platform::FindData &entry : platform::FindEntries(dir + "*.*")) {
    // Reparse points are neither followed nor listed.
    if ((entry.Attributes & platform::faReparsePoint) != 0) continue;
    if ((entry.Attributes & platform::faDirectory) != 0)
      ListFiles(dir + entry.Name + "\\", prefix + entry.Name + "/", names);
    else
      names.push_back(prefix + entry.Name);
  }
}

bool IsDigest(const std::string &text) {
  // Exactly 64 hex digits, in either case.
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}
} // namespace

namespace {
std::vector<std::string> Components(const std::string &dir) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < dir.size()) {
    std::size_t end = dir.find_first_of("\\/", start);
    if (end == std::string::npos) end = dir.size();
    // Empty parts from doubled or trailing separators are dropped: "C:\a\\b\" gives C:, a and b.
    if (end > start) parts.push_back(dir.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The way from directory from to directory to, as "../x/" ("" for the same one).
std::string RelativeDir(const std::string &from, const std::string &to) {
  // From "D:\img\lists\" to "D:\img\cd1\", two parts are shared, giving "../cd1/".
  const std::vector<std::string> a = Components(from), b = Components(to);
  std::size_t common = 0;
  while (common < a.size() && common < b.size() && SameText(a[common], b[common]))
    ++common;
  std::string way;
  for (std::size_t i = common; i < a.size(); ++i)
    way += "../";
  for (std::size_t i = common; i < b.size(); ++i)
    way += b[i] + "/";
  return way;
}
} // namespace

std::string MediumHashList(const std::string &imageDir, const std::string &listDir) {
  std::vector<std::string> names;
  ListFiles(imageDir, "", names);
  // Sorting keeps the list identical for the same files, whatever the directory order.
  std::sort(names.begin(), names.end());
  const std::string way = RelativeDir(listDir, imageDir);
  std::string list;
  for (const std::string &name : names) {
    // Lists of other CDs in the same image change when those CDs are rebuilt.
    if (SameText(name.substr(name.find_last_of('/') + 1), MediumHashFileName)) continue;
    std::string path = imageDir + name;
    std::replace(path.begin(), path.end(), '/', '\\');
    // Two spaces mark text mode, and the name is relative to the list's own directory.
    list += FileDigest(path) + "  " + way + name + "\n";
  }
  return list;
}

std::string MediumHashKey(const std::string &path) {
  std::string lower = LowerCase(path);
  std::replace(lower.begin(), lower.end(), '\\', '/');
  // "dir/../" steps are taken, so a name reached by another way finds its entry.
  std::vector<std::string> parts;
  std::size_t start = 0;
  const std::size_t scheme = lower.find("://");
  std::string key = scheme == std::string::npos ? std::string() : lower.substr(0, scheme + 3);
  if (scheme != std::string::npos) start = scheme + 3;
  // The <= bound takes the part after the last slash, even when it is empty.
  while (start <= lower.size()) {
    std::size_t end = lower.find('/', start);
    if (end == std::string::npos) end = lower.size();
    const std::string part = lower.substr(start, end - start);
    // Leading ".." steps stay, since there is nothing to pop: "C:\A\b\..\C.txt" gives
    // "c:/a/c.txt".
    if (part == ".." && !parts.empty() && parts.back() != "..")
      parts.pop_back();
    else if (part != ".")
      parts.push_back(part);
    start = end + 1;
  }
  for (std::size_t i = 0; i < parts.size(); ++i)
    key += (i ? "/" : "") + parts[i];
  return key;
}

TMediumHashes ParseMediumHashes(const std::string &text, const std::string &listPath, const std::string &baseDir) {
  TMediumHashes hashes;
  std::size_t start = 0;
  // number counts every line, empty ones included, so the error names the real line.
  for (int number = 1; start < text.size(); ++number) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // "<digest>  <name>" for text mode, "<digest> *<name>" for binary mode.
    const bool valid = line.size() > 66 && IsDigest(line.substr(0, 64)) && line[64] == ' ' &&
                       (line[65] == ' ' || line[65] == '*');
    if (!valid) throw Exception(Format("The checksum list \"%s\" is damaged at line %d", listPath, number));
    // The key is built from baseDir plus the name, so "../cd1/x" resolves; a repeated name keeps
    // its last digest.
    hashes[MediumHashKey(baseDir + line.substr(66))] = LowerCase(line.substr(0, 64));
  }
  return hashes;
}

THashCheckStream::THashCheckStream(std::unique_ptr<TStream> source, std::string name, std::string expected)
    : Source(std::move(source)), Name(std::move(name)), Expected(std::move(expected)), Total(Source->Size()) {}

std::int32_t THashCheckStream::Read(void *buffer, std::int32_t count) {
  const std::int64_t at = Source->Position();
  const std::int32_t got = Source->Read(buffer, count);
  // Bytes read again after a step back are hashed once; a jump ahead leaves the
  // digest incomplete, which the check then reports as a mismatch.
  if (got > 0 && at <= Hashed && at + got > Hashed) {
    const std::int64_t skip = Hashed - at;
    Hash.Update(static_cast<const char *>(buffer) + skip, static_cast<std::size_t>(got - skip));
    Hashed = at + got;
  }
  // The check fires once, on the first read that reaches the end; a negative read result counts as
  // zero bytes.
  if (!Checked && at + std::max(got, 0) >= Total) {
    Checked = true;
    // A skipped range leaves Hashed short of Total and fails even when the digest would match.
    if (Hashed != Total || Hash.HexDigest() != Expected)
      throw EMediumChecksum(Format("The medium file \"%s\" differs from its checksum; it was not installed", Name));
  }
  return got;
}

} // namespace run
