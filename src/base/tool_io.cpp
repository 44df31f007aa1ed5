#include "base/tool_io.h"

#include <vector>

#include "base/exception.h"
#include "base/staged_files.h"

namespace run {

std::int32_t TStdStream::Read(void* buffer, std::int32_t count) {
  const std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(count), File);
  Pos += static_cast<std::int64_t>(n);
  return static_cast<std::int32_t>(n);
}

std::int32_t TStdStream::Write(const void* buffer, std::int32_t count) {
  const std::size_t n = std::fwrite(buffer, 1, static_cast<std::size_t>(count), File);
  Pos += static_cast<std::int64_t>(n);
  return static_cast<std::int32_t>(n);
}

std::int64_t TStdStream::Seek(std::int64_t offset, SeekOrigin origin) {
  return offset == 0 && origin == SeekOrigin::Current ? Pos : -1;
}

std::unique_ptr<TStream> OpenToolInput(const std::string& path, bool needsSize) {
  if (path != "-") return std::make_unique<TFileStream>(path, platform::fmOpenRead | platform::fmShareDenyNone);
  auto in = std::make_unique<TStdStream>(stdin);
  if (!needsSize) return in;
  auto memory = std::make_unique<TMemoryStream>();
  std::vector<char> buffer(1 << 16);
  for (std::int32_t n; (n = in->Read(buffer.data(), static_cast<std::int32_t>(buffer.size()))) > 0;)
    memory->WriteBuffer(buffer.data(), n);
  memory->SetPosition(0);
  return memory;
}

void WriteToolOutput(const std::string& path, const std::function<void(TStream&)>& write) {
  if (path == "-") {
    TStdStream out(stdout);
    write(out);
    if (std::fflush(stdout) != 0) throw EStreamError("Stream write error");
    return;
  }
  // A file is put in place only when write returned, so a failed command leaves no
  // OUT behind (nor changes an old one); an OUT that cannot be replaced (read-only)
  // is refused before any work.
  TStagedFiles::CheckWritable(path);
  TStagedFiles staged;
  staged.Write(path, [&](const std::string& file) {
    TFileStream out(file, fmCreate);
    write(out);
  });
  staged.Commit();
}

} // namespace run
