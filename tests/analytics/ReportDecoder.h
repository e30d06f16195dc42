#pragma once

// Reads reports the way the analytics service would: byte by byte, every field in order,
// big-endian, nothing left over. It shares no code with the writer.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace analyticstest {

using Pairs = QList<QPair<QString, QString>>;

struct DecodedEvent {
    QString name;
    Pairs parameters;
    qint64 startOffset = 0;
    qint64 duration = 0;
};

struct DecodedError {
    qint64 time = 0;
    QString errorId;
    QString message;
    QString exception;
};

struct DecodedState {
    int state = 0;
    qint64 sessionOffset = 0;
};

struct DecodedImpression {
    QString hook;
    int adFormat = 0;
    qint64 adId = 0;
    qint64 canvasId = 0;
    QByteArray adCookie;
    QList<DecodedState> states;
};

struct DecodedSession {
    int serializationVersion = 0;
    QString appVersion;
    qint64 startTime = 0;
    qint64 length = 0;
    qint64 pause = 0;
    QString locale;
    QString timeZone;
    bool internetAvailable = false;
    QString userID;
    int constant = 0;
    double latitude = 0;
    double longitude = 0;
    float accuracy = 0;
    qint32 pageViewCount = 0;
    int reserved[2] = {0, 0};
    int gender = 0; // as the signed byte it is
    bool agePresent = false;
    qint64 birthDate = 0;
    QList<QPair<QString, qint32>> eventCounts;
    QList<DecodedEvent> events;
    bool eventLogComplete = false;
    qint32 totalErrors = 0;
    QList<DecodedError> errors;
    QList<DecodedImpression> impressions;
};

struct DecodedReport {
    int protocol = 0;
    int requestAds = 0;
    qint64 cacheTimeStamp = 0;
    QList<QPair<int, qint64>> cachedItems;
    int platform = 0;
    int agent = 0;
    qint64 now = 0;
    QString apiKey;
    QString appVersion;
    int idType = 0;
    QString phoneID;   // id type 0
    QByteArray hashedID; // id type 1
    qint64 initialTimestamp = 0;
    qint64 sessionTimestamp = 0;
    Pairs properties;
    QList<DecodedSession> sessions;
};

// A report, or nothing with the reason in `failure` when the bytes are not one whole report.
std::optional<DecodedReport> decodeReport(const QByteArray &bytes, QString *failure = nullptr);
// One session record standing alone (as the stored list keeps them).
std::optional<DecodedSession> decodeSessionRecord(const QByteArray &bytes, QString *failure = nullptr);

} // namespace analyticstest
