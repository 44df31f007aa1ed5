// Threads of the process, shaped after SetThreadPriority.
#pragma once

namespace run::platform {

// Gives the calling thread the idle priority: it runs only when nothing else wants
// the processor. Silently keeps the priority where the system refuses.
void SetCurrentThreadIdlePriority();

} // namespace run::platform
