/*
 * Implements the server half of HTTP Digest authentication for fake servers. challenge() sends a
 * 401 with a fresh random nonce. accepts() parses the client's Authorization header into fields
 * and checks the user, realm and request address. It then recomputes the MD5 response from the
 * stored secret and compares it with the one sent. The object keeps no record of the challenges it
 * issued: the nonce, nc, cnonce and qop are taken from the header as given and only enter the
 * hash.
 */
#include "support/FakeDigestAuthentication.h"

#include <QCryptographicHash>
#include <QMap>
#include <QRegularExpression>
#include <QUuid>

namespace testsupport {

namespace {

QByteArray md5Hex(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// The name=value pairs of a Digest header, quoted values unquoted.
QMap<QByteArray, QByteArray> digestFields(const QByteArray &header)
{
    QMap<QByteArray, QByteArray> fields;
    // Each match is a word key, then either a quoted value (group 2) or a bare value running up to
    // a comma or whitespace (group 3).
    static const QRegularExpression pair(QStringLiteral(R"re((\w+)=(?:"([^"]*)"|([^,\s]*)))re"));
    // Drops the scheme word, e.g. "Digest ", before matching pairs.
    const QString text = QString::fromLatin1(header.mid(header.indexOf(' ') + 1));
    for (const QRegularExpressionMatch &match : pair.globalMatch(text)) {
        // Group 2 is null when the bare branch matched, so the bare value is used then.
        const QString value = match.captured(2).isNull() ? match.captured(3) : match.captured(2);
        fields.insert(match.captured(1).toLatin1(), value.toLatin1());
    }
    return fields;
}

} // namespace

FakeDigestAuthentication::FakeDigestAuthentication(QString realm, QString user, QString secret)
    : m_realm(std::move(realm)), m_user(std::move(user)), m_secret(std::move(secret))
{
}

FakeReply FakeDigestAuthentication::challenge(const QByteArray &page) const
{
    // Id128 gives 32 hex digits with no braces or dashes, which fits inside the quoted nonce.
    const QByteArray nonce = QUuid::createUuid().toByteArray(QUuid::Id128);
    return FakeReply::text(page, "text/html")
        .withStatus(401)
        .withHeader("WWW-Authenticate", "Digest realm=\"" + m_realm.toUtf8() + "\", qop=\"auth\", nonce=\"" + nonce
                                            + "\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\", algorithm=MD5");
}

bool FakeDigestAuthentication::accepts(const ReceivedRequest &request) const
{
    const QByteArray header = request.header("Authorization");
    if (!header.startsWith("Digest "))
        return false;
    const QMap<QByteArray, QByteArray> fields = digestFields(header);
    if (fields.value("username") != m_user.toUtf8() || fields.value("realm") != m_realm.toUtf8())
        return false;
    // Rebuilds the address as the client sent it: the path, plus "?query" only when a query
    // exists.
    const QByteArray target = request.query.isEmpty() ? request.path : request.path + '?' + request.query;
    // The server library hands header values over percent-decoded: the address is compared
    // decoded and hashed as it was sent.
    if (fields.value("uri") != QByteArray::fromPercentEncoding(target))
        return false;
    // HA1 = MD5(user:realm:secret).
    const QByteArray ha1 = md5Hex(m_user.toUtf8() + ':' + m_realm.toUtf8() + ':' + m_secret.toUtf8());
    // HA2 = MD5(method:address), hashed from the encoded form.
    const QByteArray ha2 = md5Hex(request.method + ':' + target);
    // With qop "auth", the response is MD5(HA1:nonce:nc:cnonce:qop:HA2), in this exact field
    // order.
    const QByteArray expected = md5Hex(ha1 + ':' + fields.value("nonce") + ':' + fields.value("nc") + ':'
                                       + fields.value("cnonce") + ':' + fields.value("qop") + ':' + ha2);
    return fields.value("response") == expected;
}

} // namespace testsupport
