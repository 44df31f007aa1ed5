// Any bytes read as a medium's checksum list and as an answers file: the entries, or
// the error naming the line; never a crash. Every key of the list is a stable key.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/exception.h"
#include "install/medium_hashes.h"
#include "run/run_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  try {
    for (const auto &[key, digest] : run::ParseMediumHashes(text, "run.sha256", "C:\\Medium\\"))
      if (digest.size() != 64 || run::MediumHashKey(key) != key) std::abort();
  } catch (const run::Exception &) {
  }
  try {
    (void)run::ParseAnswers(text, "answers.txt");
  } catch (const run::Exception &) {
  }
  return 0;
}
