/*
 * Builds one report: a header from TallyReportHeader and the class constants, then the given
 * session records copied unchanged. The device id is written either as the phone id text or, when
 * udidEnabled is off, as its SHA-1 digest from flurryID() and hashData(), each after an id type
 * ushort telling which.
 */
#include "analytics/report/TallyReportEnvelope.h"

#include "analytics/report/TallyProtocolData.h"

#include <QCryptographicHash>

QByteArray TallyReportEnvelope::dataForSessions(const QList<QByteArray> &records, const TallyReportHeader &header)
{
    using P = TallyProtocolData;
    QByteArray data;
    P::appendUshort(Protocol, data);
    P::appendUshort(header.requestAds ? 1 : 0, data);
    P::appendLong(header.cacheTimeStamp, data);
    // The cached items are counted with cappedCount and only that many are written, each as a type
    // byte and a 64-bit id, so the count and the entries always agree.
    const quint16 cachedItems = P::cappedCount(header.cachedItemIds.size());
    P::appendUshort(cachedItems, data);
    for (qsizetype i = 0; i < cachedItems; ++i) {
        P::appendByte(CacheItemType, data);
        P::appendLong(header.cachedItemIds.at(i), data);
    }
    P::appendUshort(Platform, data);
    P::appendUshort(Agent, data);
    P::appendTimestamp(header.now, data);
    P::appendString(header.apiKey, data);
    P::appendString(header.appVersion, data);
    if (header.udidEnabled) {
        P::appendUshort(PhoneIdType, data);
        P::appendString(header.phoneID, data);
    } else {
        P::appendUshort(HashedIdType, data);
        P::appendShortData(flurryID(header.phoneID), data);
    }
    P::appendTimestamp(header.initialTimestamp, data);
    P::appendTimestamp(header.sessionTimestamp, data);
    // A count of one key and value pair: the device model key and its value follow.
    P::appendUshort(1, data);
    P::appendString(DeviceModelKey, data);
    P::appendString(DeviceModel, data);

    // A record that is empty is no record; the count says how many really follow.
    QList<QByteArray> sent;
    for (const QByteArray &record : records) {
        // Taking stops at 65 535 records so the count fits its ushort; records past that are left
        // out of this report.
        if (!record.isEmpty() && sent.size() < P::MaxUshort)
            sent.append(record);
    }
    P::appendUshort(quint16(sent.size()), data);
    for (const QByteArray &record : std::as_const(sent))
        data.append(record);
    return data;
}

QString TallyReportEnvelope::phoneID(const QString &deviceIdentifier)
{
    return QStringLiteral("IPHONE") + deviceIdentifier;
}

QByteArray TallyReportEnvelope::flurryID(const QString &phoneID)
{
    return hashData(phoneID.toUtf8());
}

QByteArray TallyReportEnvelope::hashData(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
}
