/*
 * Runs the Yahoo OAuth 1.0 exchange with PLAINTEXT signatures sent as GET query strings. The steps
 * are a request token, the authorisation page that yields a verifier, then the access token; a
 * stored token instead gets a refresh carrying its session handle. One request lives in
 * m_httpRequest at a time, and its kind tells the callbacks which step answered. A received token
 * is stamped with an expiry, kept, stored in the configuration and reported to the delegate. A
 * failure waits a second, closes any open page, waits for its fade, then alerts or tells the
 * delegate.
 */
#include "sharing/delicious/GRDeliciousOauth.h"

#include "core/GRConfiguration.h"
#include "net/Endpoints.h"
#include "net/OWHttpRequest.h"
#include "oauth/OAURLEncoding.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/web/WebCookies.h"
#include "sharing/common/GRShareAlerts.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/delicious/GRDeliciousAccessTokenDelegate.h"
#include "sharing/delicious/GRDeliciousAccount.h"
#include "sharing/delicious/GRDeliciousAuthorization.h"
#include "sharing/delicious/GRDeliciousErrors.h"
#include "sharing/delicious/GRYahooApplication.h"
#include "sharing/delicious/GRYahooCallback.h"

#include <QUuid>

using namespace std::chrono_literals;

namespace {

constexpr auto kFailureDelay = 1s;
// The closing page fades out before the failure is shown.
constexpr auto kDialogFadeDelay = 1500ms;
// A refresh for a pending bookmark: its overlay goes first.
constexpr auto kRefreshFailureDelay = 1800ms;

GRDeliciousOauth::AuthorizationFactory &authorizationFactory()
{
    // The factory is empty until set. Without one no page is shown, and getAuthenticationVerify
    // stops the flow once the request token arrives.
    static GRDeliciousOauth::AuthorizationFactory factory;
    return factory;
}

QString encoded(const QString &value)
{
    return OAURLEncoding::URLEncodedString(value);
}

// Reply values arrive encoded; they are signed and sent in one normal form.
QString decoded(const QVariant &value)
{
    return OAURLEncoding::URLDecodedString(value.toString());
}

// PLAINTEXT: the consumer secret and the token secret, each encoded, joined by "&".
QString plaintextSignature(const QString &tokenSecret)
{
    // For example, a consumer secret "k" and a token secret "t" give "k&t". A request-token call
    // has no token secret, so its signature ends in "&".
    return encoded(GRYahooApplication::ConsumerSecret) + QLatin1Char('&') + encoded(tokenSecret);
}

QString nonce()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString timestamp()
{
    return QString::number(foundation::Clock::current().now().toSecsSinceEpoch());
}

} // namespace

GRDeliciousOauth &GRDeliciousOauth::sharedOauth()
{
    // The client is never destroyed, so the observers registered in the constructor stay for the
    // whole run.
    static GRDeliciousOauth *oauth = new GRDeliciousOauth;
    return *oauth;
}

void GRDeliciousOauth::setAuthorizationFactory(AuthorizationFactory factory)
{
    authorizationFactory() = std::move(factory);
}

GRDeliciousOauth::GRDeliciousOauth()
{
    foundation::NotificationCenter &center = foundation::NotificationCenter::defaultCenter();
    // The sign-in page posts this notification once it has taken the callback's verifier.
    center.addObserver(this, AccessTokenOkNotification, nullptr,
                       [this](const foundation::Notification &) { successGetAuth(); });
    center.addObserver(this, AccessTokenErrorNotification, nullptr, [this](const foundation::Notification &) {
        // The delegate hears this failure with a null error.
        if (m_delegate)
            m_delegate->failedUpdateAccessToken(foundation::Error());
    });
}

void GRDeliciousOauth::updateAccessToken()
{
    if (m_accessToken) {
        // A refresh always reports to the shared account, replacing any delegate set earlier.
        m_delegate = &GRDeliciousAccount::sharedDeliciousAccount();
        freshAccessToken();
        return;
    }
    // A verifier belongs to one authorisation; an old one is never sent again.
    m_oauthVerifier.clear();
    if (authorizationFactory()) {
        // Each authorisation gets a new page, shown before the request token is asked for so that
        // it is open when the token arrives.
        m_oauthView = authorizationFactory()();
        m_oauthView->show();
    }
    getRequestToken();
}

