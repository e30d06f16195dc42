/*
 * Owns the process-wide save mutex, built on first call and then shared.
 */
#include "platform/store/SaveLock.h"

namespace store {

QMutex &SaveLock::mutex()
{
    static QMutex lock;
    return lock;
}

} // namespace store
