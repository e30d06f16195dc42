#pragma once

#include "platform/foundation/Timer.h"

#include <QPointer>

namespace store {
class Context;
}

// Saves a main-thread context without waiting behind another thread's save (an import's): while
// the save lock is taken the save is tried again every 10 ms until it is done, or the context is
// gone. A new request replaces a retry still due. Main thread only.
class GRNonBlockingSave {
public:
    void save(store::Context *context);
    void cancel();
    // Whether a save waits for the lock.
    bool isPending() const { return m_retry.isActive(); }

private:
    QPointer<store::Context> m_context;
    foundation::Timer m_retry;
};