void GRDeliciousOauth::send(const QString &kind, const QString &path, const QList<QPair<QString, QString>> &pairs)
{
    dropRequest();
    QStringList query;
    // Only values are encoded, never names. For example, the pair ("a", "x y") becomes "a=x%20y".
    for (const auto &[name, value] : pairs)
        query << name + QLatin1Char('=') + encoded(value);
    m_httpRequest = new OWHttpRequest(this, kind, this);
    m_httpRequest->setUsingTimeout(true);
    m_httpRequest->setStandardBounds();
    m_httpRequest->requestGET(Endpoints::sharedInstance().url(GRShareEndpoints::YahooLogin, path) + QLatin1Char('?')
                              + query.join(QLatin1Char('&')));
}

void GRDeliciousOauth::dropRequest()
{
    if (OWHttpRequest *request = m_httpRequest) {
        m_httpRequest = nullptr;
        request->setDelegate(nullptr);
        request->cancel();
        request->deleteLater();
    }
}

void GRDeliciousOauth::getRequestToken()
{
    send(RequestTokenKind, QStringLiteral("/oauth/v2/get_request_token"),
         {{QStringLiteral("oauth_nonce"), nonce()},
          {QStringLiteral("oauth_timestamp"), timestamp()},
          {QStringLiteral("oauth_consumer_key"), GRYahooApplication::ConsumerKey},
          {QStringLiteral("oauth_signature_method"), QStringLiteral("plaintext")},
          {QStringLiteral("oauth_signature"), plaintextSignature(QString())},
          {QStringLiteral("oauth_version"), QStringLiteral("1.0")},
          {QStringLiteral("xoauth_lang_pref"), QStringLiteral("en-us")},
          {QStringLiteral("oauth_callback"), GRYahooCallback::address().toString()}});
}

void GRDeliciousOauth::getAuthenticationVerify()
{
    // Without a page there is nowhere to authorise, and the exchange stops here.
    if (!m_oauthView)
        return;
    // Decoding before encoding keeps a token that arrived encoded from being encoded twice.
    m_oauthView->loadRequest(QUrl(Endpoints::sharedInstance().url(GRShareEndpoints::YahooLogin,
                                                                  QStringLiteral("/oauth/v2/request_auth?oauth_token="))
                                  + encoded(decoded(m_requestToken.value(QStringLiteral("oauth_token"))))));
}

void GRDeliciousOauth::successGetAuth()
{
    // The page came back without a verifier: the user did not authorise, nothing to exchange.
    if (m_oauthVerifier.isEmpty())
        return;
    getAccessToken();
}

void GRDeliciousOauth::getAccessToken()
{
    // The verifier is taken and cleared, so it is sent only once.
    const QString verifier = std::exchange(m_oauthVerifier, QString());
    send(AccessTokenKind, QStringLiteral("/oauth/v2/get_token"),
         {{QStringLiteral("oauth_consumer_key"), GRYahooApplication::ConsumerKey},
          {QStringLiteral("oauth_signature_method"), QStringLiteral("plaintext")},
          {QStringLiteral("oauth_version"), QStringLiteral("1.0")},
          {QStringLiteral("oauth_verifier"), verifier},
          {QStringLiteral("oauth_token"), decoded(m_requestToken.value(QStringLiteral("oauth_token")))},
          {QStringLiteral("oauth_nonce"), nonce()},
          {QStringLiteral("oauth_timestamp"), timestamp()},
          {QStringLiteral("oauth_signature"),
           plaintextSignature(decoded(m_requestToken.value(QStringLiteral("oauth_token_secret"))))}});
}

void GRDeliciousOauth::freshAccessToken()
{
    // Without a stored token, the token, secret and session handle are all sent empty.
    const QVariantMap token = m_accessToken.value_or(QVariantMap());
    send(AccessTokenKind, QStringLiteral("/oauth/v2/get_token"),
         {{QStringLiteral("oauth_consumer_key"), GRYahooApplication::ConsumerKey},
          {QStringLiteral("oauth_signature_method"), QStringLiteral("plaintext")},
          {QStringLiteral("oauth_version"), QStringLiteral("1.0")},
          {QStringLiteral("oauth_token"), decoded(token.value(QStringLiteral("oauth_token")))},
          {QStringLiteral("oauth_nonce"), nonce()},
          {QStringLiteral("oauth_timestamp"), timestamp()},
          {QStringLiteral("oauth_signature"),
           plaintextSignature(decoded(token.value(QStringLiteral("oauth_token_secret"))))},
          {QStringLiteral("oauth_session_handle"), decoded(token.value(QStringLiteral("oauth_session_handle")))}});
}

bool GRDeliciousOauth::accessTokenHasExpired() const
{
    // A missing token or a missing expiry gives an invalid date, which counts as expired. A token
    // whose expiry is exactly now is expired too.
    const QDateTime expiry = m_accessToken ? m_accessToken->value(ExpireTimeKey).toDateTime() : QDateTime();
    return !expiry.isValid() || foundation::Clock::current().now() >= expiry;
}

