#pragma once

#include <QMutex>
#include <mutex>

namespace store {

// The one process-wide lock that serialises saves: safeSave waits for it, trySave gives up at
// once when another thread holds it (so the main thread never waits behind an import's save).
// It is not recursive: a holder never saves again while holding it.
class SaveLock {
public:
    static QMutex &mutex();

    // Runs save under the lock, waiting for it as long as needed.
    template <class Save>
    static void safeSave(Save &&save)
    {
        QMutexLocker locker(&mutex());
        save();
    }

    // Runs save under the lock when it is free and answers true; else answers false at once.
    template <class Save>
    static bool trySave(Save &&save)
    {
        std::unique_lock<QMutex> locker(mutex(), std::try_to_lock);
        if (!locker.owns_lock())
            return false;
        save();
        return true;
    }
};

} // namespace store
