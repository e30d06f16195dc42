/*
 * Fakes the Weibo OAuth flow and a few API calls on a FakeHttpServer. A client first gets a
 * request token, then the authorize form records that token against the PIN. The access-token call
 * then trades the token and PIN for an access token, and later calls must be signed with it.
 * routeSigned wraps each signed handler in shared checks run under m_mutex, and the handlers
 * record statuses, pictures and follows for tests to read back. Every issued key and secret goes
 * into m_consumer.tokens, where the signature check can find the secret for any token.
 */
#include "support/FakeSinaWeibo.h"

#include "support/FakeSharingServices.h"

namespace testsupport {

namespace {

// Percent-encodes the UTF-8 bytes for a form-encoded token reply, so the '+', '/', '=', '&' and
// spaces in issued tokens survive the client's decoding.
QByteArray encoded(const QString &text)
{
    return text.toUtf8().toPercentEncoding();
}

// Puts the path and the status code into the JSON error body and sets the same code as the HTTP
// status.
FakeReply weiboError(int status, const QByteArray &path, const QByteArray &error)
{
    return FakeReply::text(R"({"request":")" + path + R"(","error_code":")" + QByteArray::number(status)
                               + R"(","error":")" + error + R"("})",
                           "application/json")
        .withStatus(status);
}

// In a multipart request, "source" is a part. Otherwise it is read from the query for GET and from
// the form body for any other method. An empty string comes back when none is found, and that
// fails the key check.
QString sourceOf(const ReceivedRequest &request)
{
    for (const ReceivedPart &part : request.parts) {
        if (part.name == "source")
            return QString::fromUtf8(part.content);
    }
    return decodedPairs(request.method == "GET" ? request.query : request.body).value("source");
}

} // namespace

FakeSinaWeibo::FakeSinaWeibo(QString appKey, QString appSecret) : m_consumer{std::move(appKey), std::move(appSecret), {}}
{
    routeSigned("POST", "/oauth/request_token", false,
                [this](const ReceivedRequest &, const QMap<QString, QString> &) { return requestToken(); });
    routeSigned("POST", "/oauth/access_token", false,
                [this](const ReceivedRequest &, const QMap<QString, QString> &items) { return accessToken(items); });
    server.route("GET", "/oauth/authorize", [](const ReceivedRequest &request) {
        // The token is HTML-escaped before it goes into the value attribute, so a quote or '&' in
        // it cannot end the attribute early.
        const QByteArray token = decodedPairs(request.query).value("oauth_token").toHtmlEscaped().toUtf8();
        return FakeReply::text("<html><body><form method=post><input type=hidden name=oauth_token value=\"" + token
                                   + "\"><input type=submit name=allow value=Allow></form><form method=post>"
                                     "<input type=hidden name=cancel value=1><input type=submit value=Deny></form>"
                                     "</body></html>",
                               "text/html");
    });
    // This route has no signature check, because it stands for the browser page. A "cancel" field
    // wins over everything else. Otherwise whatever oauth_token is posted gets recorded. authorize
    // takes m_mutex itself, so this handler does not lock.
    server.route("POST", "/oauth/authorize", [this](const ReceivedRequest &request) {
        const QMap<QString, QString> form = decodedPairs(request.body);
        if (form.contains("cancel"))
            return FakeReply::text("<html><body>You refused the application.</body></html>", "text/html");
        authorize(form.value("oauth_token"));
        return FakeReply::text("<html><body>Authorised. Your PIN: " + Pin + ". Enter it in the application.</body></html>",
                               "text/html");
    });
    routeSigned("POST", "/statuses/update.json", true,
                [this](const ReceivedRequest &request, const QMap<QString, QString> &) { return update(request); });
    routeSigned("POST", "/statuses/upload.json", true,
                [this](const ReceivedRequest &request, const QMap<QString, QString> &) { return upload(request); });
    routeSigned("GET", "/friendships/show.json", true, [](const ReceivedRequest &request, const QMap<QString, QString> &) {
        // Answers that neither side follows the other. The queried target_id is echoed into the
        // JSON without quotes.
        const QByteArray target = decodedPairs(request.query).value("target_id").toUtf8();
        return FakeReply::text(R"({"source":{"id":)" + UserId + R"(,"following":false},"target":{"id":)" + target
                                   + R"(,"following":false}})",
                               "application/json");
    });
    routeSigned("POST", "/friendships/create.json", true,
                [this](const ReceivedRequest &request, const QMap<QString, QString> &) {
                    // Runs inside routeSigned's lock, so appending to m_followed needs no lock of
                    // its own.
                    const QString id = decodedPairs(request.body).value("user_id");
                    m_followed << id;
                    return FakeReply::text(R"({"id":)" + id.toUtf8() + R"(,"following":true})", "application/json");
                });
}

