/*
 * Builds an ad record over its eight field keys. A null cookie is stored as no value, and
 * adCookieString renders the stored cookie bytes as hex text.
 */
#include "analytics/ads/TallyAd.h"

TallyAd::TallyAd()
    : TallyAdRecord(ClassName, {QStringLiteral("adId"), QStringLiteral("projectId"), QStringLiteral("adText"),
                                QStringLiteral("advertiser"), QStringLiteral("canvasId"), QStringLiteral("imageId"),
                                QStringLiteral("adCookieSize"), QStringLiteral("adCookie")})
{
}

void TallyAd::setAdCookie(const QByteArray &cookie)
{
    setValue(QStringLiteral("adCookie"), cookie.isNull() ? QVariant() : QVariant(cookie));
}

QString TallyAd::adCookieString() const
{
    return QString::fromLatin1(adCookie().toHex());
}
