#include "sharing/delicious/GRDeliciousReply.h"

#include <QXmlStreamReader>

std::optional<QString> GRDeliciousReply::refusal(const QByteArray &body)
{
    QXmlStreamReader reader(body);
    // Only the first element counts: a long body is never read to its end.
    if (!reader.readNextStartElement() || reader.name() != u"result")
        return std::nullopt;
    const QXmlStreamAttributes attributes = reader.attributes();
    if (!attributes.hasAttribute(QStringLiteral("code")))
        return std::nullopt;
    const QStringView code = attributes.value(QStringLiteral("code"));
    if (code == u"done")
        return std::nullopt;
    return code.toString();
}
