/*
 * Drives the Sina Weibo OAuth sign-in. A request token is fetched and authorized by the user, then
 * exchanged together with the PIN for an access token whose reply text the delegate stores. Only
 * one token request runs at a time; starting another or resetting cancels it and still ends its
 * completion with a cancellation error. isAuthorized reloads the access token from the delegate's
 * cached reply when none is held in memory. A process-wide current engine lets the settings screen
 * reset the token in use, falling back to clearing the stored reply.
 */
#include "sharing/weibo/OAuthEngine.h"

#include "net/Endpoints.h"
#include "oauth/OAAsynchronousDataFetcher.h"
#include "oauth/OAMutableURLRequest.h"
#include "oauth/OAParameterAdditions.h"
#include "platform/foundation/Assert.h"
#include "platform/system/UrlConnection.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/weibo/GRSinaWeiBoAuthStore.h"
#include "sharing/weibo/OAuthEngineDelegate.h"

#include <QStringDecoder>

namespace {

std::shared_ptr<OAuthEngine> &currentEngine()
{
    // The one current engine; it stays empty until setCurrentOAuthEngine is called.
    static std::shared_ptr<OAuthEngine> engine;
    return engine;
}

QUrl sinaURL(const QString &path)
{
    return QUrl(Endpoints::sharedInstance().url(GRShareEndpoints::SinaWeibo, path));
}

std::optional<QString> utf8Text(const QByteArray &data)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(data);
    // Invalid UTF-8 gives no text at all rather than replacement characters.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isComplete(const std::optional<OAToken> &token)
{
    // A token needs both a key and a secret to count.
    return token && !token->key().isEmpty() && !token->secret().isEmpty();
}

foundation::Error engineError(OAuthEngine::ErrorCode code)
{
    return foundation::Error(OAuthEngine::ErrorDomain, code,
                             code == OAuthEngine::NoTokenInReply ? QStringLiteral("The reply carried no token.")
                                                                 : QStringLiteral("The reply was not text."));
}

} // namespace

OAuthEngine::OAuthEngine(OAuthEngineDelegate *delegate)
    : m_delegate(delegate),
      m_requestTokenURL(sinaURL(QStringLiteral("/oauth/request_token"))),
      m_accessTokenURL(sinaURL(QStringLiteral("/oauth/access_token"))),
      m_authorizeURL(sinaURL(QStringLiteral("/oauth/authorize")))
{
}

OAuthEngine::~OAuthEngine()
{
    if (m_fetcher)
        m_fetcher->cancel();
}

void OAuthEngine::setPin(const QString &pin)
{
    m_pin = pin;
    if (m_accessToken)
        m_accessToken->setPin(pin);
    if (m_requestToken)
        m_requestToken->setPin(pin);
}

const OAConsumer &OAuthEngine::consumer()
{
    if (!m_consumer) {
        // Set the consumer key and secret before the first request.
        QF_ASSERT(!m_consumerKey.isEmpty() && !m_consumerSecret.isEmpty());
        // Built lazily; resetAccessToken drops it, so the next call rebuilds it from the current
        // key and secret.
        m_consumer = OAConsumer(m_consumerKey, m_consumerSecret);
    }
    return *m_consumer;
}

bool OAuthEngine::OAuthSetup() const
{
    // True once the consumer is built and a request token with a key has arrived.
    return m_consumer && m_requestToken && !m_requestToken->key().isEmpty();
}

sys::UrlRequest OAuthEngine::authorizeURLRequest() const
{
    sys::UrlRequest request(m_authorizeURL, sys::UrlRequest::CachePolicy::ReloadIgnoringLocalCacheData);
    // Without a request token the oauth_token parameter is sent empty.
    const QString key = m_requestToken ? m_requestToken->key() : QString();
    OAParameterAdditions::setParameters(request, {{QStringLiteral("oauth_token"), key}});
    return request;
}

// MARK: token requests

void OAuthEngine::requestRequestToken(Completion completion)
{
    // The request-token call is signed with the consumer only.
    requestURL(m_requestTokenURL, std::nullopt, &OAuthEngine::setRequestTokenWithData, std::move(completion));
}

void OAuthEngine::requestAccessToken(Completion completion)
{
    // The access-token call is signed with the request token that the user authorized.
    requestURL(m_accessTokenURL, m_requestToken, &OAuthEngine::setAccessTokenWithData, std::move(completion));
}

void OAuthEngine::requestURL(const QUrl &url, const std::optional<OAToken> &token, OnReply onSuccess,
                             Completion completion)
{
    cancelRunningRequest();
    // The PIN goes onto a copy, so the caller's token is not changed here.
    std::optional<OAToken> signingToken = token;
    if (!m_pin.isEmpty() && signingToken)
        signingToken->setPin(m_pin);
    OAMutableURLRequest request(url, consumer(), signingToken);
    request.setMethod("POST");
    request.setShouldHandleCookies(false);

    // Kept so that cancelRunningRequest can still end this request.
    m_runningCompletion = completion;
    const QPointer<OAuthEngine> self(this);
    m_fetcher = OAAsynchronousDataFetcher::asynchronousFetcher(
        std::move(request),
        [self, onSuccess, completion](const OAServiceTicket &ticket, const QByteArray &data) {
            if (!self)
                return;
            // Cleared before the handler runs, so a cancel from inside it cannot call the
            // completion a second time.
            self->m_runningCompletion = nullptr;
            (self.data()->*onSuccess)(ticket, data, completion);
        },
        [self, completion](const OAServiceTicket &, const foundation::Error &error) {
            if (!self)
                return;
            self->m_runningCompletion = nullptr;
            self->outhTicketFailed(error, completion);
        });
    m_fetcher->start();
}