void GRDeliciousOauth::resetAccessToken()
{
    // The next user signs in on Yahoo's page afresh, not in the last one's session.
    ui::WebCookies::deleteCookiesForHost(
        ui::WebContentPolicy::ServiceDialogs,
        QUrl(Endpoints::sharedInstance().baseURL(GRShareEndpoints::YahooLogin)).host());
    // Reloading takes whatever token the configuration now holds.
    m_accessToken = GRConfiguration::sharedInstance()->deliciousAccessToken();
}

QString GRDeliciousOauth::descriptionForErrorStatusCode(int code)
{
    // -999 is mapped to 0, so the Delicious table's -999 entry is never used here; 0 takes its
    // default branch.
    return GRDeliciousErrors::descriptionForErrorStatusCode(code == -999 ? 0 : code);
}

QVariantMap GRDeliciousOauth::pairsOfReply(const QByteArray &reply)
{
    QVariantMap pairs;
    // For example, "a=1&b=x=y&c" gives a → "1" and b → "x=y"; "c" has no "=" and is skipped.
    // Values stay encoded, and for a repeated name the later value wins.
    for (const QString &piece : QString::fromUtf8(reply).split(QLatin1Char('&'))) {
        const qsizetype separator = piece.indexOf(QLatin1Char('='));
        if (separator >= 0)
            pairs.insert(piece.left(separator), piece.mid(separator + 1));
    }
    return pairs;
}

void GRDeliciousOauth::requestSucceeded(OWHttpRequest *request)
{
    const QString kind = request->extraData().toString();
    const int status = request->statusCode();
    // A reply with any status other than 200 takes the failure path, with the body as the error's
    // text.
    if (status != 200) {
        requestFailed(request,
                      foundation::Error(QStringLiteral("http"), status, QString::fromUtf8(request->receiveData())));
        return;
    }
    const QVariantMap pairs = pairsOfReply(request->receiveData());
    // The body is parsed before the request is detached and scheduled for deletion.
    dropRequest();
    if (kind == RequestTokenKind) {
        m_requestToken = pairs;
        getAuthenticationVerify();
        return;
    }
    QVariantMap token = pairs;
    // The lifetime is in seconds. For example, "3600" sets the expiry 3,600,000 ms from now. A
    // missing value gives 0, so the token reads as expired at the next check.
    const double lifetime = pairs.value(QStringLiteral("oauth_expires_in")).toString().toDouble();
    token.insert(ExpireTimeKey, foundation::Clock::current().now().addMSecs(qint64(lifetime * 1000)));
    m_accessToken = token;
    // The token is stored so that the account, which reads it from the configuration, signs with
    // it.
    GRConfiguration::sharedInstance()->setDeliciousAccessToken(token);
    if (m_delegate)
        m_delegate->successUpdateAccessToken(this);
}

void GRDeliciousOauth::requestFailed(OWHttpRequest *request, const foundation::Error &error)
{
    const QString kind = request->extraData().toString();
    dropRequest();
    // The kind and the error are captured by value because the request is already dropped. The
    // timer is tied to this object.
    foundation::Timer::afterDelay(kFailureDelay, this, [this, kind, error] { dissMissOauthView(kind, error); });
}

void GRDeliciousOauth::dissMissOauthView(const QString &kind, const foundation::Error &error)
{
    // The page is taken and cleared before cancel, so the page's own check finds no reference to
    // clear. The failure is reported after the fade: with a page open, 1 s plus 1.5 s.
    if (GRDeliciousAuthorization *view = std::exchange(m_oauthView, nullptr)) {
        view->cancel();
        foundation::Timer::afterDelay(kDialogFadeDelay, this, [this, kind, error] { reportFailure(kind, error); });
        return;
    }
    reportFailure(kind, error);
}

void GRDeliciousOauth::reportFailure(const QString &kind, const foundation::Error &error)
{
    // A failed request token ends in an alert; the delegate is not told.
    if (kind == RequestTokenKind) {
        GRShareAlerts::show(GRDeliciousErrors::title(), descriptionForErrorStatusCode(error.code()));
        return;
    }
    if (!m_delegate)
        return;
    // A refresh for a pending bookmark waits another 1.8 s so that its overlay closes first.
    if (!GRDeliciousAccount::sharedDeliciousAccount().justFreshAccessToken()) {
        m_delegate->failedUpdateAccessToken(error);
        return;
    }
    foundation::Timer::afterDelay(kRefreshFailureDelay, this, [this, error] {
        // The delegate is checked again, since it may have changed during the delay.
        if (m_delegate)
            m_delegate->failedUpdateAccessToken(error);
    });
}
