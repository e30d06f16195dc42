// The report's primitives and envelope at the edges: long and foreign texts, dates before 1970,
// data too long for its length field, and the hashed device id.
#include "analytics/ReportDecoder.h"

#include "analytics/report/TallyProtocolData.h"
#include "analytics/report/TallyReportEnvelope.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using analyticstest::decodeReport;
using P = TallyProtocolData;

namespace {

// Returns only what appendString writes: a two-byte big-endian byte count, then the UTF-8 bytes.
QByteArray string(const QString &text)
{
    QByteArray data;
    P::appendString(text, data);
    return data;
}

TEST(ProtocolDataTest, TextsAreCutTo255UnitsWithoutSplittingACharacter)
{
    // A single character that takes two UTF-16 units and four UTF-8 bytes.
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    struct Case {
        const char *name;
        QString text;
        QString written;
    };
    // The limit counts UTF-16 units, not bytes. With 254 units plus the pair, the total is 256, so
    // the pair is dropped whole instead of being split. With 253 units plus the pair, the total is
    // exactly 255, so only the 'b' is cut.
    const QList<Case> cases{
        {"255 units whole", QString(255, 'a'), QString(255, 'a')},
        {"256 units cut", QString(256, 'a'), QString(255, 'a')},
        {"a pair across the cut", QString(254, 'a') + face, QString(254, 'a')},
        {"a pair before the cut", QString(253, 'a') + face + 'b', QString(253, 'a') + face},
        {"nothing", QString(), QString()},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const QByteArray utf8 = test.written.toUtf8();
        // The expected length counts bytes, padded to four hex digits. For example, 253 a's plus
        // the four-byte character give 257, written as "0101".
        EXPECT_EQ(string(test.text), QByteArray::fromHex(QByteArray::number(utf8.size(), 16).rightJustified(4, '0')) + utf8);
    }
    // é is one unit but two UTF-8 bytes, so its length field is 0002.
    EXPECT_EQ(string(QString::fromUtf8("\xC3\xA9")), QByteArray::fromHex("0002c3a9"));
}

TEST(ProtocolDataTest, NumbersAreBigEndian)
{
    QByteArray data;
    P::appendUshort(0x0102, data);
    P::appendInt(-2, data);
    P::appendLong(0x0102030405060708, data);
    P::appendFloat(1.0f, data);
    P::appendDouble(-2.0, data);
    P::appendByte(-1, data);
    P::appendBoolean(true, data);
    // Each value is written most significant byte first. -2 appears as two's-complement fffffffe,
    // 1.0f as its IEEE bits 3f800000, -2.0 as c000000000000000, and the byte -1 as ff.
    EXPECT_EQ(data.toHex(), "0102"
                            "fffffffe"
                            "0102030405060708"
                            "3f800000"
                            "c000000000000000"
                            "ff"
                            "01");
}

TEST(ProtocolDataTest, TimestampsAreWholeMillisecondsSince1970)
{
    struct Case {
        QDateTime date;
        qint64 millis;
    };
    // One millisecond on either side of 1970 checks that the precision is in milliseconds and that
    // dates before 1970 give negative values. An invalid date is written as 0.
    const QList<Case> cases{{QDateTime(QDate(1970, 1, 1), QTime(0, 0, 0, 1), Qt::UTC), 1},
                            {QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999), Qt::UTC), -1},
                            {QDateTime(), 0}};
    for (const Case &test : cases) {
        QByteArray data;
        P::appendTimestamp(test.date, data);
        QByteArray expected;
        P::appendLong(test.millis, expected);
        EXPECT_EQ(data, expected) << test.millis;
    }
    // An invalid start date gives an interval of 0, not a huge value measured from some default.
    EXPECT_EQ(P::timeIntervalFrom(QDateTime(), QDateTime::currentDateTimeUtc()), 0);
}

TEST(ProtocolDataTest, DataLongerThanItsLengthFieldIsCapped)
{
    QByteArray tiny;
    P::appendTinyData(QByteArray(300, 'x'), tiny);
    // 300 bytes are capped at the 255 a one-byte length can state, and the length field reads ff.
    EXPECT_EQ(tiny, "\xff" + QByteArray(255, 'x'));

    QByteArray shortData;
    P::appendShortData(QByteArray(70000, 'y'), shortData);
    EXPECT_EQ(shortData, "\xff\xff" + QByteArray(65535, 'y'));

    QByteArray none;
    P::appendTinyData({}, none);
    P::appendShortData({}, none);
    // Empty data still writes its length field: one zero byte for the tiny form and two for the
    // short form.
    EXPECT_EQ(none.toHex(), "000000");
}

TEST(ReportEnvelopeTest, WithoutTheDeviceIdTheReportCarriesItsDigest)
{
    TallyReportHeader header;
    header.udidEnabled = false;
    header.phoneID = QStringLiteral("IPHONE1234");
    const QByteArray report = TallyReportEnvelope::dataForSessions({}, header);
    const auto decoded = decodeReport(report);
    ASSERT_TRUE(decoded);
    // With the device id switched off, the report carries the id type 1 and the SHA-1 digest of
    // the phone id.
    EXPECT_EQ(decoded->idType, 1);
    EXPECT_EQ(decoded->hashedID, QCryptographicHash::hash("IPHONE1234", QCryptographicHash::Sha1));
    // "0001" is the id type and "0014" is 20, the byte length of a SHA-1 digest, followed by the
    // digest itself.
    EXPECT_TRUE(report.contains(QByteArray::fromHex("00010014") + decoded->hashedID));
    EXPECT_TRUE(report.endsWith(QByteArray::fromHex("0000"))) << "sessionCount 0";
}

TEST(ReportEnvelopeTest, CachedPicturesAndRecordsAreCountedAsWritten)
{
    TallyReportHeader header;
    header.cacheTimeStamp = 1234;
    header.cachedItemIds = {7, 1LL << 40};
    const QByteArray record = QByteArray::fromHex("0001");
    const QByteArray report = TallyReportEnvelope::dataForSessions({record, {}, record}, header);
    // Of the three records, the empty one is not written, so the count is 2 and the two non-empty
    // records follow.
    EXPECT_TRUE(report.endsWith(QByteArray::fromHex("0002") + record + record)) << "the empty one is skipped";
    // 1234 is 0x4d2, then the item count 2, then each item as a byte 01 and an eight-byte id: 7,
    // and 1<<40, which is 0x10000000000.
    EXPECT_TRUE(report.contains(QByteArray::fromHex("00000000000004d2" "0002" "010000000000000007" "010000010000000000")));
}

} // namespace
