/*
 * A fake of the Facebook REST server that answers POST /restserver.php. It reads the multipart
 * fields and recomputes the signature as an MD5 hex digest of the sorted name=value pairs followed
 * by the API secret. A mismatch, or a wrong api_key, is counted and answered with error 104. Once
 * a request passes that check, a reply set through setReply is returned if there is one. Otherwise
 * only facebook.auth.getSession with a token from issueToken succeeds. facebookXml and
 * facebookError build the XML replies used both here and by the tests.
 */
#include "sharing/clients/FakeFacebook.h"

#include <QCryptographicHash>
#include <QMutexLocker>
#include <algorithm>

namespace testsupport {

FakeReply facebookXml(const QByteArray &body, int status)
{
    return FakeReply::text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body, "text/xml").withStatus(status);
}

FakeReply facebookError(int code, const QByteArray &message)
{
    return facebookXml("<error_response><error_code>" + QByteArray::number(code) + "</error_code><error_msg>" + message
                       + "</error_msg><request_args list=\"true\"><arg><key>method</key>"
                         "<value>facebook.auth.getSession</value></arg></request_args></error_response>");
}

FakeFacebook::FakeFacebook(QString apiKey, QString apiSecret)
    : m_apiKey(std::move(apiKey)), m_apiSecret(std::move(apiSecret))
{
    server.route("POST", "/restserver.php", [this](const ReceivedRequest &request) { return answer(request); });
}

QString FakeFacebook::issueToken()
{
    QMutexLocker lock(&m_mutex);
    // Tokens are numbered from one, so the first one issued is token-1.
    m_tokens << QStringLiteral("token-%1").arg(m_tokens.size() + 1);
    return m_tokens.last();
}

void FakeFacebook::setReply(const FakeReply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_reply = reply;
}

int FakeFacebook::signatureFailures() const
{
    QMutexLocker lock(&m_mutex);
    return m_signatureFailures;
}

QMap<QString, QString> FakeFacebook::lastFields() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastFields;
}

FakeReply FakeFacebook::answer(const ReceivedRequest &request)
{
    QMutexLocker lock(&m_mutex);
    // Fields are replaced on every request, so lastFields only ever shows the latest one.
    m_lastFields.clear();
    for (const ReceivedPart &part : request.parts)
        m_lastFields.insert(QString::fromUtf8(part.name), QString::fromUtf8(part.content));

    QStringList names = m_lastFields.keys();
    names.removeAll(QStringLiteral("sig"));
    // The sort ignores case, so alpha comes before Zeta even though Z precedes a in plain
    // code-point order.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QByteArray signedText;
    for (const QString &name : names)
        signedText += (name + '=' + m_lastFields.value(name)).toUtf8();
    signedText += m_apiSecret.toUtf8();
    const QString expected = QString::fromLatin1(QCryptographicHash::hash(signedText, QCryptographicHash::Md5).toHex());
    if (m_lastFields.value(QStringLiteral("api_key")) != m_apiKey || m_lastFields.value(QStringLiteral("sig")) != expected) {
        ++m_signatureFailures;
        return facebookError(104, "Incorrect signature");
    }
    // A reply set by a test skips the method and token checks, which is why tests can send the
    // token "t".
    if (m_reply)
        return *m_reply;
    if (m_lastFields.value(QStringLiteral("method")) != QStringLiteral("facebook.auth.getSession"))
        return facebookError(3, "Unknown method");
    // A token this fake never issued gets error 100.
    if (!m_tokens.contains(m_lastFields.value(QStringLiteral("auth_token"))))
        return facebookError(100, "Invalid parameter");
    return facebookXml("<auth_getSession_response>\n  <session_key>" + SessionKey.toUtf8() + "</session_key>\n  <uid>"
                       + QByteArray::number(Uid) + "</uid>\n  <expires>" + QByteArray::number(Expires)
                       + "</expires>\n  <secret>" + SessionSecret.toUtf8() + "</secret>\n</auth_getSession_response>");
}

} // namespace testsupport
