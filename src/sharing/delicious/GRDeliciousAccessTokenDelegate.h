#pragma once

#include "platform/foundation/Error.h"

class GRDeliciousOauth;

// Hears the end of a Yahoo token exchange: the access token stored, or the exchange failed.
class GRDeliciousAccessTokenDelegate {
public:
    virtual ~GRDeliciousAccessTokenDelegate() = default;
    virtual void failedUpdateAccessToken(const foundation::Error &) {}
    virtual void successUpdateAccessToken(GRDeliciousOauth *) {}
};
