/*
 * Keeps the Sina Weibo token reply under one user-defaults key and ignores the user name that
 * every delegate call passes. Storing and removing synchronize the defaults at once. The static
 * checks let callers that hold no engine test or clear the stored reply.
 */
#include "sharing/weibo/GRSinaWeiBoAuthStore.h"

#include "platform/foundation/UserDefaults.h"

GRSinaWeiBoAuthStore &GRSinaWeiBoAuthStore::sharedInstance()
{
    // A function-local static, built on first use and kept until the program ends, so the pointer
    // each engine holds to it stays valid.
    static GRSinaWeiBoAuthStore store;
    return store;
}

void GRSinaWeiBoAuthStore::storeCachedOAuthDataForUsername(const QString &data, const QString &)
{
    foundation::UserDefaults &defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setObject(data, AuthDataKey);
    // Written through immediately, so the token is on disk before the sign-in completion runs.
    defaults.synchronize();
}

QString GRSinaWeiBoAuthStore::cachedOAuthDataForUsername(const QString &)
{
    return foundation::UserDefaults::standardUserDefaults().stringForKey(AuthDataKey);
}

void GRSinaWeiBoAuthStore::removeCachedOAuthDataForUsername(const QString &)
{
    removeStoredData();
}

bool GRSinaWeiBoAuthStore::hasStoredData()
{
    // An empty stored string counts as no token.
    return !foundation::UserDefaults::standardUserDefaults().stringForKey(AuthDataKey).isEmpty();
}

void GRSinaWeiBoAuthStore::removeStoredData()
{
    foundation::UserDefaults &defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.removeObject(AuthDataKey);
    defaults.synchronize();
}
