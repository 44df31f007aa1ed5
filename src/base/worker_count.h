// How many threads work where a caller asks for workers (0: one per processor).
#pragma once

namespace run {

unsigned WorkerCount(unsigned workers);

} // namespace run
