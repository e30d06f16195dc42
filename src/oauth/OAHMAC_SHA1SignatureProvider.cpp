#include "oauth/OAHMAC_SHA1SignatureProvider.h"

#include <QMessageAuthenticationCode>

QString OAHMAC_SHA1SignatureProvider::signClearText(const QString &text, const QString &secret) const
{
    const QByteArray digest =
        QMessageAuthenticationCode::hash(text.toUtf8(), secret.toUtf8(), QCryptographicHash::Sha1);
    return QString::fromLatin1(digest.toBase64());
}
