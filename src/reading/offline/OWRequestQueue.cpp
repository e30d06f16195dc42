/*
 * Keeps one list whose first m_pendingFence entries are the started requests, with the waiting
 * ones behind them in order. startRequests moves the fence forward, observing each request's two
 * flags before starting it. When a flag turns true, removeRequest pulls the fence back, announces
 * the removal, and startRequests fills the freed slot. Only started requests are observed, so
 * teardown and cancelAllRequests stop observing just those.
 */
#include "reading/offline/OWRequestQueue.h"

#include "reading/offline/OWRequest.h"

#include <algorithm>

namespace {
const QString RequestsKey = QStringLiteral("requests");
const QString FinishedKey = QStringLiteral("isFinished");
const QString CancelledKey = QStringLiteral("isCancelled");
} // namespace

OWRequestQueue::~OWRequestQueue()
{
    for (int i = 0; i < m_pendingFence; ++i)
        stopObserving(m_requests.at(i).get());
}

void OWRequestQueue::setMaxConcurrentRequestCount(int count)
{
    if (count == m_maxConcurrentRequestCount)
        return;
    const bool raised = count > m_maxConcurrentRequestCount;
    m_maxConcurrentRequestCount = count;
    // After a lowered count the fence can stand above it for a while; startRequests starts nothing
    // until enough removals bring it below.
    if (raised)
        startRequests();
}

void OWRequestQueue::addRequest(std::shared_ptr<OWRequest> request)
{
    m_requests.append(std::move(request));
    startRequests();
}

void OWRequestQueue::startRequests()
{
    while (m_pendingFence < m_maxConcurrentRequestCount && m_pendingFence < m_requests.size()) {
        // Kept alive here: a request that ends inside start() leaves the list at once.
        const std::shared_ptr<OWRequest> request = m_requests.at(m_pendingFence);
        const auto options = foundation::KeyValueObservingOption::New | foundation::KeyValueObservingOption::Old;
        // Observation begins, and the fence moves, before start(), so a request that finishes or
        // cancels inside start() is seen and found among the started ones by removeRequest.
        request->addObserver(this, FinishedKey, options);
        request->addObserver(this, CancelledKey, options);
        ++m_pendingFence;
        request->start();
    }
}

void OWRequestQueue::removeRequest(OWRequest *request)
{
    const auto found = std::find_if(m_requests.cbegin(), m_requests.cend(),
                                     [request](const auto &queued) { return queued.get() == request; });
    if (found == m_requests.cend())
        return;
    const int index = int(found - m_requests.cbegin());
    // Holds the request past its list entry while the removal is announced and the callers return.
    const std::shared_ptr<OWRequest> keep = *found;
    if (index < m_pendingFence) {
        --m_pendingFence;
        stopObserving(request);
    }
    willChange(foundation::KeyValueChange::Removal, {index}, RequestsKey);
    m_requests.removeAt(index);
    didChange(foundation::KeyValueChange::Removal, {index}, RequestsKey);
}

void OWRequestQueue::cancelAllRequests()
{
    // Each request stops being observed before cancel(), so its flag change does not come back
    // into removeRequest; waiting requests are dropped without being cancelled.
    const QList<std::shared_ptr<OWRequest>> started = m_requests.mid(0, m_pendingFence);
    m_pendingFence = 0;
    m_requests.clear();
    for (const std::shared_ptr<OWRequest> &request : started) {
        stopObserving(request.get());
        request->cancel();
    }
}

QVariant OWRequestQueue::valueForKey(const QString &key) const
{
    if (key != RequestsKey)
        return Observable::valueForKey(key);
    QVariantList requests;
    for (const std::shared_ptr<OWRequest> &request : m_requests)
        requests.append(QVariant::fromValue(quintptr(request.get())));
    return requests;
}

void OWRequestQueue::observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                            const foundation::KeyValueChange &change, void *)
{
    if ((keyPath != FinishedKey && keyPath != CancelledKey) || !change.newValue.toBool())
        return;
    removeRequest(static_cast<OWRequest *>(object));
    startRequests();
}

void OWRequestQueue::stopObserving(OWRequest *request)
{
    request->removeObserver(this, FinishedKey);
    request->removeObserver(this, CancelledKey);
}
