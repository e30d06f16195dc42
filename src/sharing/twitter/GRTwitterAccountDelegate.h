#pragma once

#include "platform/foundation/Error.h"

class GRTwitterAccount;

// Hears the Twitter client on behalf of the screen that started a sign-in or an update. Each
// does nothing by default.
class GRTwitterAccountDelegate {
public:
    virtual ~GRTwitterAccountDelegate() = default;
    virtual void twitterAccountDidLogin(GRTwitterAccount *) {}
    // A sign-in carries no error: the error is null.
    virtual void twitterAccountDidFailLoginWithError(GRTwitterAccount *, const foundation::Error &) {}
    virtual void twitterUpdateDidSent(GRTwitterAccount *) {}
    // The code is the HTTP status, a transport code, or 401 when no token is stored.
    virtual void twitterAccountDidFailSendUpdateWithError(GRTwitterAccount *, const foundation::Error &) {}
    // Twitter answered 200 with something that is not a status (a proxy's page).
    virtual void twitterUpdateDidSentFailWithProxy() {}
};
