#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

class OWHttpRequest;
class OWHttpRequestDelegate;

// The request a service client keeps so that its screen can cancel it. Every request the
// client starts reports to the client and goes once its callback has returned; only the reply
// of the kept request lets go of it, so the reply of another call never leaves a running
// request out of reach.
class GRTrackedRequest {
public:
    // The requests are children of the owner and report to the delegate.
    GRTrackedRequest(QObject *owner, OWHttpRequestDelegate *delegate);
    ~GRTrackedRequest();
    GRTrackedRequest(const GRTrackedRequest &) = delete;
    GRTrackedRequest &operator=(const GRTrackedRequest &) = delete;

    OWHttpRequest *current() const { return m_current; }

    // A new kept request; the one it replaces keeps running and still reports.
    OWHttpRequest *start(const QVariant &extraData);
    // A request nobody cancels (a call whose reply hardly matters).
    OWHttpRequest *startUntracked(const QVariant &extraData);
    // For each request's callback to call first.
    void finish(OWHttpRequest *request);
    // Stops the kept request without a callback.
    void cancel();

private:
    QObject *m_owner;
    OWHttpRequestDelegate *m_delegate;
    QPointer<OWHttpRequest> m_current;
};
