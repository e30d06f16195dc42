/*
 * Fakes two bookmarking services on a FakeHttpServer. Each constructor registers route handlers
 * that compare the request's credentials with the ones given at construction and answer a scripted
 * FakeReply. Tests can swap that reply through the setters at any time, and each fake's mutex
 * keeps a setter and a handler from touching the reply at once. decodedPairs parses query strings
 * and form bodies, here and in the other fakes.
 */
#include "support/FakeSharingServices.h"

#include <QUrl>

namespace testsupport {

// Splits on '&', then at the first '=' only, so "a=b=c" gives a → "b=c". A pair without '=' maps
// its name to an empty value. A repeated name keeps its last value, because QMap::insert
// overwrites.
QMap<QString, QString> decodedPairs(const QByteArray &encoded)
{
    QMap<QString, QString> pairs;
    for (const QByteArray &pair : encoded.split('&')) {
        // Skips the empty pieces that an empty input, a leading or trailing '&', or a doubled '&'
        // leaves behind.
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        const QByteArray name = equals < 0 ? pair : pair.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        pairs.insert(QUrl::fromPercentEncoding(name), QUrl::fromPercentEncoding(value));
    }
    return pairs;
}

FakePinboard::FakePinboard(QString username, QString password)
    : m_reply(FakeReply::text("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<result code=\"done\" />\n", "text/xml")),
      m_authorization("Basic " + (username + QLatin1Char(':') + password).toUtf8().toBase64())
{
    server.route("GET", "/v1/posts/add", [this](const ReceivedRequest &request) {
        QMutexLocker lock(&m_mutex);
        // The header must equal, byte for byte, the "Basic" value built in the constructor; a
        // missing header compares as empty and also gets 401.
        if (request.header("Authorization") != m_authorization)
            return FakeReply::status(401, "401 Forbidden");
        return m_reply;
    });
}

void FakePinboard::setReply(const FakeReply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_reply = reply;
}

FakeInstapaper::FakeInstapaper(QString username, QString password)
    : m_username(std::move(username)), m_password(std::move(password)), m_authenticateReply(FakeReply::status(200, "200")),
      m_addReply(FakeReply::status(201, "201"))
{
    server.route("GET", "/api/authenticate", [this](const ReceivedRequest &request) {
        QMutexLocker lock(&m_mutex);
        return answer(decodedPairs(request.query), m_authenticateReply);
    });
    server.route("POST", "/api/add", [this](const ReceivedRequest &request) {
        QMutexLocker lock(&m_mutex);
        return answer(decodedPairs(request.body), m_addReply);
    });
}

FakeReply FakeInstapaper::answer(const QMap<QString, QString> &pairs, const FakeReply &reply) const
{
    // value() gives an empty string for a missing name, so a request without a password passes
    // only when the configured password is empty too.
    if (pairs.value("username") != m_username || pairs.value("password") != m_password)
        return FakeReply::status(403, "403");
    return reply;
}

void FakeInstapaper::setAuthenticateReply(const FakeReply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_authenticateReply = reply;
}

void FakeInstapaper::setAddReply(const FakeReply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_addReply = reply;
}

} // namespace testsupport
