#pragma once

#include "platform/foundation/Error.h"
#include "platform/system/UrlRequest.h"
#include "platform/system/UrlResponse.h"

#include <optional>

class OWHttpRequest;

// What an OWHttpRequest reports, on the main thread: exactly one of requestSucceeded (the
// exchange completed, whatever its HTTP status) or requestFailed per started request, unless
// it was cancelled or its delegate cleared first.
class OWHttpRequestDelegate {
public:
    virtual ~OWHttpRequestDelegate() = default;

    // The status and header fields, before any of the body: a delegate that wants no body lets go
    // of the request here.
    virtual void requestDidReceiveResponse(OWHttpRequest *, const sys::UrlResponse &) {}
    virtual void requestSucceeded(OWHttpRequest *request) = 0;
    virtual void requestFailed(OWHttpRequest *request, const foundation::Error &error) = 0;

    // Asked on each redirect: the request to send, or nothing to stop there and take the
    // redirect response as the answer. By default the redirect is followed as proposed.
    virtual std::optional<sys::UrlRequest> requestWillSendRequestRedirectResponse(OWHttpRequest *,
                                                                                 const sys::UrlRequest &request,
                                                                                 const sys::UrlResponse &)
    {
        return request;
    }
};
