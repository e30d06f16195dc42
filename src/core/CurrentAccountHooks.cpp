/*
 * Keeps a process-wide, mutex-guarded list of hooks under increasing ids. run copies the list
 * while holding the lock, then calls the copy unlocked, so a hook may add or remove hooks without
 * deadlock; such changes apply from the next run.
 */
#include "core/CurrentAccountHooks.h"

QMutex &CurrentAccountHooks::mutex()
{
    static QMutex instance;
    return instance;
}

QList<CurrentAccountHooks::Entry> &CurrentAccountHooks::entries()
{
    static QList<Entry> instance;
    return instance;
}

CurrentAccountHooks::HookId CurrentAccountHooks::add(Hook hook)
{
    static HookId lastId = 0;
    QMutexLocker lock(&mutex());
    entries().append({++lastId, std::move(hook)});
    return lastId;
}

void CurrentAccountHooks::remove(HookId id)
{
    QMutexLocker lock(&mutex());
    entries().removeIf([id](const Entry &entry) { return entry.id == id; });
}

void CurrentAccountHooks::run()
{
    QList<Entry> snapshot;
    {
        QMutexLocker lock(&mutex());
        snapshot = entries();
    }
    for (const Entry &entry : std::as_const(snapshot))
        entry.hook();
}
