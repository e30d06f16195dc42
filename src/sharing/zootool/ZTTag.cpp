/*
 * Converts a tag between the service's key-value form and typed fields through the shared
 * conversion helpers; dictionary() writes back only values that were present, so absent or
 * non-numeric entries stay absent.
 */
#include "sharing/zootool/ZTTag.h"

#include "sharing/zootool/ZTValueConversion.h"

using namespace ZTValueConversion;

ZTTag::ZTTag(const QVariantMap &d)
    : tid(text(d, QStringLiteral("id"))), name(text(d, QStringLiteral("tag"))),
      recent(number(d, QStringLiteral("recent"))), fav(number(d, QStringLiteral("fav"))),
      suggestion(number(d, QStringLiteral("suggestion")))
{
}

QVariantMap ZTTag::dictionary() const
{
    QVariantMap d;
    putText(d, QStringLiteral("id"), tid);
    putText(d, QStringLiteral("tag"), name);
    putNumber(d, QStringLiteral("recent"), recent);
    putNumber(d, QStringLiteral("fav"), fav);
    putNumber(d, QStringLiteral("suggestion"), suggestion);
    return d;
}
