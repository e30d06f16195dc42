#pragma once

#include "oauth/OAConsumer.h"
#include "oauth/OAToken.h"
#include "platform/foundation/Error.h"
#include "platform/system/UrlRequest.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class OAAsynchronousDataFetcher;
class OAServiceTicket;
class OAuthEngineDelegate;

// Signs the user in to Sina Weibo with OAuth 1.0a and a PIN: a request token, the authorisation
// page, then the access token for the PIN the page showed. The token reply is kept by the
// delegate (or, without one, in the standard user defaults). Token requests run on the main
// event loop and end in exactly one completion each.
class OAuthEngine : public QObject {
    Q_OBJECT
public:
    // A null error means the exchange gave a usable token.
    using Completion = std::function<void(const foundation::Error &error)>;
    static inline const QString ErrorDomain = QStringLiteral("OAuthEngine");
    enum ErrorCode { NoTokenInReply = 1, ReplyNotText = 2 };

    explicit OAuthEngine(OAuthEngineDelegate *delegate = nullptr);
    ~OAuthEngine() override;

    OAuthEngineDelegate *delegate() const { return m_delegate; }
    void setDelegate(OAuthEngineDelegate *delegate) { m_delegate = delegate; }
    const QString &consumerKey() const { return m_consumerKey; }
    void setConsumerKey(const QString &key) { m_consumerKey = key; }
    const QString &consumerSecret() const { return m_consumerSecret; }
    void setConsumerSecret(const QString &secret) { m_consumerSecret = secret; }
    const QUrl &requestTokenURL() const { return m_requestTokenURL; }
    const QUrl &accessTokenURL() const { return m_accessTokenURL; }
    const QUrl &authorizeURL() const { return m_authorizeURL; }
    const QString &username() const { return m_username; }
    const QString &pin() const { return m_pin; }
    // Also the PIN of both tokens, so the next access-token request carries it.
    void setPin(const QString &pin);

    // Made on first use; key and secret must be set before.
    const OAConsumer &consumer();
    const std::optional<OAToken> &requestToken() const { return m_requestToken; }
    const std::optional<OAToken> &accessToken() const { return m_accessToken; }

    // A request token is held, so the authorisation page can be shown; a failed request-token
    // call leaves it false and the next screen asks again.
    bool OAuthSetup() const;
    // The authorisation page for the request token held, unsigned.
    sys::UrlRequest authorizeURLRequest() const;

    void requestRequestToken(Completion completion);
    // Succeeds only when the reply carries both halves of an access token.
    void requestAccessToken(Completion completion);

    // An access token with key and secret, in memory or restored from the kept reply.
    bool isAuthorized();
    // Forgets the kept reply, the tokens, the consumer and the PIN.
    void resetAccessToken();

    static std::shared_ptr<OAuthEngine> currentOAuthEngine();
    static void setCurrentOAuthEngine(std::shared_ptr<OAuthEngine> engine);
    // The settings' "Clear Account": through the current engine, or straight from the defaults.
    static void resetCurrentAccessToken();
    static bool accessTokenExisted();

    // The value of the first "screen_name" or "user_id" piece, as written.
    static QString extractUsernameFromHTTPBody(const QString &body);

private:
    using OnReply = void (OAuthEngine::*)(const OAServiceTicket &, const QByteArray &, const Completion &);

    void requestURL(const QUrl &url, const std::optional<OAToken> &token, OnReply onSuccess, Completion completion);
    void setRequestTokenWithData(const OAServiceTicket &ticket, const QByteArray &data, const Completion &completion);
    void setAccessTokenWithData(const OAServiceTicket &ticket, const QByteArray &data, const Completion &completion);
    void outhTicketFailed(const foundation::Error &error, const Completion &completion);
    void cancelRunningRequest();
    void removeCachedData();

    OAuthEngineDelegate *m_delegate = nullptr;
    QString m_consumerSecret;
    QString m_consumerKey;
    QUrl m_requestTokenURL;
    QUrl m_accessTokenURL;
    QUrl m_authorizeURL;
    QString m_username;
    QString m_pin;
    std::optional<OAConsumer> m_consumer;
    std::optional<OAToken> m_requestToken;
    std::optional<OAToken> m_accessToken;
    QPointer<OAAsynchronousDataFetcher> m_fetcher;
    Completion m_runningCompletion;
};
