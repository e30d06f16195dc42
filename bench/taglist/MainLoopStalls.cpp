/*
 * A 1 ms precise QTimer on the main loop calls beat(), which records the time since the previous
 * beat. A gap over FrameMs becomes a Stall combining: TimedApplication's time in dispatched
 * events, the MachineNoise thread's overlapping pauses, and the main thread's run and wait times
 * from /proc schedstat. start() resets every record and drains TimedApplication, so the first beat
 * covers only its own interval. stop() takes a final beat and keeps the idle thread's figures.
 * summary() merges those figures with percentiles of the gaps and counts over the stalls.
 */
#include "MainLoopStalls.h"

#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

MainLoopStalls::MainLoopStalls(std::function<QString()> phase) : m_phase(std::move(phase))
{
    m_beat.setTimerType(Qt::PreciseTimer);
    m_beat.setInterval(1);
    QObject::connect(&m_beat, &QTimer::timeout, [this] { beat(); });
    // Opened once on the main thread: the beat only reads it again.
    m_schedstat = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
}

MainLoopStalls::~MainLoopStalls()
{
    if (m_schedstat >= 0)
        ::close(m_schedstat);
}

// The main thread's scheduler statistics: time on a CPU, time runnable on a run queue.
MainLoopStalls::ThreadTimes MainLoopStalls::mainThreadTimes() const
{
    char text[128];
    // pread at offset 0 rereads the file from its start each time without seeking. If the file is
    // not open or the read fails, both times are zero.
    const ssize_t size = m_schedstat >= 0 ? ::pread(m_schedstat, text, sizeof text - 1, 0) : -1;
    if (size <= 0)
        return {};
    // The first two space-separated schedstat fields are nanoseconds on a CPU and nanoseconds
    // waiting on a run queue.
    const QList<QByteArray> fields = QByteArray(text, size).split(' ');
    if (fields.size() < 2)
        return {};
    return {fields[0].toLongLong(), fields[1].toLongLong()};
}

void MainLoopStalls::start()
{
    m_gaps.clear();
    m_stalls.clear();
    m_noise.clear();
    // The beat's own timer events are left out of the dispatch times. Taking the dispatches and
    // kinds now discards whatever piled up before start.
    TimedApplication::instance()->addIgnoredReceiver(&m_beat);
    TimedApplication::instance()->takeDispatches();
    TimedApplication::instance()->takeKinds();
    m_last = MachineNoise::now();
    m_lastTimes = mainThreadTimes();
    m_beat.start();
}

void MainLoopStalls::stop()
{
    m_beat.stop();
    beat(); // the time since the last beat counts too
    TimedApplication::instance()->removeIgnoredReceiver(&m_beat);
    m_noiseSeen.idleThreadLongestMs = m_noise.longestGapMs();
    m_noiseSeen.idleThreadOverFrame = m_noise.gapsOverFrame();
    m_noiseSeen.idleThreadOverGoal = m_noise.gapsOverGoal();
}

void MainLoopStalls::beat()
{
    const qint64 now = MachineNoise::now();
    const qint64 gap = now - m_last;
    const qint64 from = m_last;
    m_last = now;
    m_gaps.push_back(gap);
    const ThreadTimes times = mainThreadTimes();
    // Times since the previous beat, from the difference of the cumulative counters.
    const ThreadTimes spent{times.runningNs - m_lastTimes.runningNs, times.waitingForCpuNs - m_lastTimes.waitingForCpuNs};
    m_lastTimes = times;
    // Taken on every beat, short ones included, so a stall's dispatches cover only its own gap.
    const TimedApplication::Dispatches dispatches = TimedApplication::instance()->takeDispatches();
    // For example, a 16.0 ms gap is not a stall, but 16.1 ms is.
    if (double(gap) / 1e6 <= FrameMs)
        return;
    Stall stall;
    stall.ms = double(gap) / 1e6;
    stall.inEventsMs = double(dispatches.totalNanoseconds) / 1e6;
    // The idle thread's pauses counted only where they overlap this gap [from, now].
    stall.machinePausedMs = double(m_noise.pausedWithin(from, now)) / 1e6;
    stall.runningMs = double(spent.runningNs) / 1e6;
    stall.waitingForCpuMs = double(spent.waitingForCpuNs) / 1e6;
    stall.endSeconds = double(now) / 1e9;
    stall.phase = m_phase ? m_phase() : QString();
    stall.dispatches = dispatches;
    m_stalls.append(stall);
}

MainLoopStalls::Summary MainLoopStalls::summary() const
{
    Summary summary = m_noiseSeen;
    if (m_gaps.empty())
        return summary;
    std::vector<qint64> sorted = m_gaps;
    std::sort(sorted.begin(), sorted.end());
    // at(share) takes element floor(share·n), capped at n−1: with 200 gaps, p99 is sorted[198] and
    // the median is sorted[100].
    const auto at = [&sorted](double share) {
        return double(sorted[std::min(sorted.size() - 1, size_t(share * double(sorted.size())))]) / 1e6;
    };
    summary.beats = int(sorted.size());
    summary.longestMs = double(sorted.back()) / 1e6;
    summary.p99Ms = at(0.99);
    summary.medianMs = at(0.5);
    // Equal to the number of stalls, since each stall is a gap over FrameMs. overGoal below uses
    // the whole gap, while the own counts use ownMs().
    summary.overFrame = int(m_stalls.size());
    for (const Stall &stall : m_stalls) {
        summary.overGoal += stall.ms > GoalMs ? 1 : 0;
        summary.ownOverFrame += stall.ownMs() > FrameMs ? 1 : 0;
        summary.ownOverGoal += stall.ownMs() > GoalMs ? 1 : 0;
        summary.longestOwnMs = std::max(summary.longestOwnMs, stall.ownMs());
    }
    return summary;
}

QList<MainLoopStalls::Stall> MainLoopStalls::longestStalls(int count) const
{
    QList<Stall> stalls = m_stalls;
    // A stable sort keeps stalls with equal own time in the order they happened.
    std::stable_sort(stalls.begin(), stalls.end(),
                     [](const Stall &a, const Stall &b) { return a.ownMs() > b.ownMs(); });
    // mid returns every stall when fewer than count exist.
    return stalls.mid(0, count);
}

void MainLoopStalls::printLongestStalls(int count) const
{
    for (const Stall &stall : longestStalls(count)) {
        std::printf("    %6.1f ms to %.3f s: own %.1f; %.1f in %d events, longest %.1f: %s; machine paused %.1f; "
                    "ran %.1f, waited for a CPU %.1f; during %s\n",
                    stall.ms, stall.endSeconds, stall.ownMs(), stall.inEventsMs, stall.dispatches.count,
                    double(stall.dispatches.longest.nanoseconds) / 1e6, qPrintable(stall.dispatches.longest.what),
                    stall.machinePausedMs, stall.runningMs, stall.waitingForCpuMs, qPrintable(stall.phase));
    }
}
