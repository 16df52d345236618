/*
 * Counts the set bits of the process's affinity mask, and takes the system's processor count when
 * the call fails or the mask is zero.
 */
#include <windows.h>

#include <bitset>

#include "processors.h"

namespace quillon {

int UsableProcessors() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
        return static_cast<int>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
    }
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

}  // namespace quillon
