#pragma once

#include "platform/foundation/Timer.h"

#include <QPointer>
#include <functional>

namespace store {
class Context;
}

// Saves a main-thread context without waiting behind another thread's save (an import's): while
// the save lock is taken the save is tried again every 10 ms until it is made, or the context is
// gone. A save that fails is not tried again: its changes stay for the next save. A new request
// replaces a retry still due, and its completion. Main thread only.
class GRNonBlockingSave {
public:
    // `whenSaved` runs once the save was made (a failed one leaves the changes in the context);
    // never if the context goes or the save is cancelled first.
    void save(store::Context *context, std::function<void()> whenSaved = {});
    void cancel();
    // Whether a save waits for the lock.
    bool isPending() const { return m_retry.isActive(); }

private:
    void trySave();

    QPointer<store::Context> m_context;
    std::function<void()> m_whenSaved;
    foundation::Timer m_retry;
};
