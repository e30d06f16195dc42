#pragma once

#include <atomic>
#include <functional>

namespace foundation {

// A unit of work for an OperationQueue. Long work polls isCancelled() and stops early.
class Operation {
public:
    Operation() = default;
    explicit Operation(std::function<void()> work);
    virtual ~Operation() = default;
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;

    // Safe from any thread. An operation cancelled before it started never runs.
    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }
    bool isExecuting() const { return m_executing.load(); }
    bool isFinished() const { return m_finished.load(); }

protected:
    // The work; the default runs the function given at construction.
    virtual void main();

private:
    friend class OperationQueue;
    void start();
    void markFinished() { m_finished.store(true); }

    std::function<void()> m_work;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_executing{false};
    std::atomic<bool> m_finished{false};
};

} // namespace foundation
