#pragma once

#include "reader/model/GRNonBlockingSave.h"

#include "platform/foundation/Timer.h"

#include <QPointer>
#include <chrono>

namespace store {
class Context;
}

// Saves a main-thread context a little after the first of a burst of changes, once for the whole
// burst: what the offline work stores on the items (full texts, pictures, thumbnails, icons and
// photos) reaches the disk within seconds, without a save per result. The save never waits
// behind another thread's save. One that fails (a full disk) keeps its changes and is tried again
// on its own, at twice the last delay while it keeps failing, up to LongestRetryDelay: the
// changes reach the disk soon after it has room again, whether more results come or not. Main
// thread only.
class GRCoalescedSave {
public:
    static constexpr std::chrono::milliseconds Delay{2000};
    static constexpr std::chrono::milliseconds LongestRetryDelay{30000};

    explicit GRCoalescedSave(store::Context *context);

    // A save Delay from now, unless one is due already (a retry included).
    void saveSoon();
    // The save now, in place of the one due.
    void saveNow();
    bool isDue() const { return m_due.isActive(); }

private:
    void retryIfFailed();

    QPointer<store::Context> m_context;
    foundation::Timer m_due;
    GRNonBlockingSave m_save;
    std::chrono::milliseconds m_retryDelay = Delay;
};
