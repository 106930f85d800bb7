/*
 * Asks the processor once during static initialization; builds for non-x86 targets get false.
 */
#include "base/cpu_flags.h"

namespace animotra {

bool IsMmxSupported() {
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("mmx");
#else
    return false;
#endif
}

bool g_bMMX = IsMmxSupported();

}  // namespace animotra
