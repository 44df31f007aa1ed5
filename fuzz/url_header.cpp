// Any bytes as a header line of a web server's answer: the start of the range it
// names, or -1; never a crash.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/posix/url_transfer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const long long start =
      run::platform::posix::ContentRangeStart(std::string_view(reinterpret_cast<const char *>(data), size));
  if (start < -1) std::abort();
  return 0;
}
