/*
 * Keeps a request's two flags and routes every change through changeValueForKey, so observers of
 * "isFinished" and "isCancelled" hear only real changes and read the values through valueForKey.
 */
#include "reading/offline/OWRequest.h"

void OWRequest::cancel()
{
    setCancelled(true);
}

QVariant OWRequest::valueForKey(const QString &key) const
{
    if (key == QLatin1String("isFinished"))
        return m_finished;
    if (key == QLatin1String("isCancelled"))
        return m_cancelled;
    return Observable::valueForKey(key);
}

void OWRequest::setFinished(bool finished)
{
    if (finished != m_finished)
        changeValueForKey(QStringLiteral("isFinished"), [&] { m_finished = finished; });
}

void OWRequest::setCancelled(bool cancelled)
{
    if (cancelled != m_cancelled)
        changeValueForKey(QStringLiteral("isCancelled"), [&] { m_cancelled = cancelled; });
}
