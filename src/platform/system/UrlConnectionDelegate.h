#pragma once

#include "platform/foundation/Error.h"
#include "platform/system/UrlRequest.h"
#include "platform/system/UrlResponse.h"

#include <QByteArray>
#include <optional>

namespace sys {

class UrlConnection;

// What a connection reports, all on the thread that started it. A connection ends with
// exactly one of connectionDidFinishLoading or connectionDidFailWithError unless cancelled.
class UrlConnectionDelegate {
public:
    virtual ~UrlConnectionDelegate() = default;

    virtual void connectionDidReceiveResponse(UrlConnection *, const UrlResponse &) {}
    virtual void connectionDidReceiveData(UrlConnection *, const QByteArray &) {}
    virtual void connectionDidFinishLoading(UrlConnection *) {}
    virtual void connectionDidFailWithError(UrlConnection *, const foundation::Error &) {}

    // Asked before each redirect is followed: the request to send, or nothing to stop there
    // and take the redirect response as the answer. By default the redirect is followed.
    virtual std::optional<UrlRequest> connectionWillSendRequest(UrlConnection *, const UrlRequest &proposed,
                                                                const UrlResponse &)
    {
        return proposed;
    }
};

} // namespace sys
