/*
 * Serializes the files manager to its object text and writes it to the config path: unchanged when
 * short, through PackStream otherwise.
 */
#include "run/builder/config_writer.h"

#include "base/config_io.h"
#include "base/stream.h"
#include "compress/packed_stream.h"
#include "install/files_manager.h"

namespace run {

void WriteRunConfig(const TFilesManager &manager, const std::string &path) {
  const std::string text = ObjectToString(&manager);
  TFileStream out(path, fmCreate);
  // Example: a text of 24000 characters is written as it is; one of 24001 is packed.
  if (text.size() < PackedConfigLength) {
    out.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
    return;
  }
  TReadOnlyMemoryStream plain(text.data(), text.size());
  PackStream(plain, out);
}

} // namespace run
