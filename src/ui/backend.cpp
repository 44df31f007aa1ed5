#include "ui/backend.h"

#include "base/exception.h"
#include "platform/messages.h"

namespace run::ui {

namespace {
// Constant-initialised, so it outlives every form kept in a function-local static.
std::unique_ptr<TBackend> gBackend;
} // namespace

std::unique_ptr<TBackend> SetBackend(std::unique_ptr<TBackend> backend) {
  std::swap(gBackend, backend);
  platform::SetMessagePump(gBackend ? &ProcessMessages : nullptr);
  return backend;
}

TBackend& Backend() {
  if (!gBackend) throw Exception("GUI toolkit: no backend installed");
  return *gBackend;
}

TBackend* CurrentBackend() { return gBackend.get(); }

void ProcessMessages() {
  if (gBackend) gBackend->ProcessMessages();
}

} // namespace run::ui
