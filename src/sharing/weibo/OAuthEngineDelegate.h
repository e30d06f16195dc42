#pragma once

#include "platform/foundation/Error.h"

#include <QString>

// Keeps the access-token reply of the Sina OAuth engine across launches. Each does nothing by
// default.
class OAuthEngineDelegate {
public:
    virtual ~OAuthEngineDelegate() = default;
    // The whole access-token reply; the user name is empty when the reply named none.
    virtual void storeCachedOAuthDataForUsername(const QString & /*data*/, const QString & /*username*/) {}
    // The kept reply, or an empty text.
    virtual QString cachedOAuthDataForUsername(const QString & /*username*/) { return {}; }
    virtual void removeCachedOAuthDataForUsername(const QString & /*username*/) {}
    // A token request that never got an answer.
    virtual void oAuthConnectionFailedWithData(const foundation::Error &) {}
};
