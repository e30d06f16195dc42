#pragma once

#include "support/FakeHttpServer.h"

#include <QMap>
#include <QMutex>
#include <QStringList>

namespace testsupport {

// Read It Later's two calls: "/v2/auth" (GET, query) and "/v2/add" (POST, form). Each answers its
// reply when the user name, password and API key match, else 401. Every add that matched is kept.
class FakeReadItLater {
public:
    FakeReadItLater(QString username, QString password, QString apiKey);

    void setAuthReply(const FakeReply &reply);
    void setAddReply(const FakeReply &reply);
    // The decoded pairs of every add whose credentials matched.
    QList<QMap<QString, QString>> adds() const;
    FakeHttpServer server;

private:
    bool matches(const QMap<QString, QString> &pairs) const;

    mutable QMutex m_mutex;
    QString m_username;
    QString m_password;
    QString m_apiKey;
    FakeReply m_authReply;
    FakeReply m_addReply;
    QList<QMap<QString, QString>> m_adds;
};

} // namespace testsupport
