#pragma once

#include "platform/foundation/KeyValueObserver.h"
#include "platform/foundation/Observable.h"

#include <QList>
#include <memory>

class OWRequest;

// Runs requests in order of addition, at most maxConcurrentRequestCount at a time; the started
// ones stand first. A request leaves when it finishes or is cancelled, and the next waiting one
// starts. "requests" is observable: each removal is announced (additions are not), so an
// observer can refill the queue as requests leave. Main thread only.
class OWRequestQueue : public foundation::Observable, private foundation::KeyValueObserver {
public:
    OWRequestQueue() = default;
    ~OWRequestQueue() override;

    const QList<std::shared_ptr<OWRequest>> &requests() const { return m_requests; }
    // How many requests from the front have been started.
    int pendingFence() const { return m_pendingFence; }
    int maxConcurrentRequestCount() const { return m_maxConcurrentRequestCount; }
    // A raised count starts waiting requests at once; running requests are never stopped.
    void setMaxConcurrentRequestCount(int count);

    void addRequest(std::shared_ptr<OWRequest> request);
    void startRequests();
    // Ignored for a request that is not queued.
    void removeRequest(OWRequest *request);
    // Cancels the started requests and forgets every request, without announcing it.
    void cancelAllRequests();

    QVariant valueForKey(const QString &key) const override;

private:
    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                const foundation::KeyValueChange &change, void *context) override;
    void stopObserving(OWRequest *request);

    QList<std::shared_ptr<OWRequest>> m_requests;
    int m_pendingFence = 0;
    int m_maxConcurrentRequestCount = 1;
};
