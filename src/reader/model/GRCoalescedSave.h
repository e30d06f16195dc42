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
// behind another thread's save, and one that fails leaves its changes for the next. Main thread
// only.
class GRCoalescedSave {
public:
    static constexpr std::chrono::milliseconds Delay{2000};

    explicit GRCoalescedSave(store::Context *context);

    // A save Delay from now, unless one is due already.
    void saveSoon();
    // The save now, in place of the one due.
    void saveNow();
    bool isDue() const { return m_due.isActive(); }

private:
    QPointer<store::Context> m_context;
    foundation::Timer m_due;
    GRNonBlockingSave m_save;
};
