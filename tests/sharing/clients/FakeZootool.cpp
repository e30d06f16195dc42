/*
 * Fakes the Zootool API. Every GET or POST under "/api/" passes one HTTP Digest check and then
 * returns the reply scripted for that path, or a JSON success. setPassword() swaps the digest
 * checker under the same mutex that answer() holds, so a request is checked wholly against the old
 * or wholly against the new password.
 */
#include "sharing/clients/FakeZootool.h"

#include <QCryptographicHash>

namespace testsupport {

namespace {

QString sha1Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace

FakeZootool::FakeZootool(const QString &user, const QString &password) : m_user(user)
{
    setPassword(password);
    for (const QByteArray &method : {QByteArray("GET"), QByteArray("POST")})
        server.route(method, "/api/*", [this](const ReceivedRequest &request) { return answer(request); });
}

void FakeZootool::setReply(const QByteArray &path, const FakeReply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_replies.insert(path, reply);
}

void FakeZootool::setPassword(const QString &password)
{
    QMutexLocker lock(&m_mutex);
    // The digest secret is the SHA-1 hex of the password, not the password itself.
    m_digest = std::make_unique<FakeDigestAuthentication>(QStringLiteral("rhino"), m_user, sha1Hex(password));
}

FakeReply FakeZootool::answer(const ReceivedRequest &request)
{
    QMutexLocker lock(&m_mutex);
    if (!m_digest->accepts(request))
        return m_digest->challenge();
    // Scripted replies are looked up by the request's exact path; any unscripted path gets the
    // default success body.
    return m_replies.value(request.path,
                           FakeReply::text(R"({"status":"success","msg":"Item added"})", "application/json"));
}

} // namespace testsupport
