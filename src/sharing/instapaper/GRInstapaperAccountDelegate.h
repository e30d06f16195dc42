#pragma once

#include "platform/foundation/Error.h"

class GRInstapaperAccount;

// Hears the Instapaper client's outcome. Each does nothing by default.
class GRInstapaperAccountDelegate {
public:
    virtual ~GRInstapaperAccountDelegate() = default;
    virtual void accountDidLogin(GRInstapaperAccount *) {}
    virtual void accountDidFailLoginWithError(GRInstapaperAccount *, const foundation::Error &) {}
};
