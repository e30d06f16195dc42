/*
 * Pairs the start of an offline GET with its release, so every transfer gets the same time-out and
 * bounds and is let go the same way.
 */
#include "reading/offline/OfflineTransfer.h"

#include "net/OWHttpRequest.h"

OWHttpRequest *startOfflineTransfer(OWHttpRequestDelegate *delegate, const QString &url, bool indicatorHidden)
{
    auto *request = new OWHttpRequest(delegate);
    request->setNetworkActivityIndicatorHidden(indicatorHidden);
    request->setUsingTimeout(true);
    request->setStandardBounds();
    request->requestGET(url);
    return request;
}

void releaseTransfer(OWHttpRequest *&request)
{
    if (!request)
        return;
    request->setDelegate(nullptr);
    request->cancel();
    request->deleteLater();
    request = nullptr;
}
