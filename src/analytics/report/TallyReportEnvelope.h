#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The header fields of one report, gathered by its sender from the image cache, the options and
// the running session (empty texts and no start time when there is none).
struct TallyReportHeader {
    bool requestAds = false;
    qint64 cacheTimeStamp = 0;
    QList<qint64> cachedItemIds;
    QDateTime now;
    QString apiKey;
    QString appVersion;
    bool udidEnabled = true;
    QString phoneID;
    QDateTime initialTimestamp;
    QDateTime sessionTimestamp;
};

// The report envelope: the header, then the session records back to back. The records are
// built once, when their session ends, and copied in unchanged.
class TallyReportEnvelope {
public:
    TallyReportEnvelope() = delete;

    static constexpr quint16 Protocol = 15;
    static constexpr quint16 Platform = 8;
    static constexpr quint16 Agent = 42;
    static constexpr int CacheItemType = 1;
    enum IdType : quint16 { PhoneIdType = 0, HashedIdType = 1 };
    static inline const QString DeviceModelKey = QStringLiteral("device.model.1");
    static inline const QString DeviceModel = QStringLiteral("iOS4Device");

    static QByteArray dataForSessions(const QList<QByteArray> &records, const TallyReportHeader &header);

    // "IPHONE" followed by the device's identifier.
    static QString phoneID(const QString &deviceIdentifier);
    // The 20-byte SHA-1 digest of the phone id's UTF-8 bytes.
    static QByteArray flurryID(const QString &phoneID);
    static QByteArray hashData(const QByteArray &data);
};
