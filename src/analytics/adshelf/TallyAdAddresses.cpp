/*
 * Builds the ad host addresses by joining a base address from the API with one shared query of
 * nine fields. The query draws on the current session, the known device identifier, the ad, the
 * impression and the present clock time. With no current session, the key is empty and the session
 * start is 0.
 */
#include "analytics/adshelf/TallyAdAddresses.h"

#include "analytics/TallyAPI.h"
#include "analytics/ads/TallyAd.h"
#include "analytics/ads/TallyAdImpression.h"
#include "analytics/report/TallyDeviceIdentifier.h"
#include "analytics/report/TallyReportEnvelope.h"
#include "analytics/session/TallySession.h"
#include "platform/foundation/Clock.h"

#include <QUrl>

namespace {

QString number(const QVariant &value)
{
    // An unset value gives an empty text. A set one is read as an integer, so a text that is no
    // number gives 0.
    return value.isValid() ? QString::number(value.toLongLong()) : QString();
}

QString query(const QString &hook, const QString &canvasId, const TallyAd &ad, const TallyAdImpression &impression)
{
    const std::shared_ptr<TallySession> session = TallySession::currentSession();
    const QString apiKey = session ? session->apiKey() : QString();
    const qint64 sessionStart = session ? session->startTime().toMSecsSinceEpoch() : 0;
    const QString phoneID = TallyReportEnvelope::phoneID(TallyDeviceIdentifier::knownIdentifier());
    // Every character a query gives a meaning to is escaped, so a hook name cannot add fields.
    return QStringLiteral("?apik=%1&cid=%2&adid=%3&pid=%4&sid=%5&its=%6&hid=%7&ac=%8&ats=%9")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(apiKey)), canvasId, number(ad.adId()),
             QString::fromLatin1(QUrl::toPercentEncoding(phoneID)), QString::number(sessionStart),
             QString::number(impression.timeIntervalSinceSessionStart()),
             QString::fromLatin1(QUrl::toPercentEncoding(hook)), ad.adCookieString(),
             QString::number(foundation::Clock::current().now().toMSecsSinceEpoch()));
}

} // namespace

QString TallyAdAddresses::webUrlForCanvas(bool canvas, const QString &hook, const TallyAd &ad,
                                          const TallyAdImpression &impression, const QString &canvasOrientation)
{
    QString base = TallyAPI::appStoreURL();
    // A null orientation or a case-insensitive "portrait" picks the portrait canvas; any other
    // value, even an empty non-null one, picks the landscape canvas.
    if (canvas)
        base = canvasOrientation.isNull() || canvasOrientation.compare(QLatin1String("portrait"), Qt::CaseInsensitive) == 0
                   ? TallyAPI::canvasURL()
                   : TallyAPI::landscapeCanvasURL();
    return base + query(hook, number(ad.canvasId()), ad, impression);
}

QString TallyAdAddresses::webUrlForOffer(const QString &hook, const TallyAd &ad, const TallyAdImpression &impression)
{
    // The canvas id field is fixed at 0 here.
    return TallyAPI::appStoreURL() + query(hook, QStringLiteral("0"), ad, impression);
}
