/*
 * Reads a pack from its reply object and writes it back, with pid under "id" and iconid under
 * "icon".
 */
#include "sharing/zootool/ZTPack.h"

#include "sharing/zootool/ZTValueConversion.h"

using namespace ZTValueConversion;

ZTPack::ZTPack(const QVariantMap &d)
    : pid(text(d, QStringLiteral("id"))), name(text(d, QStringLiteral("name"))), iconid(text(d, QStringLiteral("icon")))
{
}

QVariantMap ZTPack::dictionary() const
{
    QVariantMap d;
    putText(d, QStringLiteral("id"), pid);
    putText(d, QStringLiteral("name"), name);
    putText(d, QStringLiteral("icon"), iconid);
    return d;
}
