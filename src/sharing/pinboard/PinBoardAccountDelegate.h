#pragma once

#include "platform/foundation/Error.h"

class PinBoardAccount;

// Hears a bookmark save of the Pinboard client. Each does nothing by default.
class PinBoardAccountDelegate {
public:
    virtual ~PinBoardAccountDelegate() = default;
    virtual void pinboardAccountBeginLogin(PinBoardAccount *) {}
    virtual void pinboardAccountDidLogin(PinBoardAccount *) {}
    // Refused (a null error) or failed (the transport's error).
    virtual void pinboardAccountDidFailLoginWithError(PinBoardAccount *, const foundation::Error &) {}
};
