#pragma once

#include "MachineNoise.h"
#include "TimedApplication.h"

#include <QList>
#include <algorithm>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

// The gaps between beats of a 1 ms timer on the main event loop while it runs. The loop sleeps
// between beats as an application's loop does, so a gap is time in which it could not have
// answered an event (the beat's own millisecond included). Every gap over a frame is kept with
// the time the main loop spent in events meanwhile (the rest is the loop waiting, or the machine
// not running it), the longest of those events, the phase the caller names, how long the main
// thread ran or waited for a CPU as the scheduler counts it, and how much of it an idle thread
// could not run either: the machine's pause, which no code of ours causes.
class MainLoopStalls {
public:
    static constexpr double FrameMs = 16;
    static constexpr double GoalMs = 50;

    struct Stall {
        double ms = 0;
        double inEventsMs = 0;
        double machinePausedMs = 0; // the idle thread could not run either
        double runningMs = 0;       // the main thread on a CPU, or so the machine says
        double waitingForCpuMs = 0; // runnable, but other threads had the CPUs
        double endSeconds = 0;      // on the monotonic clock, to find the stall in a profile
        QString phase;
        TimedApplication::Dispatches dispatches;

        // The main thread's own work: time in events, less the machine's pause and the waits for
        // a CPU (on this machine, other programs' load).
        double ownMs() const { return std::max(0.0, std::min(inEventsMs, ms - machinePausedMs - waitingForCpuMs)); }
    };

    struct Summary {
        int beats = 0;
        double longestMs = 0;
        double p99Ms = 0;
        double medianMs = 0;
        int overFrame = 0;
        int overGoal = 0;
        // The same counted by the main thread's own work.
        double longestOwnMs = 0;
        int ownOverFrame = 0;
        int ownOverGoal = 0;
        // What a thread doing nothing saw meanwhile.
        double idleThreadLongestMs = 0;
        int idleThreadOverFrame = 0;
        int idleThreadOverGoal = 0;
    };

    // The phase is asked for when a stall ends (e.g. the account's status and the tag refreshing).
    explicit MainLoopStalls(std::function<QString()> phase);
    ~MainLoopStalls();
    MainLoopStalls(const MainLoopStalls &) = delete;
    MainLoopStalls &operator=(const MainLoopStalls &) = delete;

    void start();
    void stop();

    Summary summary() const;
    // The stalls with the most of the application's own time first.
    QList<Stall> longestStalls(int count) const;
    // Those stalls, one line each, with the event that took longest in each.
    void printLongestStalls(int count) const;

private:
    struct ThreadTimes {
        qint64 runningNs = 0;
        qint64 waitingForCpuNs = 0;
    };
    ThreadTimes mainThreadTimes() const;
    void beat();

    std::function<QString()> m_phase;
    QTimer m_beat;
    MachineNoise m_noise;
    int m_schedstat = -1;
    qint64 m_last = 0;
    ThreadTimes m_lastTimes;
    std::vector<qint64> m_gaps;
    QList<Stall> m_stalls;
    Summary m_noiseSeen;
};
