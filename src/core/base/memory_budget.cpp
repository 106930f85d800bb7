#include "base/memory_budget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace animotra {

namespace {

std::atomic<uint64_t> g_testBudget{0};

uint64_t PhysicalMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return uint64_t(pages) * uint64_t(pageSize);
}

uint64_t PeakResidentBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0 || usage.ru_maxrss <= 0) return 0;
    return uint64_t(usage.ru_maxrss) * 1024;  // Linux reports kilobytes
}

}  // namespace

uint64_t MemoryBudgetFor(uint64_t physical, uint64_t peakResident) {
    // Without a figure from the system, the most a 32-bit process could ever have held.
    const uint64_t share = physical ? physical / 4 * 3 : uint64_t(3) << 30;
    return std::max(share, peakResident);
}

uint64_t MemoryBudget() {
    if (const uint64_t set = g_testBudget.load()) return set;
    return MemoryBudgetFor(PhysicalMemory(), PeakResidentBytes());
}

void SetMemoryBudgetForTests(uint64_t bytes) {
    g_testBudget.store(bytes);
}

}  // namespace animotra
