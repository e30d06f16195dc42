#pragma once

#include "support/FakeHttpServer.h"

#include <QMap>
#include <QMutex>
#include <optional>

namespace testsupport {

// Facebook's REST server at "/restserver.php". Every call is checked here on its own terms: a
// multipart form (cpp-httplib already refuses one without its closing line), the application's
// key, and the MD5 signature over the sorted pairs and the application's secret; a call that
// fails the check gets error 104. "facebook.auth.getSession" with an issued token answers a
// session; a scripted reply replaces every answer.
class FakeFacebook {
public:
    static constexpr quint64 Uid = 1234567890123ULL;
    static inline const QString SessionKey = QStringLiteral("2.session-key-of-the-fake");
    static inline const QString SessionSecret = QStringLiteral("session-secret-of-the-fake");
    static constexpr qint64 Expires = 1767268800; // 2026-01-01 12:00 UTC

    FakeFacebook(QString apiKey, QString apiSecret);

    QString issueToken();
    void setReply(const FakeReply &reply);
    int signatureFailures() const;
    // The form fields of the last call as they arrived.
    QMap<QString, QString> lastFields() const;

    FakeHttpServer server;

private:
    FakeReply answer(const ReceivedRequest &request);

    mutable QMutex m_mutex;
    QString m_apiKey;
    QString m_apiSecret;
    QStringList m_tokens;
    std::optional<FakeReply> m_reply;
    int m_signatureFailures = 0;
    QMap<QString, QString> m_lastFields;
};

FakeReply facebookXml(const QByteArray &body, int status = 200);
FakeReply facebookError(int code, const QByteArray &message);

} // namespace testsupport
