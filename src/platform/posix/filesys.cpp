#include "platform/filesys.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/posix/dos_date.h"
#include "platform/posix/error.h"
#include "platform/posix/prefix.h"

namespace run::platform {

namespace {

std::uint32_t AttributesOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return faDirectory;
  return (st.st_mode & 0222) == 0 ? faReadOnly | faArchive : faArchive;
}

// Windows' rules for masks: "*" and "?" match without regard to case; "*.*" matches
// every name, with or without a dot; a mask ending in "." asks for names without one.
bool MatchMask(const char* mask, const char* name) {
  for (;; ++mask, ++name) {
    if (*mask == '*') {
      while (*mask == '*') ++mask;
      if (!*mask) return true;
      for (; *name; ++name)
        if (MatchMask(mask, name)) return true;
      return MatchMask(mask, name);
    }
    if (!*mask) return !*name;
    if (!*name) return *mask == '.' && !mask[1];  // "name." matches "name"
    if (*mask != '?' && AnsiUpper(*mask) != AnsiUpper(*name)) return false;
  }
}

bool Matches(const std::string& mask, const std::string& name) {
  if (mask == "*.*" || mask == "*") return true;
  if (!mask.empty() && mask.back() == '.' && name.find('.') != std::string::npos) return false;
  return MatchMask(mask.c_str(), name.c_str());
}

bool StatPath(const std::string& path, std::string& host, struct stat& st) {
  posix::TMapped mapped;
  if (!posix::MapPath(path, host, mapped)) return false;
  if (!mapped.Exists) return posix::Fail(errFileNotFound);
  // The mapping's lstat stands for stat unless the entry is a link.
  if (mapped.Stat.st_mode != 0 && !S_ISLNK(mapped.Stat.st_mode)) {
    st = mapped.Stat;
    return true;
  }
  return ::stat(host.c_str(), &st) == 0 || posix::FailErrno(errno);
}

} // namespace

std::uint32_t FileGetAttr(const std::string& path) {
  std::string host;
  struct stat st;
  return StatPath(path, host, st) ? AttributesOf(st) : InvalidFileAttributes;
}

std::vector<FindData> FindEntries(const std::string& pattern) {
  std::vector<FindData> found;
  // Adds the entry at host; a dangling link is left out, as Windows never lists one.
  const auto add = [&found](const std::string& name, const std::string& host) {
    struct stat st, link;
    if (::stat(host.c_str(), &st) != 0 || ::lstat(host.c_str(), &link) != 0) return;
    const std::uint32_t reparse = S_ISLNK(link.st_mode) && S_ISDIR(st.st_mode) ? std::uint32_t{faReparsePoint} : 0;
    found.push_back({name, AttributesOf(st) | reparse, S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size),
                     posix::PackDate(st.st_mtime)});
  };
  std::string dir, mask;
  if (!posix::MapParent(pattern, dir, mask)) return found;
  if (!mask.empty() && mask.find_first_of("*?") == std::string::npos && mask.back() != '.') {
    // One name, not a mask: the mapping finds it without listing its folder, which
    // would make asking for every file of a folder quadratic.
    std::string host;
    posix::TMapped mapped;
    if (!posix::MapPath(pattern, host, mapped)) return found;
    if (mapped.Exists) add(Utf8ToAnsi(host.substr(host.find_last_of('/') + 1)), host);
    if (found.empty()) posix::Fail(errFileNotFound);
    return found;
  }
  const std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(dir.c_str()), ::closedir);
  if (!handle) {
    posix::FailErrno(errno);
    return found;
  }
  while (const dirent* entry = ::readdir(handle.get())) {
    const std::string name = Utf8ToAnsi(entry->d_name);
    if (name == "." || name == ".." || !Matches(mask, name)) continue;
    add(name, dir + "/" + entry->d_name);
  }
  if (found.empty()) posix::Fail(errFileNotFound);
  return found;
}

bool DirCreate(const std::string& path) {
  std::string host;
  return posix::MapPath(path, host) && (::mkdir(host.c_str(), 0777) == 0 || posix::FailErrno(errno));
}

bool DirRemove(const std::string& path) {
  std::string host;
  struct stat link, target;
  if (!posix::MapPath(path, host)) return false;
  if (::lstat(host.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && ::stat(host.c_str(), &target) == 0 &&
      S_ISDIR(target.st_mode))
    return ::unlink(host.c_str()) == 0 || posix::FailErrno(errno);
  return ::rmdir(host.c_str()) == 0 || posix::FailErrno(errno);
}

bool FileDelete(const std::string& path) {
  std::string host;
  struct stat st;
  if (!posix::MapPath(path, host)) return false;
  if (::lstat(host.c_str(), &st) != 0) return posix::FailErrno(errno);
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0)) return posix::Fail(errAccessDenied);
  return ::unlink(host.c_str()) == 0 || posix::FailErrno(errno);
}

} // namespace run::platform
