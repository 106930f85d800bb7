// Work split over a few threads: each index of a loop runs once on one of them.
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace animotra {

// Threads worth starting for work that splits over frames or rows.
inline int WorkerThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(std::min(n, 8u));
}

// Runs fn(0) .. fn(count - 1), each once, in no fixed order, on up to `threads` threads (the
// calling thread among them); returns when all have finished. When fn throws, indices not yet
// started are skipped and the first exception is thrown here after every thread has stopped.
// When no thread can be started the calling thread does all the work.
template <class Fn>
void ParallelFor(int count, int threads, Fn&& fn) {
    threads = std::clamp(threads, 1, std::max(count, 1));
    if (threads == 1) {
        for (int i = 0; i < count; ++i) fn(i);
        return;
    }
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    std::mutex errorLock;
    std::exception_ptr error;
    auto work = [&] {
        for (int i; !stop.load(std::memory_order_relaxed) && (i = next++) < count;) {
            try {
                fn(i);
            } catch (...) {
                std::lock_guard<std::mutex> hold(errorLock);
                if (!error) error = std::current_exception();
                stop = true;
            }
        }
    };
    std::vector<std::thread> pool;
    try {
        pool.reserve(size_t(threads - 1));
        for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the ones started and this one share the work.
    } catch (const std::bad_alloc&) {
    }
    work();
    for (std::thread& t : pool) t.join();
    if (error) std::rethrow_exception(error);
}

}  // namespace animotra
