#pragma once

#include "platform/foundation/Error.h"
#include "platform/system/UrlResponse.h"

#include <QVariant>

class FBRequest;

// What a REST request reports, on the main thread. After a cancel only requestWasCancelled.
class FBRequestDelegate {
public:
    virtual ~FBRequestDelegate() = default;
    virtual void requestLoading(FBRequest *) {}
    virtual void requestDidReceiveResponse(FBRequest *, const sys::UrlResponse &) {}
    virtual void requestDidFailWithError(FBRequest *, const foundation::Error &) {}
    virtual void requestDidLoad(FBRequest *, const QVariant &) {}
    virtual void requestWasCancelled(FBRequest *) {}
};
