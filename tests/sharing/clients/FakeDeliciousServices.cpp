/*
 * Local fakes for Delicious and for Yahoo's OAuth login, each serving routes on its own
 * FakeHttpServer. Route handlers and the test-facing setters and getters share one mutex per fake,
 * because tests change replies and read tokens while routes are answering. The Yahoo fake carries
 * state from one route to the next: requestToken stores the callback that approve redirects to,
 * the first access-token exchange creates the session handle, and each issue replaces the token
 * and secret that a refresh must present. Delicious version 2 looks up token secrets recorded
 * through acceptToken.
 */
#include "sharing/clients/FakeDeliciousServices.h"

#include "support/FakeSharingServices.h"

#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QUrl>

namespace testsupport {

namespace {

QByteArray encoded(const QString &text)
{
    // Percent-encodes the UTF-8 text and leaves only unreserved characters alone, so req/tok+1
    // becomes req%2Ftok%2B1.
    return QUrl::toPercentEncoding(text);
}

// The name="value" pairs of an OAuth Authorization header, values decoded.
QMap<QString, QString> oauthHeaderPairs(const QByteArray &header)
{
    QMap<QString, QString> pairs;
    // A header that is not OAuth yields no pairs, and the consumer-key check then fails.
    if (!header.startsWith("OAuth "))
        return pairs;
    // Only name="value" pairs are taken; unquoted values are ignored.
    static const QRegularExpression pair(QStringLiteral(R"re((\w+)="([^"]*)")re"));
    // mid(6) skips the "OAuth " prefix.
    for (const QRegularExpressionMatch &match : pair.globalMatch(QString::fromLatin1(header.mid(6))))
        pairs.insert(match.captured(1), QUrl::fromPercentEncoding(match.captured(2).toLatin1()));
    return pairs;
}

FakeReply form(const QByteArray &body)
{
    return FakeReply::text(body, "application/x-www-form-urlencoded");
}

} // namespace

FakeDelicious::FakeDelicious(QString username, QString password, QString consumerKey, QString consumerSecret)
    : m_authorization("Basic " + (username + QLatin1Char(':') + password).toUtf8().toBase64()),
      m_consumerKey(std::move(consumerKey)), m_consumerSecret(std::move(consumerSecret)),
      m_addReply(FakeReply::text("<result code=\"done\" />", "text/xml"))
{
    server.route("GET", "/v1/posts/recent", [this](const ReceivedRequest &request) {
        // This route reads no mutable state, so it takes no lock.
        return basicReply(request, FakeReply::text("<posts user=\"someone\"></posts>", "text/xml"));
    });
    server.route("GET", "/v1/posts/add", [this](const ReceivedRequest &request) {
        // setAddReply can replace m_addReply at any time, so the copy is made under the lock.
        QMutexLocker lock(&m_mutex);
        return basicReply(request, m_addReply);
    });
    server.route("GET", "/v2/posts/add", [this](const ReceivedRequest &request) {
        QMutexLocker lock(&m_mutex);
        return signatureIsRight(request) ? m_addReply : FakeReply::status(401, "<error>signature_invalid</error>");
    });
}

void FakeDelicious::setAddReply(const FakeReply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_addReply = reply;
}

void FakeDelicious::acceptToken(const QString &token, const QString &secret)
{
    QMutexLocker lock(&m_mutex);
    m_tokenSecrets.insert(token, secret);
}

FakeReply FakeDelicious::basicReply(const ReceivedRequest &request, const FakeReply &reply) const
{
    // The Authorization header must match byte for byte; anything else gets 401.
    return request.header("Authorization") == m_authorization ? reply : FakeReply::status(401, "Unauthorized");
}

bool FakeDelicious::signatureIsRight(const ReceivedRequest &request) const
{
    const QMap<QString, QString> header = oauthHeaderPairs(request.header("Authorization"));
    const QString token = header.value(QStringLiteral("oauth_token"));
    if (header.value(QStringLiteral("oauth_consumer_key")) != m_consumerKey || !m_tokenSecrets.contains(token)
        || header.value(QStringLiteral("oauth_signature_method")) != QLatin1String("HMAC-SHA1"))
        return false;
    // The signed pairs: the query's and the header's, realm and signature aside, sorted.
    QList<QPair<QByteArray, QByteArray>> pairs;
    // Names and values are decoded here and then re-encoded below, so the result does not depend
    // on how the client happened to encode its query.
    const QMap<QString, QString> query = decodedPairs(request.query);
    for (auto it = query.cbegin(); it != query.cend(); ++it)
        pairs.append({encoded(it.key()), encoded(it.value())});
    for (auto it = header.cbegin(); it != header.cend(); ++it) {
        if (it.key() != QLatin1String("realm") && it.key() != QLatin1String("oauth_signature"))
            pairs.append({encoded(it.key()), encoded(it.value())});
    }
    // QPair sorting orders by encoded name first, then by encoded value.
    std::sort(pairs.begin(), pairs.end());
    QByteArrayList joined;
    for (const auto &[name, value] : pairs)
        joined << name + '=' + value;
    // The fake signs its own base URL plus the path, so a client that signs any other address
    // fails the check.
    const QByteArray address = server.baseUrl().toUtf8() + request.path;
    const QByteArray base =
        "GET&" + encoded(QString::fromUtf8(address)) + '&' + encoded(QString::fromUtf8(joined.join('&')));
    // The key is the encoded consumer secret and the encoded token secret, joined by '&'.
    const QByteArray key = encoded(m_consumerSecret) + '&' + encoded(m_tokenSecrets.value(token));
    const QByteArray expected = QMessageAuthenticationCode::hash(base, key, QCryptographicHash::Sha1).toBase64();
    return header.value(QStringLiteral("oauth_signature")).toLatin1() == expected;
}

FakeYahooLogin::FakeYahooLogin(QString consumerKey, QString consumerSecret)
    : m_consumerKey(std::move(consumerKey)), m_consumerSecret(std::move(consumerSecret))
{
    server.route("GET", "/oauth/v2/get_request_token", [this](const ReceivedRequest &request) {
        QMutexLocker lock(&m_mutex);
        return requestToken(request);
    });
    // The page keeps no state and only echoes the token into its Agree link, so it takes no lock.
    server.route("GET", "/oauth/v2/request_auth", [](const ReceivedRequest &request) {
        const QByteArray token = encoded(decodedPairs(request.query).value(QStringLiteral("oauth_token")));
        return FakeReply::text("<html><head><title>Sign in to Yahoo!</title></head><body>"
                               "<a id=\"agree\" href=\"/oauth/v2/approve?oauth_token="
                                   + token + "\">Agree</a></body></html>",
                               "text/html");
    });
    server.route("GET", "/oauth/v2/approve", [this](const ReceivedRequest &request) {
        QMutexLocker lock(&m_mutex);
        const QString token = decodedPairs(request.query).value(QStringLiteral("oauth_token"));
        // Redirects to the callback saved by the last request-token call, which is empty if none
        // was made, adding the token and the fixed verifier.
        return FakeReply::redirect(m_callback.toUtf8() + "?oauth_token=" + encoded(token)
                                   + "&oauth_verifier=" + encoded(Verifier));
    });
    server.route("GET", "/oauth/v2/get_token", [this](const ReceivedRequest &request) {
        QMutexLocker lock(&m_mutex);
        return accessTokenReply(request);
    });
}

FakeReply FakeYahooLogin::requestToken(const ReceivedRequest &request)
{
    const QMap<QString, QString> query = decodedPairs(request.query);
    // A PLAINTEXT signature here is the encoded consumer secret followed by '&', with an empty
    // token secret.
    if (query.value("oauth_consumer_key") != m_consumerKey || query.value("oauth_signature_method") != "plaintext"
        || query.value("oauth_signature") != encoded(m_consumerSecret) + '&')
        return FakeReply::status(401, "oauth_problem=signature_invalid");
    // The callback is saved only after the signature has been checked.
    m_callback = query.value("oauth_callback");
    // A replacement reply is returned only to correctly signed calls, and only after the callback
    // has been saved.
    if (m_requestTokenReply)
        return *m_requestTokenReply;
    return form("oauth_token=" + encoded(RequestToken) + "&oauth_token_secret=" + encoded(RequestSecret)
                + "&oauth_expires_in=3600&oauth_callback_confirmed=true");
}

FakeReply FakeYahooLogin::accessTokenReply(const ReceivedRequest &request)
{
    const QMap<QString, QString> query = decodedPairs(request.query);
    if (query.value("oauth_consumer_key") != m_consumerKey || query.value("oauth_signature_method") != "plaintext")
        return FakeReply::status(401, "oauth_problem=consumer_key_rejected");
    // Refresh: the call must present the latest handle, token and signature. An empty handle
    // rejects every refresh made before the first exchange.
    if (query.contains("oauth_session_handle")) {
        const bool current =
            !m_sessionHandle.isEmpty() && query.value("oauth_session_handle") == m_sessionHandle
            && query.value("oauth_token") == m_accessToken
            && query.value("oauth_signature") == encoded(m_consumerSecret) + '&' + encoded(m_accessSecret);
        return current ? issueAccessToken() : FakeReply::status(401, "oauth_problem=token_rejected");
    }
    // First exchange: the request token, the verifier, and a signature keyed by both secrets.
    const bool verified = query.value("oauth_token") == RequestToken && query.value("oauth_verifier") == Verifier
                          && query.value("oauth_signature") == encoded(m_consumerSecret) + '&' + encoded(RequestSecret);
    if (!verified)
        return FakeReply::status(401, "oauth_problem=verifier_invalid");
    // The handle takes the number issueAccessToken is about to use. For example, the first
    // exchange gives handle/1+x together with acc=1/tok. Refreshes keep the handle and replace the
    // token, so an older token is then rejected.
    m_sessionHandle = QStringLiteral("handle/%1+x").arg(m_issued + 1);
    return issueAccessToken();
}

FakeReply FakeYahooLogin::issueAccessToken()
{
    ++m_issued;
    m_accessToken = QStringLiteral("acc=%1/tok").arg(m_issued);
    m_accessSecret = QStringLiteral("acc+secret&%1").arg(m_issued);
    // The body always includes one piece that has no '=' sign.
    QByteArray body = "oauth_token=" + encoded(m_accessToken) + "&oauth_token_secret=" + encoded(m_accessSecret)
                      + "&oauth_session_handle=" + encoded(m_sessionHandle) + "&xoauth_yahoo_guid=GUID42&broken_piece";
    // The lifetime is added only when one is set; it defaults to 3600.
    if (!m_expiresIn.isEmpty())
        body += "&oauth_expires_in=" + m_expiresIn;
    return form(body);
}

QString FakeYahooLogin::accessToken() const
{
    // Reads take the same lock as the route handlers that write these values.
    QMutexLocker lock(&m_mutex);
    return m_accessToken;
}

QString FakeYahooLogin::accessSecret() const
{
    QMutexLocker lock(&m_mutex);
    return m_accessSecret;
}

QString FakeYahooLogin::sessionHandle() const
{
    QMutexLocker lock(&m_mutex);
    return m_sessionHandle;
}

void FakeYahooLogin::setExpiresIn(const QByteArray &seconds)
{
    QMutexLocker lock(&m_mutex);
    m_expiresIn = seconds;
}

void FakeYahooLogin::setRequestTokenReply(const FakeReply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_requestTokenReply = reply;
}

} // namespace testsupport
