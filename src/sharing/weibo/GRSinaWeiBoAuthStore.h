#pragma once

#include "sharing/weibo/OAuthEngineDelegate.h"

// The one Sina Weibo access token of the device: the token reply in the standard user defaults,
// whichever user name comes with it.
class GRSinaWeiBoAuthStore : public OAuthEngineDelegate {
public:
    static inline const QString AuthDataKey = QStringLiteral("weiboAuthData");

    static GRSinaWeiBoAuthStore &sharedInstance();

    void storeCachedOAuthDataForUsername(const QString &data, const QString &username) override;
    QString cachedOAuthDataForUsername(const QString &username) override;
    void removeCachedOAuthDataForUsername(const QString &username) override;

    static bool hasStoredData();
    static void removeStoredData();
};
