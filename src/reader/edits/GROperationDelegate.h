#pragma once

#include "platform/foundation/Error.h"

class GROperation;

// Told once when an edit call has ended: the service answered 200, or the call failed (any
// other status as an "http" error, or the transport's error).
class GROperationDelegate {
public:
    virtual ~GROperationDelegate() = default;

    virtual void operationSucceedExecuted(GROperation *operation) = 0;
    virtual void operationFailedExecutedWithError(GROperation *operation, const foundation::Error &error) = 0;
};
