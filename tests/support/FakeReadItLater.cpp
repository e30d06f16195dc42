/*
 * Fakes the Read It Later auth and add calls on its own FakeHttpServer. Both handlers check the
 * user name, password and API key among the decoded pairs: the auth call reads them from the query
 * and the add call from the form body. Handlers run on the server's threads, so the scripted
 * replies and the log of adds sit behind m_mutex.
 */
#include "support/FakeReadItLater.h"

#include "support/FakeSharingServices.h"

namespace testsupport {

FakeReadItLater::FakeReadItLater(QString username, QString password, QString apiKey)
    : m_username(std::move(username)), m_password(std::move(password)), m_apiKey(std::move(apiKey)),
      m_authReply(FakeReply::text("200 OK")), m_addReply(FakeReply::text("200 OK"))
{
    server.route("GET", "/v2/auth", [this](const ReceivedRequest &request) {
        QMutexLocker lock(&m_mutex);
        // Matching credentials get whatever reply is current, which is 200 "200 OK" until
        // setAuthReply changes it.
        return matches(decodedPairs(request.query)) ? m_authReply : FakeReply::status(401, "401 Unauthorized");
    });
    server.route("POST", "/v2/add", [this](const ReceivedRequest &request) {
        QMutexLocker lock(&m_mutex);
        const QMap<QString, QString> pairs = decodedPairs(request.body);
        if (!matches(pairs))
            return FakeReply::status(401, "401 Unauthorized");
        // A matched add is recorded before replying, whatever status the scripted reply carries.
        m_adds << pairs;
        return m_addReply;
    });
}

bool FakeReadItLater::matches(const QMap<QString, QString> &pairs) const
{
    return pairs.value("username") == m_username && pairs.value("password") == m_password
        && pairs.value("apikey") == m_apiKey;
}

void FakeReadItLater::setAuthReply(const FakeReply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_authReply = reply;
}

void FakeReadItLater::setAddReply(const FakeReply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_addReply = reply;
}

QList<QMap<QString, QString>> FakeReadItLater::adds() const
{
    QMutexLocker lock(&m_mutex);
    return m_adds;
}

} // namespace testsupport
