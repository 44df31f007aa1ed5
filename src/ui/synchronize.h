// Handing work from another thread to the GUI thread, which runs it between
// messages: the other thread waits until its call has run there.
#pragma once

#include <functional>
#include <stop_token>

namespace run::ui {

// From any thread but the GUI thread: queues the call for the GUI thread and waits
// until it has run. When stop is requested first, the call is withdrawn (or, when
// it is running already, no longer waited for) and the answer is false.
bool Synchronize(std::function<void()> call, std::stop_token stop);

// On the GUI thread: runs the queued calls in order; whether there were any. The
// backends' message loops call it. A call's exception passes to the caller after
// its waiting thread has been released.
bool CheckSynchronize();

} // namespace run::ui
