// Any bytes read as stored outline nodes: the first byte picks the form ("BinNodes",
// "Nodes" or the line form), the rest is the data. Every failure is one of the
// system's exceptions. A tree read from "BinNodes" is written back and reads to the
// same tree; "Nodes" that read are scanned to exactly the bytes the reader used.
#include <cstdint>
#include <cstdlib>

#include "base/exception.h"
#include "outline/node_forms.h"
#include "outline/outline_fixture.h"
#include "outline/register_outline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const bool registered = (run::RegisterOutlineClasses(), true);
  (void)registered;
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
  run::TObjectOutline outline(nullptr);
  try {
    switch (data[0] % 3) {
    case 0: {
      run::ReadBinNodes(outline, bytes);
      run::TObjectOutline again(nullptr);
      run::ReadBinNodes(again, run::WriteBinNodes(outline));
      if (run::testing::DumpOutline(again) != run::testing::DumpOutline(outline)) std::abort();
      break;
    }
    case 1: {
      run::ReadNodes(outline, bytes);
      std::size_t pos = 0;
      const std::string scanned = run::ScanNodes([&]() -> std::uint8_t {
        if (pos >= bytes.size()) std::abort(); // the reader succeeded on these bytes
        return static_cast<std::uint8_t>(bytes[pos++]);
      });
      if (bytes.compare(0, scanned.size(), scanned) != 0) std::abort();
      break;
    }
    default:
      outline.LoadFromText(bytes);
    }
  } catch (const run::Exception &) {
    return 0;
  }
  return 0;
}
