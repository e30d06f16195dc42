#pragma once

#include "net/OWHttpRequest.h"
#include "net/OWHttpRequestDelegate.h"
#include "platform/foundation/Error.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <optional>

class GRDeliciousAccessTokenDelegate;
class GRDeliciousAuthorization;

// Obtains and keeps the Yahoo OAuth token with which a Yahoo ID saves Delicious bookmarks:
// a request token, the user's authorisation on Yahoo's page, the access token for the verifier,
// stamped with its expiry and stored in the account's settings; an expired token is refreshed
// with its session handle. Exchanges are signed with PLAINTEXT over the configured login host.
class GRDeliciousOauth : public QObject, private OWHttpRequestDelegate {
    Q_OBJECT
public:
    static inline const QString AccessTokenOkNotification = QStringLiteral("kNotificationDeliciousAccessTokenOk");
    static inline const QString AccessTokenErrorNotification = QStringLiteral("kNotificationDeliciousAccessTokenError");
    static inline const QString RequestTokenKind = QStringLiteral("requestToken");
    static inline const QString AccessTokenKind = QStringLiteral("accessToken");
    static inline const QString ExpireTimeKey = QStringLiteral("ExpireTime");

    using AuthorizationFactory = std::function<GRDeliciousAuthorization *()>;

    static GRDeliciousOauth &sharedOauth();
    // How the authorisation page is made; the screens install it.
    static void setAuthorizationFactory(AuthorizationFactory factory);

    const QVariantMap &requestToken() const { return m_requestToken; }
    // Nothing until a caller sets it: no token means a new authorisation.
    const std::optional<QVariantMap> &accessToken() const { return m_accessToken; }
    void setAccessToken(const std::optional<QVariantMap> &token) { m_accessToken = token; }
    const QString &oauthVerifier() const { return m_oauthVerifier; }
    void setOauthVerifier(const QString &verifier) { m_oauthVerifier = verifier; }
    GRDeliciousAccessTokenDelegate *delegate() const { return m_delegate; }
    void setDelegate(GRDeliciousAccessTokenDelegate *delegate) { m_delegate = delegate; }
    GRDeliciousAuthorization *oauthView() const { return m_oauthView; }
    void setOauthView(GRDeliciousAuthorization *view) { m_oauthView = view; }
    OWHttpRequest *httpRequest() const { return m_httpRequest; }

    // Refreshes the token held, or starts a new authorisation without one.
    void updateAccessToken();
    void getRequestToken();
    void getAuthenticationVerify();
    void getAccessToken();
    void freshAccessToken();

    // False only while now is before the token's expiry time; a token without one has expired.
    bool accessTokenHasExpired() const;
    // The stored token again (an empty one when there is none), for another Google account.
    void resetAccessToken();

    static QString descriptionForErrorStatusCode(int code);
    // The name=value pairs of a reply, values as sent; pieces without "=" are skipped.
    static QVariantMap pairsOfReply(const QByteArray &reply);

private:
    GRDeliciousOauth();

    void send(const QString &kind, const QString &path, const QList<QPair<QString, QString>> &pairs);
    void dropRequest();
    void successGetAuth();
    void requestSucceeded(OWHttpRequest *request) override;
    void requestFailed(OWHttpRequest *request, const foundation::Error &error) override;
    void dissMissOauthView(const QString &kind, const foundation::Error &error);
    void reportFailure(const QString &kind, const foundation::Error &error);

    QVariantMap m_requestToken;
    std::optional<QVariantMap> m_accessToken;
    QString m_oauthVerifier;
    GRDeliciousAccessTokenDelegate *m_delegate = nullptr;
    QPointer<OWHttpRequest> m_httpRequest;
    GRDeliciousAuthorization *m_oauthView = nullptr;
};
