/*
 * Wraps standard Base64 text into 64-character lines joined by CR LF; for example, 100 bytes
 * encode to 136 characters, split into lines of 64, 64 and 8.
 */
#include "core/Base64.h"

QString base64EncodedString(const QByteArray &data)
{
    constexpr qsizetype lineLength = 64;
    const QByteArray encoded = data.toBase64();
    QByteArray wrapped;
    wrapped.reserve(encoded.size() + encoded.size() / lineLength * 2);
    for (qsizetype start = 0; start < encoded.size(); start += lineLength) {
        if (start > 0)
            wrapped += "\r\n";
        wrapped += encoded.mid(start, lineLength);
    }
    return QString::fromLatin1(wrapped);
}
