// File and directory operations of the installer (module LowUtils). Paths are
// Windows paths; a directory path ends with "\" where one is asked for.
#pragma once

#include <cstdint>
#include <string>

namespace run {

// The whole file; raises "FileToString: Cannot read string from file "%s"".
std::string FileToString(const std::string& path);
// Creates or overwrites the file with exactly these bytes; raises
// "StringToFile: Cannot write string to file "%s"".
void StringToFile(const std::string& text, const std::string& path);
// Copies source (read, shared) into a newly created destination; the byte count.
// Open and create failures of the stream layer pass through.
std::int64_t CopyFileByStream(const std::string& source, const std::string& destination);
// The size of the first directory entry matching the path; -1 when none.
std::int64_t GetFileSizeByName(const std::string& path);
// The packed date and time of the file; -1 when it cannot be opened.
std::int32_t GetFileAge(const std::string& path);
// Sets the file's packed date and time; silently nothing when it cannot be opened
// for writing (a read-only file, a missing one).
void SetFileAge(const std::string& path, std::int32_t age);
// Raises "%s: File "%s" does not exist!" with the context and the path.
void CheckFileExists(const std::string& context, const std::string& path);
bool DirExists(const std::string& path);
// Creates the directory and every missing parent; an empty path raises "Unable to
// create directory"; a directory that cannot be created is left to the caller to see.
void CreateDirPath(const std::string& path);
// Deletes every file and subdirectory below dir (ending in "\"); files that cannot be
// deleted stay, silently.
void DeleteDirContents(const std::string& dir);
// DeleteDirContents, then the directory itself; failing to remove it raises
// EInOutError.
void DeleteDirTree(const std::string& dir);

// The path up to its last "." anywhere in it; unchanged without one.
std::string RemoveFileExt(const std::string& path);
// The file name without a trailing "\", cut at its first ".".
std::string GetFileBaseName(const std::string& path);
// The file name's extension from its last "." on, the "." included; empty without
// one (a "." in a directory name does not count).
std::string ExtractFileExt(const std::string& path);
// The file's extension without its ".".
std::string GetFileExtNoDot(const std::string& path);

} // namespace run
