/*
 * Counts the processors in the calling thread's affinity mask, or those online when that mask
 * cannot be read.
 */
#include <sched.h>
#include <unistd.h>

#include <algorithm>

#include "processors.h"

namespace quillon {

int UsableProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        return std::max(1, CPU_COUNT(&allowed));
    }
    return static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

}  // namespace quillon
