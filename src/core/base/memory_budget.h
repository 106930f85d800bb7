// How much memory one open (and one paste) may take on this machine. Refusing up front is the
// only defence there is: on Linux an allocation past what the machine has ends the process
// instead of failing. The budget follows the machine, so a project this program made here
// always fits it here.
#pragma once

#include <cstdint>

namespace animotra {

// Three quarters of the physical memory, and never less than the most this process has held
// so far (what it can have built and saved itself). A budget set for tests comes first.
uint64_t MemoryBudget();
// The rule for a machine of physical bytes (0 when unknown) whose process has held at most
// peakResident bytes.
uint64_t MemoryBudgetFor(uint64_t physical, uint64_t peakResident);

// Sets the budget MemoryBudget gives, for tests that show a limit at a small scale; 0 puts
// the machine's back.
void SetMemoryBudgetForTests(uint64_t bytes);

// The budget set for the life of a test.
class ScopedMemoryBudget {
public:
    explicit ScopedMemoryBudget(uint64_t bytes) { SetMemoryBudgetForTests(bytes); }
    ~ScopedMemoryBudget() { SetMemoryBudgetForTests(0); }
    ScopedMemoryBudget(const ScopedMemoryBudget&) = delete;
    ScopedMemoryBudget& operator=(const ScopedMemoryBudget&) = delete;
};

}  // namespace animotra