// The checks run in a fixed order, and the first failure gives the answer. First comes the
// signature, whose failure is counted in m_signatureFailures. Then comes the access token, for
// routes that need one. Then comes the "source" key, for paths outside /oauth/. Then a reply set
// with setReply for the path wins. Only after all of that does the route's own answer run. So a
// scripted reply still needs a correctly signed, authorised request.
void FakeSinaWeibo::routeSigned(const QByteArray &method, const QByteArray &path, bool needsAccessToken, Answer answer)
{
    server.route(method, path, [this, path, needsAccessToken, answer](const ReceivedRequest &request) {
        QMutexLocker lock(&m_mutex);
        const std::optional<QMap<QString, QString>> items = verified(request);
        if (!items) {
            ++m_signatureFailures;
            return weiboError(401, path, "40107:Error: invalid signature");
        }
        // A request signed without a token looks up "", which is not an issued key, so it fails
        // here.
        if (needsAccessToken && !m_accessTokens.contains(items->value("oauth_token")))
            return weiboError(401, path, "40072:Error: accessor was revoked!");
        // The token requests carry no application key of their own.
        if (!path.startsWith("/oauth/") && sourceOf(request) != m_consumer.key)
            return weiboError(400, path, "40022:Error: source paramter(appkey) is missing");
        if (m_replies.contains(path))
            return m_replies.value(path);
        return answer(request, *items);
    });
}

// Gathers the non-file multipart parts as the name/value pairs the signature covers; file parts
// are not signed. The client signs an upload by those parts and then drops its query, so a
// multipart request that still has a query is rejected.
std::optional<QMap<QString, QString>> FakeSinaWeibo::verified(const ReceivedRequest &request)
{
    QList<QPair<QString, QString>> textParts;
    for (const ReceivedPart &part : request.parts) {
        if (part.fileName.isEmpty())
            textParts.append({QString::fromUtf8(part.name), QString::fromUtf8(part.content)});
    }
    // A multipart upload arrives without the query it was signed with.
    if (!request.parts.isEmpty() && !request.query.isEmpty())
        return std::nullopt;
    // Hands the text parts to verifiedOAuthItems together with the server's base URL and the
    // consumer, whose tokens map holds every secret issued so far.
    return verifiedOAuthItems(request, server.baseUrl(), m_consumer, textParts);
}

// Callers hold m_mutex. The serial counts all tokens issued so far, of both kinds. The first
// request token is "request-1+key/=" with secret "request secret&1", and an access token issued
// after it is "access-2+key/=". Keys stay distinct because the map only grows.
QPair<QString, QString> FakeSinaWeibo::issueToken(const QString &kind)
{
    const int serial = int(m_consumer.tokens.size()) + 1;
    // Characters that need escaping, so that a token's encoding is part of what is checked.
    const QString key = QStringLiteral("%1-%2+key/=").arg(kind).arg(serial);
    const QString secret = QStringLiteral("%1 secret&%2").arg(kind).arg(serial);
    m_consumer.tokens.insert(key, secret);
    return {key, secret};
}

