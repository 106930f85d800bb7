// Runs the optimiser for the Optimize page on a worker thread, so typing into the options never
// holds up the window. A request waits a short debounce, then the page's snapshot of the
// animation is taken and optimised away from the interface thread; a request made while a run
// is under way asks that run to stop at its next step and starts once it has ended. Only the
// result of the newest request is handed on; older ones are dropped. Never more than one run.
#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "optimize/optimize_run.h"

namespace animotra::gui {

class COptimizeRunner : public QObject {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 150;
    // Takes the snapshot on the interface thread when a run starts; the flag chooses one global
    // colour table for the size count.
    using SnapshotSource = std::function<std::unique_ptr<CAnimation>(bool& globalPalette)>;

    explicit COptimizeRunner(SnapshotSource source, QObject* parent = nullptr);
    ~COptimizeRunner() override;

    // A new run after the debounce (now: at the next turn of the event loop).
    void Request(bool now = false);
    // Stops waiting and drops whatever is under way; no result follows.
    void Cancel();
    bool Busy() const { return m_thread.joinable() || m_debounce.isActive(); }
    // Runs counted since construction (each one that started on the worker).
    int RunsStarted() const { return m_runsStarted; }
    // The thread the last finished run went on.
    std::thread::id LastRunThread() const { return m_lastRunThread; }
    // How far the run under way is: steps done of the steps it has (both 0 before it counts).
    // Read from the interface thread while the worker counts.
    int StepsDone() const { return m_stepsDone.load(std::memory_order_relaxed); }
    int StepsTotal() const { return m_stepsTotal.load(std::memory_order_relaxed); }

signals:
    // The newest request's result; the receiver takes it.
    void finished(std::shared_ptr<COptimizeRunResult> result);

private:
    void Start();
    void OnWorkerDone(std::shared_ptr<COptimizeRunResult> result, int generation);
    void Join();

    SnapshotSource m_source;
    QTimer m_debounce;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_stepsDone{0};
    std::atomic<int> m_stepsTotal{0};
    int m_generation = 0;          // of the newest request
    int m_runningGeneration = -1;  // of the run under way
    bool m_pending = false;        // a request came while a run was under way
    int m_runsStarted = 0;
    std::thread::id m_lastRunThread;
};

}  // namespace animotra::gui
