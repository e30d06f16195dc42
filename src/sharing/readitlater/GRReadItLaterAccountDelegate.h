#pragma once

#include "platform/foundation/Error.h"

class GRReadItLaterAccount;

// Hears the Read It Later client. A save that succeeded is told only to the share overlay.
// Each does nothing by default.
class GRReadItLaterAccountDelegate {
public:
    virtual ~GRReadItLaterAccountDelegate() = default;
    virtual void readItLaterAccountDidLogin(GRReadItLaterAccount *) {}
    // An HTTP status (domain "http", the reply as description) or the transport's error.
    virtual void readItLaterAccountDidFailLoginWithError(GRReadItLaterAccount *, const foundation::Error &) {}
    virtual void readItLaterAccountDidFailSendUrl(GRReadItLaterAccount *, const foundation::Error &) {}
};
