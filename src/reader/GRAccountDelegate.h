#pragma once

#include "platform/foundation/Error.h"

class GRAccount;

// What the current account tells the screen that drives the synchronisation (the subscription
// list). Every call is optional.
class GRAccountDelegate {
public:
    virtual ~GRAccountDelegate() = default;

    // After a successful sign-in, before the account runs on to its token request.
    virtual void accountDidLogin(GRAccount *account) { Q_UNUSED(account) }
    virtual void accountDidFailLoginWithError(GRAccount *account, const foundation::Error &error)
    {
        Q_UNUSED(account) Q_UNUSED(error)
    }
    // A list reply of this kind (2, 3, 4, 5 or 12) has been merged into the store.
    virtual void accountDidSucceedRequest(GRAccount *account, int status) { Q_UNUSED(account) Q_UNUSED(status) }
    // A request of this kind failed (sign-in, token or list); sent after status went back to 0.
    virtual void accountDidFailRequestError(GRAccount *account, int status, const foundation::Error &error)
    {
        Q_UNUSED(account) Q_UNUSED(status) Q_UNUSED(error)
    }
};