void OAuthEngine::cancelRunningRequest()
{
    if (!m_fetcher)
        return;
    m_fetcher->cancel();
    m_fetcher = nullptr;
    // The replaced request still ends in its one completion.
    if (const Completion completion = std::exchange(m_runningCompletion, nullptr))
        completion(sys::UrlConnection::errorWithCode(foundation::Error::Cancelled));
}

void OAuthEngine::setRequestTokenWithData(const OAServiceTicket &ticket, const QByteArray &data,
                                          const Completion &completion)
{
    if (!ticket.didSucceed()) {
        // A failed HTTP reply is reported in the "http" domain with its status code.
        completion(foundation::Error(QStringLiteral("http"), ticket.response().statusCode()));
        return;
    }
    const std::optional<QString> text = utf8Text(data);
    if (!text) {
        completion(engineError(ReplyNotText));
        return;
    }
    // The reply is parsed as a form body; an empty key counts as no token.
    OAToken token = OAToken::createWithHTTPResponseBody(*text);
    if (token.key().isEmpty()) {
        completion(engineError(NoTokenInReply));
        return;
    }
    // The PIN is carried on the request token for the access-token exchange.
    if (!m_pin.isEmpty())
        token.setPin(m_pin);
    m_requestToken = token;
    completion({});
}

void OAuthEngine::setAccessTokenWithData(const OAServiceTicket &ticket, const QByteArray &data,
                                         const Completion &completion)
{
    if (!ticket.didSucceed()) {
        // The refused request token is spent: the next sign-in starts with a new one.
        m_requestToken.reset();
        completion(foundation::Error(QStringLiteral("http"), ticket.response().statusCode()));
        return;
    }
    std::optional<QString> text = utf8Text(data);
    if (!text) {
        completion(engineError(ReplyNotText));
        return;
    }
    // A reply without oauth_verifier gets the PIN appended, so the stored text carries it;
    // "oauth_token=a&oauth_token_secret=b" with PIN 1234 becomes "…&oauth_verifier=1234".
    if (!m_pin.isEmpty() && !text->contains(QLatin1String("oauth_verifier")))
        *text += QStringLiteral("&oauth_verifier=") + m_pin;
    const OAToken token = OAToken::createWithHTTPResponseBody(*text);
    if (!isComplete(token)) {
        completion(engineError(NoTokenInReply));
        return;
    }
    // Taken from screen_name or user_id; a previous user name is kept when the reply has neither.
    const QString username = extractUsernameFromHTTPBody(*text);
    if (!username.isEmpty())
        m_username = username;
    // Kept even without a user name, so the sign-in survives the next launch.
    if (m_delegate)
        m_delegate->storeCachedOAuthDataForUsername(*text, username);
    m_accessToken = token;
    completion({});
}

void OAuthEngine::outhTicketFailed(const foundation::Error &error, const Completion &completion)
{
    // The delegate hears of the failure before the completion does.
    if (m_delegate)
        m_delegate->oAuthConnectionFailedWithData(error);
    completion(error);
}

// MARK: state

bool OAuthEngine::isAuthorized()
{
    // A complete token in memory wins over the cache.
    if (isComplete(m_accessToken))
        return true;
    // Falls back to the delegate's cached reply, parsed the same way as a fresh one.
    const QString cached = m_delegate ? m_delegate->cachedOAuthDataForUsername(m_username) : QString();
    if (!cached.isEmpty()) {
        m_accessToken = OAToken::createWithHTTPResponseBody(cached);
        m_username = extractUsernameFromHTTPBody(cached);
        if (isComplete(m_accessToken))
            return true;
    }
    // An empty token replaces any partial one taken from the cache.
    m_accessToken = OAToken(QString(), QString());
    return false;
}

void OAuthEngine::resetAccessToken()
{
    // Stored data goes first, then the running request is cancelled (its completion gets the
    // cancellation error), then the in-memory state is cleared.
    removeCachedData();
    cancelRunningRequest();
    m_accessToken.reset();
    m_consumer.reset();
    setPin(QString());
    m_requestToken.reset();
}

void OAuthEngine::removeCachedData()
{
    // Without a delegate the shared store's reply is removed directly.
    if (m_delegate)
        m_delegate->removeCachedOAuthDataForUsername(m_username);
    else
        GRSinaWeiBoAuthStore::removeStoredData();
}

std::shared_ptr<OAuthEngine> OAuthEngine::currentOAuthEngine()
{
    return currentEngine();
}

void OAuthEngine::setCurrentOAuthEngine(std::shared_ptr<OAuthEngine> engine)
{
    currentEngine() = std::move(engine);
}

void OAuthEngine::resetCurrentAccessToken()
{
    if (const std::shared_ptr<OAuthEngine> engine = currentEngine())
        engine->resetAccessToken();
    else
        GRSinaWeiBoAuthStore::removeStoredData();
}

bool OAuthEngine::accessTokenExisted()
{
    // Reads only the stored reply, never any engine's memory.
    return GRSinaWeiBoAuthStore::hasStoredData();
}

QString OAuthEngine::extractUsernameFromHTTPBody(const QString &body)
{
    // "oauth_token=a&screen_name=u1" gives "u1". The first screen_name or user_id piece wins, and
    // a piece whose value holds another "=" is skipped.
    for (const QString &piece : body.split(QLatin1Char('&'))) {
        const QStringList parts = piece.split(QLatin1Char('='));
        if (parts.size() == 2 && (parts[0] == QLatin1String("screen_name") || parts[0] == QLatin1String("user_id")))
            return parts[1];
    }
    return {};
}
