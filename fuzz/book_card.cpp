// Any bytes read as a book card file (object text, then the binary object form).
// Every failure of a read is one of the system's exceptions; a card that was read is
// written back as text and read again, which must succeed.
#include <cstdint>
#include <cstdlib>

#include "base/config_io.h"
#include "base/exception.h"
#include "datasrc/book_card.h"
#include "datasrc/register_datasrc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (run::RegisterDataSourceClasses(), true);
  (void)registered;
  run::TReadOnlyMemoryStream in(data, size);
  std::unique_ptr<run::TBookCard> card;
  try {
    card = run::TBookCard::FromStream(in);
  } catch (const run::Exception&) {
    return 0;
  }
  const std::string text = run::ObjectToString(card.get());
  run::TReadOnlyMemoryStream again(text.data(), text.size());
  if (run::TBookCard::FromStream(again)->RefCount() != 1) std::abort();
  return 0;
}
