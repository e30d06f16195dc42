/*
 * Fakes Twitter's xAuth sign-in and three API calls on a FakeHttpServer. Each OAuth signature is
 * checked against the consumer credentials and every token issued so far. The access-token route
 * must be signed without a token and checks the x_auth name and password against users added by
 * addUser. The API routes need a request signed with a token, and the follow routes also accept
 * Basic credentials of an added user. Every route handler takes m_mutex, and the private helpers
 * expect it to be held already.
 */
#include "support/FakeTwitter.h"

#include "support/FakeOAuthSignature.h"
#include "support/FakeSharingServices.h"

namespace testsupport {

namespace {

// Percent-encodes the UTF-8 bytes so the '+', '/', '=', '&' and spaces in issued tokens survive
// form decoding.
QByteArray oauthEncoded(const QString &text)
{
    return text.toUtf8().toPercentEncoding();
}

} // namespace

FakeTwitter::FakeTwitter(QString consumerKey, QString consumerSecret)
    : m_consumerKey(std::move(consumerKey)), m_consumerSecret(std::move(consumerSecret)),
      m_updateReply(FakeReply::text(R"({"id":1,"text":"sent"})", "application/json")),
      m_existsReply(FakeReply::text("false", "application/json"))
{
    server.route("POST", "/oauth/access_token", [this](const ReceivedRequest &request) {
        QMutexLocker lock(&m_mutex);
        return accessToken(request);
    });
    server.route("POST", "/statuses/update.json", [this](const ReceivedRequest &request) {
        QMutexLocker lock(&m_mutex);
        // A correct signature with an empty token key is refused here, the same as a bad
        // signature. The status is recorded only after the check passes, and only when the form
        // has one.
        const std::optional<QString> token = verifiedToken(request);
        if (!token || token->isEmpty())
            return FakeReply::text(R"({"errors":[{"code":32,"message":"Could not authenticate you"}]})").withStatus(401);
        const QMap<QString, QString> form = decodedPairs(request.body);
        if (form.contains("status"))
            m_statuses << form.value("status");
        return m_updateReply;
    });
    server.route("GET", "/friendships/exists.json", [this](const ReceivedRequest &request) {
        QMutexLocker lock(&m_mutex);
        // Basic credentials are tried first, so a request with valid Basic credentials is never
        // signature-checked. Without them, a request that fails the signature check also raises
        // m_signatureFailures. A signature with or without a token is accepted.
        if (!hasBasicCredentials(request) && !verifiedToken(request))
            return FakeReply::status(401);
        return m_existsReply;
    });
    server.route("POST", "/friendships/create/quillfeed.json", [this](const ReceivedRequest &request) {
        QMutexLocker lock(&m_mutex);
        if (!hasBasicCredentials(request) && !verifiedToken(request))
            return FakeReply::status(401);
        // Only counts the follow; the body is fixed whoever is followed.
        ++m_followCount;
        return FakeReply::text(R"({"screen_name":"quillfeed"})", "application/json");
    });
}

void FakeTwitter::addUser(const QString &username, const QString &password, const QString &screenName)
{
    QMutexLocker lock(&m_mutex);
    m_users.insert(username, {password, screenName});
}

void FakeTwitter::setAccessTokenReply(const FakeReply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_accessTokenReply = reply;
}

QPair<QString, QString> FakeTwitter::issueToken()
{
    QMutexLocker lock(&m_mutex);
    return issueTokenLocked();
}

// Callers hold m_mutex. The serial is the token count plus one, so the first token is
// "1-token+key/=" with secret "secret&1 =". Keys stay distinct because tokens are only ever added.
QPair<QString, QString> FakeTwitter::issueTokenLocked()
{
    const int serial = int(m_tokens.size()) + 1;
    // Characters that need escaping, so that a token's encoding is part of what is checked.
    const QString key = QStringLiteral("%1-token+key/=").arg(serial);
    const QString secret = QStringLiteral("secret&%1 =").arg(serial);
    m_tokens.insert(key, secret);
    return {key, secret};
}

void FakeTwitter::setUpdateReply(const FakeReply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_updateReply = reply;
}

void FakeTwitter::setExistsReply(const FakeReply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_existsReply = reply;
}

int FakeTwitter::signatureFailures() const
{
    QMutexLocker lock(&m_mutex);
    return m_signatureFailures;
}

QStringList FakeTwitter::statuses() const
{
    QMutexLocker lock(&m_mutex);
    return m_statuses;
}

int FakeTwitter::followCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_followCount;
}

// Called under m_mutex. This is the reverse of the update route: the request must be signed
// correctly with no token at all, otherwise the answer is 401 "signature". Then x_auth_mode must
// be "client_auth", and the name and password must match an added user. A reply set with
// setAccessTokenReply replaces the fresh token only after these checks pass, and no token is
// issued in that case.
FakeReply FakeTwitter::accessToken(const ReceivedRequest &request)
{
    const std::optional<QString> token = verifiedToken(request);
    if (!token || !token->isEmpty())
        return FakeReply::status(401, "signature");
    const QMap<QString, QString> form = decodedPairs(request.body);
    const auto user = m_users.constFind(form.value("x_auth_username"));
    if (form.value("x_auth_mode") != QLatin1String("client_auth") || user == m_users.cend()
        || user->first != form.value("x_auth_password"))
        return FakeReply::status(401, "Invalid user name or password");
    if (m_accessTokenReply)
        return *m_accessTokenReply;
    const auto [key, secret] = issueTokenLocked();
    QByteArray body = "oauth_token=" + oauthEncoded(key) + "&oauth_token_secret=" + oauthEncoded(secret)
        + "&user_id=42";
    // The screen name is added only for users given one, and it goes in raw, without
    // percent-encoding.
    if (!user->second.isEmpty())
        body += "&screen_name=" + user->second.toUtf8();
    return FakeReply::text(body);
}

bool FakeTwitter::hasBasicCredentials(const ReceivedRequest &request) const
{
    const QByteArray header = request.header("Authorization");
    if (!header.startsWith("Basic "))
        return false;
    // Decodes the text after "Basic " and splits it at the first ':', so a password may itself
    // contain ':'.
    const QString credentials = QString::fromUtf8(QByteArray::fromBase64(header.mid(6)));
    const qsizetype colon = credentials.indexOf(QLatin1Char(':'));
    const auto user = m_users.constFind(credentials.left(colon));
    // colon > 0 turns away an empty user name. It also turns away text with no ':', where indexOf
    // gives -1 and left(-1) would have returned the whole string.
    return colon > 0 && user != m_users.cend() && user->first == credentials.mid(colon + 1);
}

std::optional<QString> FakeTwitter::verifiedToken(const ReceivedRequest &request)
{
    const std::optional<QMap<QString, QString>> items =
        verifiedOAuthItems(request, server.baseUrl(), {m_consumerKey, m_consumerSecret, m_tokens});
    if (!items) {
        ++m_signatureFailures;
        return std::nullopt;
    }
    const QString tokenKey = items->value("oauth_token");
    // A request signed without oauth_token gives a null value, which becomes an empty non-null
    // string. That lets callers tell "signed, no token" apart from std::nullopt.
    return tokenKey.isNull() ? QLatin1String("") : tokenKey;
}

} // namespace testsupport
