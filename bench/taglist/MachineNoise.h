#pragma once

#include <QList>
#include <QtGlobal>
#include <atomic>
#include <mutex>
#include <thread>

// A thread of its own that does nothing but sleep a millisecond at a time and notes how much
// later it woke: the gaps the machine itself imposes on any thread (a virtual machine's processors
// taken away, every core busy), the floor under what the main loop can reach. Times are
// nanoseconds on the steady clock.
class MachineNoise {
public:
    MachineNoise();
    ~MachineNoise();
    MachineNoise(const MachineNoise &) = delete;
    MachineNoise &operator=(const MachineNoise &) = delete;

    void clear();
    double longestGapMs() const { return double(m_longestNs.load()) / 1e6; }
    int gapsOverFrame() const { return m_overFrame.load(); }
    int gapsOverGoal() const { return m_overGoal.load(); }
    // How much of [from, to] fell in this thread's gaps over a frame.
    qint64 pausedWithin(qint64 from, qint64 to) const;

    static qint64 now();

private:
    struct Gap {
        qint64 from;
        qint64 to;
    };
    void watch();

    std::atomic<bool> m_stopping{false};
    std::atomic<qint64> m_longestNs{0};
    std::atomic<int> m_overFrame{0};
    std::atomic<int> m_overGoal{0};
    mutable std::mutex m_mutex;
    QList<Gap> m_gaps;
    std::thread m_thread;
};
