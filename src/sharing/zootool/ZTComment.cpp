/*
 * Reads a comment from a reply object and writes it back under the same keys, nesting its author
 * as a user dictionary.
 */
#include "sharing/zootool/ZTComment.h"

#include "sharing/zootool/ZTValueConversion.h"

ZTComment::ZTComment(const QVariantMap &d)
    : text(ZTValueConversion::text(d, QStringLiteral("text"))),
      added(ZTValueConversion::date(d, QStringLiteral("added")))
{
    const QVariant author = d.value(QStringLiteral("user"));
    // A "user" value that is not an object leaves user empty, and dictionary() then omits that
    // key.
    if (author.typeId() == QMetaType::QVariantMap)
        user = ZTUser(author.toMap());
}

QVariantMap ZTComment::dictionary() const
{
    QVariantMap d;
    if (user)
        d.insert(QStringLiteral("user"), user->dictionary());
    ZTValueConversion::putText(d, QStringLiteral("text"), text);
    ZTValueConversion::putDate(d, QStringLiteral("added"), added);
    return d;
}
