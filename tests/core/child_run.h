// Runs a piece of a test in a child process and measures it from outside: its exit code, the
// wall time and the peak memory it reached beyond what it shared with the parent at the fork.
// Hostile inputs are judged by what opening them costs, which only a fresh process shows.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace animotra::test {

struct ChildRun {
    int exitCode = -1;  // -1: killed or not started
    double seconds = 0;
    long peakKB = 0;
};

inline long ProcessPagesKB(int field) {
    long v[2] = {0, 0};
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &v[0], &v[1]) != 2) v[0] = v[1] = 0;
        std::fclose(f);
    }
    return v[field] * (sysconf(_SC_PAGESIZE) / 1024);
}
// Address space and resident memory of this process.
inline long VirtualKB() {
    return ProcessPagesKB(0);
}
inline long ResidentKB() {
    return ProcessPagesKB(1);
}

// body runs in the child and gives its exit code; addressLimit, when set, caps the child's
// address space first so that its own allocations run out.
inline ChildRun RunInChild(const std::function<int()>& body, uint64_t addressLimit = 0) {
    ChildRun run;
    const long before = ResidentKB();
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (addressLimit) {
            rlimit lim{addressLimit, addressLimit};
            setrlimit(RLIMIT_AS, &lim);
        }
        _exit(body());
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKB = usage.ru_maxrss - before;
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace animotra::test
