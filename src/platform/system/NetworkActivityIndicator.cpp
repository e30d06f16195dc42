/*
 * Counts running requests and emits visibleChanged only when the count moves between 0 and 1.
 */
#include "platform/system/NetworkActivityIndicator.h"

#include <QCoreApplication>

namespace sys {

NetworkActivityIndicator *NetworkActivityIndicator::sharedInstance()
{
    // Parented to the application object, which deletes it.
    static NetworkActivityIndicator *instance = new NetworkActivityIndicator(QCoreApplication::instance());
    return instance;
}

void NetworkActivityIndicator::begin()
{
    if (++m_count == 1)
        emit visibleChanged(true);
}

void NetworkActivityIndicator::end()
{
    if (m_count == 0)
        return;
    if (--m_count == 0)
        emit visibleChanged(false);
}

} // namespace sys
