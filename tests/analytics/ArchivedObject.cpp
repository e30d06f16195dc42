/*
 * Builds keyed archives by hand, so the SDK can be fed archives it did not write itself.
 * encodeWithCoder writes each field in list order. It picks the coder's scalar encoder from the
 * variant's type and falls back to encodeObject for anything else. archived wraps the archiver's
 * root call. recordOfArchivedSession runs a hand-built session archive through the SDK's own
 * unarchiver, limited to the session classes, and returns that session's record.
 */
#include "analytics/ArchivedObject.h"

#include "analytics/session/TallyArchiveClasses.h"
#include "analytics/session/TallySession.h"
#include "platform/foundation/KeyedArchiver.h"

namespace analyticstest {

void ArchivedObject::encodeWithCoder(foundation::KeyedArchiver &coder) const
{
    for (const auto &[key, value] : m_fields) {
        // A variant made from a plain int literal reports Int and goes through encodeInt32, so a
        // 64-bit field needs an explicit qint64 value.
        switch (value.typeId()) {
        case QMetaType::Int:
            coder.encodeInt32(value.toInt(), key);
            break;
        case QMetaType::LongLong:
            coder.encodeInt64(value.toLongLong(), key);
            break;
        case QMetaType::Double:
            coder.encodeDouble(value.toDouble(), key);
            break;
        case QMetaType::Float:
            coder.encodeFloat(value.toFloat(), key);
            break;
        case QMetaType::Bool:
            coder.encodeBool(value.toBool(), key);
            break;
        default:
            coder.encodeObject(value, key);
        }
    }
}

QByteArray archived(const QVariant &root)
{
    return foundation::KeyedArchiver::archivedDataWithRootObject(root);
}

ArchivedObject::Fields sessionFields(const QDateTime &start, qint64 length)
{
    return {{"serializationVersion", 1},
            {"startTime", start},
            {"endTime", start.addMSecs(length)},
            {"apiKey", QStringLiteral("Q4BE7VLN4BA4EQVE9AOI")},
            {"appVersion", QStringLiteral("2.0")},
            {"locale", QStringLiteral("en_GB")},
            {"timeZone", QStringLiteral("Europe/London")},
            {"gender", -1},
            {"eventLogComplete", true}};
}

QByteArray recordOfArchivedSession(const ArchivedObject::Fields &fields)
{
    const auto session = foundation::codingObject<TallySession>(foundation::KeyedUnarchiver::unarchiveObjectWithData(
        archived(ArchivedObject::make(TallySession::ClassName, fields)), TallyArchiveClasses::sessionClasses()));
    // When the unarchiver yields no session, the result is an empty QByteArray.
    return session ? session->data() : QByteArray();
}

} // namespace analyticstest
