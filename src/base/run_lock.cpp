/*
 * Lets one run at a time bring the installation up to date through a lock file, which also serves
 * as the holder's list of temporary names and web locations. The constructor opens or creates the
 * file and tries the lock once, and Wait retries every 100 ms. When a run takes the lock, it first
 * clears out what the previous holder noted, then points NotesHandle at the file so NoteTemporary
 * appends to it. The destructor empties the list when this run holds the lock. TemporaryName and
 * IsTemporaryName share one name form: path + TemporaryMark + eight hex digits.
 */
#include "base/run_lock.h"

#include <cctype>
#include <chrono>
#include <random>
#include <thread>

#include "base/file_utils.h"
#include "base/format.h"
#include "platform/error.h"
#include "platform/filesys.h"
#include "platform/url.h"

namespace run {

namespace {

// Eight because "%.8x" on a 32-bit random value gives exactly eight digits, and IsTemporaryName
// checks for this count.
constexpr std::size_t SuffixDigits = 8;

// The lock this process holds, where NoteTemporary writes.
platform::FileHandle NotesHandle = platform::InvalidFileHandle;

// Keeps the trailing backslash, so "C:\Oru\run.lock" gives "C:\Oru\". With no backslash, npos + 1
// wraps to 0 and the result is empty.
std::string DirectoryOf(const std::string &path) { return path.substr(0, path.find_last_of('\\') + 1); }

bool IsUrl(const std::string &line) { return line.find("://") != std::string::npos; }

platform::FileHandle OpenOrCreate(const std::string &path) {
  // Opening is tried first. Creation is exclusive, so if another run creates the file in between
  // (errAlreadyExists), the next round opens it instead. Any other creation failure returns at
  // once.
  for (int attempt = 0; attempt < 3; ++attempt) {
    platform::FileHandle handle = platform::FileOpen(path, platform::fmOpenReadWrite | platform::fmShareDenyNone);
    if (handle != platform::InvalidFileHandle) return handle;
    handle = platform::FileCreateNew(path);
    if (handle != platform::InvalidFileHandle || platform::LastError() != platform::errAlreadyExists) return handle;
  }
  return platform::InvalidFileHandle;
}

// Removes what a killed run noted and was still there, then forgets the notes.
// Only names made by TemporaryName are removed, whatever else the file holds.
void RemoveNoted(platform::FileHandle handle) {
  std::string notes;
  char buffer[4096];
  platform::FileSeek(handle, 0, platform::SeekOrigin::Beginning);
  for (std::int32_t n; (n = platform::FileRead(handle, buffer, sizeof buffer)) > 0;)
    notes.append(buffer, n);
  std::size_t start = 0;
  while (start < notes.size()) {
    std::size_t end = notes.find('\n', start);
    if (end == std::string::npos) end = notes.size();
    std::string line = notes.substr(start, end - start);
    // NoteTemporary ends each line with "\r\n". The "\r" has to go, or IsTemporaryName would see a
    // non-hex last character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (IsUrl(line))
      platform::UrlCacheRemove(line);
    else if (IsTemporaryName(line))
      platform::FileDelete(line);
    start = end + 1;
  }
  platform::FileSeek(handle, 0, platform::SeekOrigin::Beginning);
  platform::FileTruncate(handle);
}

} // namespace

TRunLock::TRunLock(const std::string &path) : FPath(path) {
  CreateDirPath(DirectoryOf(path));
  FHandle = OpenOrCreate(path);
  // Where not even the lock file can be written, no run can write the shared folder
  // either: this run goes on without the lock, so an installation that is up to date
  // still starts.
  if (FHandle == platform::InvalidFileHandle)
    FHeld = true;
  else
    Take();
}

TRunLock::~TRunLock() {
  if (FHeld && FHandle != platform::InvalidFileHandle) {
    // Cleared before truncating, so NoteTemporary stops writing to a list that is being emptied.
    NotesHandle = platform::InvalidFileHandle;
    platform::FileSeek(FHandle, 0, platform::SeekOrigin::Beginning);
    platform::FileTruncate(FHandle);
  }
  platform::FileClose(FHandle);
}

void TRunLock::Take() {
  if (!platform::FileTryLock(FHandle)) return;
  FHeld = true;
  RemoveNoted(FHandle);
  NotesHandle = FHandle;
}

void TRunLock::Wait(const std::function<void()> &idle) {
  // The lock is tried once before the first idle call, so a run that already holds it never waits.
  for (Take(); !FHeld; Take()) {
    if (idle) idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

void NoteTemporary(const std::string &pathOrUrl) {
  if (NotesHandle == platform::InvalidFileHandle) return;
  const std::string line = pathOrUrl + "\r\n";
  platform::FileSeek(NotesHandle, 0, platform::SeekOrigin::End);
  platform::FileWrite(NotesHandle, line.data(), static_cast<std::int32_t>(line.size()));
}

std::string TemporaryName(const std::string &path) {
  thread_local std::mt19937 random{std::random_device{}()};
  return path + TemporaryMark + Format("%.8x", static_cast<unsigned>(random()));
}

bool IsTemporaryName(const std::string &name) {
  // Example: "x.~new0123abcd" is 14 characters long, so at = 14 - 8 - 5 = 1. ".~new" matches there
  // and the eight characters after it are hex. At least one character must come before the mark.
  const std::size_t mark = std::char_traits<char>::length(TemporaryMark);
  if (name.size() < mark + SuffixDigits + 1) return false;
  const std::size_t at = name.size() - SuffixDigits - mark;
  if (name.compare(at, mark, TemporaryMark) != 0) return false;
  for (std::size_t i = at + mark; i < name.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

} // namespace run