QString FakeSinaWeibo::authorize(const QString &requestToken)
{
    QMutexLocker lock(&m_mutex);
    // Every authorised token gets the same fixed PIN. Authorising the same token again just
    // rewrites its entry.
    m_authorizedRequestTokens.insert(requestToken, QString::fromLatin1(Pin));
    return QString::fromLatin1(Pin);
}

QPair<QString, QString> FakeSinaWeibo::issueAccessToken()
{
    QMutexLocker lock(&m_mutex);
    const QPair<QString, QString> token = issueToken(QStringLiteral("access"));
    // Adding the key to m_accessTokens lets the token pass the needsAccessToken check without the
    // OAuth exchange.
    m_accessTokens << token.first;
    return token;
}

void FakeSinaWeibo::setReply(const QByteArray &path, const FakeReply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_replies.insert(path, reply);
}

int FakeSinaWeibo::signatureFailures() const
{
    QMutexLocker lock(&m_mutex);
    return m_signatureFailures;
}

QStringList FakeSinaWeibo::statuses() const
{
    QMutexLocker lock(&m_mutex);
    return m_statuses;
}

QList<QByteArray> FakeSinaWeibo::pictures() const
{
    QMutexLocker lock(&m_mutex);
    return m_pictures;
}

QStringList FakeSinaWeibo::followed() const
{
    QMutexLocker lock(&m_mutex);
    return m_followed;
}

FakeReply FakeSinaWeibo::requestToken()
{
    // Runs under routeSigned's lock, which issueToken requires.
    const auto [key, secret] = issueToken(QStringLiteral("request"));
    return FakeReply::text("oauth_token=" + encoded(key) + "&oauth_token_secret=" + encoded(secret));
}

FakeReply FakeSinaWeibo::accessToken(const QMap<QString, QString> &items)
{
    // The exchange is signed with the request token, so its key arrives as the oauth_token item.
    // The oauth_verifier must equal the PIN that authorize stored for that key. An unauthorised
    // token and a wrong PIN both get the same 401.
    const QString requestToken = items.value("oauth_token");
    const auto authorized = m_authorizedRequestTokens.constFind(requestToken);
    if (authorized == m_authorizedRequestTokens.cend() || *authorized != items.value("oauth_verifier"))
        return weiboError(401, "/oauth/access_token", "40113:Error: oauth_verifier is wrong");
    // A request token is exchanged once.
    m_authorizedRequestTokens.remove(requestToken);
    // The request token's secret stays in m_consumer.tokens; only its authorisation is removed. A
    // second exchange is still correctly signed, but it fails the verifier check.
    const auto [key, secret] = issueToken(QStringLiteral("access"));
    m_accessTokens << key;
    return FakeReply::text("oauth_token=" + encoded(key) + "&oauth_token_secret=" + encoded(secret)
                           + "&user_id=" + UserId);
}

FakeReply FakeSinaWeibo::update(const ReceivedRequest &request)
{
    // Reads the status from the URL-encoded form body. A body without a status appends an empty
    // string.
    m_statuses << decodedPairs(request.body).value("status");
    return FakeReply::text(R"({"id":11488058246,"text":"sent"})", "application/json");
}

FakeReply FakeSinaWeibo::upload(const ReceivedRequest &request)
{
    // Status parts go to m_statuses. A picture is kept only when its name is "pic", its file name
    // is "image.jpg" and its type is "image/jpeg". Any other part is dropped without an error, and
    // the reply is the same either way.
    for (const ReceivedPart &part : request.parts) {
        if (part.name == "status")
            m_statuses << QString::fromUtf8(part.content);
        else if (part.name == "pic" && part.fileName == "image.jpg" && part.contentType == "image/jpeg")
            m_pictures << part.content;
    }
    return FakeReply::text(R"({"id":11488058247,"text":"sent","original_pic":"http://ww1.sinaimg.cn/x.jpg"})",
                           "application/json");
}

} // namespace testsupport
