/*
 * The constructor starts a thread that sleeps 1 ms at a time and records how late it wakes.
 * Atomics and a mutex-guarded gap list let the main thread read results while it runs, and the
 * destructor stops and joins it.
 */
#include "MachineNoise.h"

#include "MainLoopStalls.h"

#include <algorithm>
#include <chrono>

// m_thread is the last member, so the thread starts only after every field it writes has been
// constructed.
MachineNoise::MachineNoise() : m_thread([this] { watch(); }) {}

MachineNoise::~MachineNoise()
{
    m_stopping = true;
    m_thread.join();
}

qint64 MachineNoise::now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void MachineNoise::watch()
{
    qint64 last = now();
    while (!m_stopping) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const qint64 woke = now();
        const double gapMs = double(woke - last) / 1e6;
        // A gap includes the 1 ms sleep, so an undisturbed wake-up measures about 1 ms. Only gaps
        // over FrameMs keep their endpoints for pausedWithin.
        if (woke - last > m_longestNs.load())
            m_longestNs = woke - last;
        if (gapMs > MainLoopStalls::FrameMs) {
            ++m_overFrame;
            std::lock_guard lock(m_mutex);
            m_gaps.append({last, woke});
        }
        if (gapMs > MainLoopStalls::GoalMs)
            ++m_overGoal;
        last = woke;
    }
}

void MachineNoise::clear()
{
    m_longestNs = 0;
    m_overFrame = 0;
    m_overGoal = 0;
    std::lock_guard lock(m_mutex);
    m_gaps.clear();
}

qint64 MachineNoise::pausedWithin(qint64 from, qint64 to) const
{
    std::lock_guard lock(m_mutex);
    qint64 paused = 0;
    for (const Gap &gap : m_gaps)
        paused += std::max<qint64>(0, std::min(to, gap.to) - std::max(from, gap.from));
    return paused;
}
