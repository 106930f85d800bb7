#include "base/memory_budget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace animotra {
namespace {

constexpr uint64_t kGB = uint64_t(1) << 30;

TEST(MemoryBudget, AShareOfTheMachineAndAtLeastWhatTheProcessHeld) {
    const struct {
        uint64_t physical, peak, budget;
    } cases[] = {
        {4 * kGB, 0, 3 * kGB},
        {16 * kGB, kGB, 12 * kGB},
        // A document built here with swap in use reopens here.
        {4 * kGB, 3 * kGB + kGB / 3, 3 * kGB + kGB / 3},
        {0, 0, 3 * kGB},
        {0, 5 * kGB, 5 * kGB},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoryBudgetFor(c.physical, c.peak), c.budget) << c.physical << " " << c.peak;
}

// The kernel's own figures: the machine's memory and this process's peak.
uint64_t ProcField(const char* file, const char* key) {
    std::ifstream in(file);
    std::string k;
    uint64_t v = 0;
    while (in >> k) {
        if (k == key && in >> v) return v * 1024;
        in.ignore(1 << 10, '\n');
    }
    return 0;
}

TEST(MemoryBudget, FollowsThisMachineUnlessATestSetsIt) {
    // Touch 64 MB so the process has held it.
    const size_t n = size_t(64) << 20;
    std::unique_ptr<char[]> block(new char[n]);
    std::memset(block.get(), 1, n);
    const uint64_t total = ProcField("/proc/meminfo", "MemTotal:");
    ASSERT_GT(total, 0u);
    const uint64_t budget = MemoryBudget();
    EXPECT_GE(budget, total / 4 * 3 - (uint64_t(1) << 20));
    EXPECT_LE(budget, std::max(total, ProcField("/proc/self/status", "VmHWM:")));
    {
        ScopedMemoryBudget small(12345);
        EXPECT_EQ(MemoryBudget(), 12345u);
    }
    EXPECT_EQ(MemoryBudget(), budget);
    EXPECT_EQ(block[n - 1], 1);
}

}  // namespace
}  // namespace animotra
