/*
 * Reads a file's fixed version through the platform's version-resource calls and runs a library's
 * DllRegisterServer. Each failing step of GetFileVersion raises the same message, and its trailing
 * number tells the steps apart.
 */
#include "base/version_utils.h"

#include <vector>

#include "base/exception.h"
#include "base/format.h"
#include "platform/library.h"
#include "platform/version.h"

namespace run {

namespace {
[[noreturn]] void NoVersion(const std::string& path, int step) {
  throw Exception(Format("LowUtils.GetFileVersion: File %s does not have file version info (%d)", path, step));
}
} // namespace

std::uint64_t GetFileVersion(const std::string& path) {
  const std::uint32_t size = platform::FileVersionInfoSize(path);
  if (size == 0) NoVersion(path, 1);
  std::vector<unsigned char> block(size);
  if (!platform::FileVersionInfo(path, size, block.data())) NoVersion(path, 2);
  platform::FixedFileInfo info{};
  if (!platform::VerQueryFixedInfo(block.data(), size, info)) NoVersion(path, 3);
  // FileVersionMS gives the high 32 bits of the result and FileVersionLS the low 32.
  return std::uint64_t{info.FileVersionMS} << 32 | info.FileVersionLS;
}

std::string RegisterDllServer(const std::string& path) {
  const platform::LibHandle library = platform::LibraryLoad(path);
  // Handles at or below 32 count as a failed load.
  if (library <= 32) return Format("Cannot load \"%s\" library", path);
  using RegisterProc = std::int32_t(RUN_STDCALL*)();
  const auto proc = reinterpret_cast<RegisterProc>(platform::LibraryProc(library, "DllRegisterServer"));
  std::string error;
  if (!proc) error = Format("Cannot find DllRegisterServer function in \"%s\" library", path);
  else if (proc() != 0) error = Format("Error in DllRegisterServer function call (\"%s\" library)", path);
  // The library is freed whether or not the function was found or succeeded.
  platform::LibraryFree(library);
  return error;
}

} // namespace run
