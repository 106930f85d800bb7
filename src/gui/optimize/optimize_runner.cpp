/*
 * Carries each run from the interface thread to the worker and back: Request arms the timer, Start
 * launches the thread, and the worker posts OnWorkerDone, which joins it. A joinable m_thread
 * therefore means a run whose result has not been taken in yet. The stop flag and the step
 * counters are atomics because both threads use them; the other members are touched from the
 * interface thread.
 */
#include "gui/optimize/optimize_runner.h"

#include <QMetaObject>

namespace animotra::gui {

COptimizeRunner::COptimizeRunner(SnapshotSource source, QObject* parent)
    : QObject(parent), m_source(std::move(source)) {
    m_debounce.setSingleShot(true);
    connect(&m_debounce, &QTimer::timeout, this, &COptimizeRunner::Start);
}

COptimizeRunner::~COptimizeRunner() {
    // The worker's lambdas use this object, so the thread must have ended before the members go.
    m_stop = true;
    Join();
}

void COptimizeRunner::Join() {
    if (m_thread.joinable()) m_thread.join();
}

void COptimizeRunner::Request(bool now) {
    ++m_generation;
    if (m_thread.joinable()) {
        // The run under way describes options that no longer hold.
        m_stop = true;
        m_pending = true;
        return;
    }
    m_debounce.start(now ? 0 : kDebounceMs);
}

void COptimizeRunner::Cancel() {
    ++m_generation;
    m_debounce.stop();
    // Without this, the end of the stopped run would start another.
    m_pending = false;
    m_stop = true;
}

void COptimizeRunner::Start() {
    if (m_thread.joinable()) {
        m_pending = true;
        return;
    }
    bool globalPalette = true;
    std::unique_ptr<CAnimation> snapshot = m_source ? m_source(globalPalette) : nullptr;
    // No snapshot means no run, and no finished signal follows.
    if (!snapshot) return;
    m_stop = false;
    m_stepsDone = 0;
    m_stepsTotal = 0;
    m_pending = false;
    m_runningGeneration = m_generation;
    ++m_runsStarted;
    const int generation = m_generation;
    m_thread = std::thread([this, generation, globalPalette, s = snapshot.release()]() mutable {
        CGifBuildOptions options;
        options.globalPalette = globalPalette;
        options.cancelled = [this] { return m_stop.load(); };
        options.framesDone = [this](int done, int total) {
            m_stepsTotal.store(total, std::memory_order_relaxed);
            m_stepsDone.store(done, std::memory_order_relaxed);
        };
        std::shared_ptr<COptimizeRunResult> result =
            RunOptimizer(std::unique_ptr<CAnimation>(s), options);
        // Handed to the interface thread; dropped unseen when the runner is gone by then.
        QMetaObject::invokeMethod(
            this, [this, result, generation] { OnWorkerDone(result, generation); },
            Qt::QueuedConnection);
    });
}

void COptimizeRunner::OnWorkerDone(std::shared_ptr<COptimizeRunResult> result, int generation) {
    // Read before the join, which leaves m_thread without an id.
    m_lastRunThread = m_thread.get_id();
    Join();
    m_runningGeneration = -1;
    if (m_pending) {
        // A newer request waited for this run to end: it starts now with a fresh snapshot.
        m_pending = false;
        m_debounce.start(0);
        return;
    }
    // A run started as generation 3 is dropped here when Cancel has raised the counter to 4.
    if (generation != m_generation || !result || !result->ok) return;
    emit finished(std::move(result));
}

}  // namespace animotra::gui
