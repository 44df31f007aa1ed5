/*
 * Repeats an unlimited wait for the handle or a message, pumping messages between waits until the
 * handle is signaled; any other result raises.
 */
#include "base/message_wait.h"

#include "base/exception.h"
#include "platform/messages.h"

namespace run {

void WaitWithMessageLoop(platform::Handle handle) {
  for (;;) {
    switch (platform::MsgWaitForObject(handle, platform::Infinite)) {
      case platform::WaitResult::Signaled: return;
      case platform::WaitResult::Message: platform::ProcessMessages(); break;
      default: throw Exception("LowUtils.WaitWithMessageLoop");
    }
  }
}

} // namespace run
