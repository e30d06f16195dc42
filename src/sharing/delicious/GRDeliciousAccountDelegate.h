#pragma once

#include "platform/foundation/Error.h"

class GRDeliciousAccount;

// Hears a Delicious sign-in, and a save the service refused for its credentials.
class GRDeliciousAccountDelegate {
public:
    virtual ~GRDeliciousAccountDelegate() = default;
    virtual void deliciousAccountDidLogin(GRDeliciousAccount *) {}
    // A null error: the service refused the stored credentials while saving.
    virtual void deliciousAccountDidFailLoginWithError(GRDeliciousAccount *, const foundation::Error &) {}
};
