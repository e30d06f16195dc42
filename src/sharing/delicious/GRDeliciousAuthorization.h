#pragma once

#include <QString>
#include <QUrl>

// The page on which the user signs in to Yahoo and authorises the application. The Yahoo OAuth
// client shows it, has it load the authorisation page once it holds a request token, and closes
// it when the exchange fails. The page clears the client's reference when it closes.
class GRDeliciousAuthorization {
public:
    // Posted when the page shows, when the user closes it, and whenever it closes.
    static inline const QString ShowNotification = QStringLiteral("kNotificationDeliciousAccessTokenShow");
    static inline const QString CancelNotification = QStringLiteral("kNotificationDeliciousAccessTokenCancel");
    static inline const QString DisMissNotification = QStringLiteral("kNotificationDeliciousAccessTokenDisMiss");

    virtual ~GRDeliciousAuthorization() = default;
    virtual void show() = 0;
    virtual void loadRequest(const QUrl &url) = 0;
    virtual void cancel() = 0;
};
