/*
 * Moves the calling thread to SCHED_IDLE where the platform defines it; elsewhere, or if the call
 * fails, nothing changes.
 */
#include "platform/thread.h"

#include <pthread.h>
#include <sched.h>

namespace run::platform {

void SetCurrentThreadIdlePriority() {
#ifdef SCHED_IDLE
  sched_param param{};
  param.sched_priority = 0;
  ::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &param);
#endif
}

} // namespace run::platform
