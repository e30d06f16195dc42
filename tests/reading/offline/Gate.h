#pragma once

#include "support/FakeReply.h"

#include <condition_variable>
#include <mutex>

// Holds the fake server's answers until the test opens it, and counts the requests it holds.
class Gate {
public:
    // Opens and waits until no server thread is still inside the gate, so none wakes on a freed mutex.
    ~Gate()
    {
        std::unique_lock lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_waiting == 0; });
    }

    // A handler for the server: waits for the gate, then answers `reply`.
    std::function<testsupport::FakeReply(const testsupport::ReceivedRequest &)> handler(testsupport::FakeReply reply)
    {
        return [this, reply](const testsupport::ReceivedRequest &) {
            std::unique_lock lock(m_mutex);
            ++m_waiting;
            m_peak = std::max(m_peak, m_waiting);
            m_changed.wait(lock, [this] { return m_open; });
            --m_waiting;
            ++m_served;
            m_changed.notify_all();
            return reply;
        };
    }
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    int waiting() const { std::lock_guard lock(m_mutex); return m_waiting; }
    int peak() const { std::lock_guard lock(m_mutex); return m_peak; }
    int served() const { std::lock_guard lock(m_mutex); return m_served; }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_waiting = 0;
    int m_peak = 0;
    int m_served = 0;
};
