/*
 * Starts OWHttpRequests as children of the owner that report to the delegate, and remembers in a
 * QPointer only the one start returns, so a request deleted elsewhere reads as null. finish and
 * cancel both detach the delegate and schedule deletion; only cancel also stops the request.
 * Destruction cancels the kept request.
 */
#include "sharing/common/GRTrackedRequest.h"

#include "net/OWHttpRequest.h"

GRTrackedRequest::GRTrackedRequest(QObject *owner, OWHttpRequestDelegate *delegate)
    : m_owner(owner), m_delegate(delegate)
{
}

GRTrackedRequest::~GRTrackedRequest()
{
    cancel();
}

OWHttpRequest *GRTrackedRequest::start(const QVariant &extraData)
{
    m_current = startUntracked(extraData);
    return m_current;
}

OWHttpRequest *GRTrackedRequest::startUntracked(const QVariant &extraData)
{
    auto *request = new OWHttpRequest(m_delegate, extraData, m_owner);
    request->setStandardBounds();
    return request;
}

void GRTrackedRequest::finish(OWHttpRequest *request)
{
    // The request is still inside its own callback: it goes once that has returned.
    request->setDelegate(nullptr);
    request->deleteLater();
    if (m_current == request)
        m_current = nullptr;
}

void GRTrackedRequest::cancel()
{
    if (OWHttpRequest *request = m_current) {
        m_current = nullptr;
        request->setDelegate(nullptr);
        request->cancel();
        request->deleteLater();
    }
}
