/*
 * Uses one timer both to wait out a burst and to retry a failed save. saveSoon arms the timer, and
 * saveNow cancels it and starts a non-blocking save. That save's completion rearms the timer while
 * changes remain.
 */
#include "reader/model/GRCoalescedSave.h"

#include "platform/store/Context.h"

#include <algorithm>

GRCoalescedSave::GRCoalescedSave(store::Context *context) : m_context(context) {}

void GRCoalescedSave::saveSoon()
{
    if (!isDue())
        m_due = foundation::Timer::singleShot(Delay, [this] { saveNow(); });
}

void GRCoalescedSave::saveNow()
{
    m_due.cancel();
    m_save.save(m_context, [this] { retryIfFailed(); });
}

void GRCoalescedSave::retryIfFailed()
{
    // A failed save leaves its changes in the context.
    if (!m_context || !m_context->hasChanges()) {
        // Success, or a context already gone, resets the backoff, so the next failure starts again
        // at Delay.
        m_retryDelay = Delay;
        return;
    }
    m_due = foundation::Timer::singleShot(m_retryDelay, [this] { saveNow(); });
    // The delays run 2, 4, 8 and 16 s, then 30 s for every later failure, since min(32000, 30000)
    // caps the fifth.
    m_retryDelay = std::min(m_retryDelay * 2, LongestRetryDelay);
}
