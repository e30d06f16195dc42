/*
 * Decodes a whole report, or one stored session record, into the Decoded structs by reading every
 * field in the order it is written. ByteReader borrows the bytes, keeps a read position and keeps
 * only the first failure, tagged with the byte offset where it happened. Each read checks bounds
 * first; a read that would overrun jumps to the end, so every later read fails too and reads
 * nothing. readSession, readEvent and readImpression follow the nesting of the format, and
 * finished turns the reader's final state into a value, or into nullopt with the reason. Bytes
 * left after the last field count as a failure.
 */
#include "analytics/ReportDecoder.h"

#include <cstring>

namespace analyticstest {

namespace {

// The reader holds a reference to the array, so the bytes passed in must outlive it. Both decode
// functions keep it on the stack next to their parameter, which outlives it.
class ByteReader {
public:
    explicit ByteReader(const QByteArray &bytes) : m_bytes(bytes) {}

    bool failed() const { return !m_failure.isEmpty(); }
    const QString &failure() const { return m_failure; }
    bool atEnd() const { return m_position == m_bytes.size(); }
    qsizetype position() const { return m_position; }
    // Only the first message is kept, because later reads after an overrun all fail and would hide
    // the cause. The offset is taken at the time of the call.
    void fail(const QString &why)
    {
        if (m_failure.isEmpty())
            m_failure = QStringLiteral("%1 at byte %2").arg(why).arg(m_position);
    }

    // Reads a big-endian number of size bytes, at most 8. If fewer bytes remain, it records the
    // failure, moves to the end so later reads fail as well, and returns 0.
    quint64 unsignedNumber(int size, const char *what)
    {
        if (m_position + size > m_bytes.size()) {
            fail(QStringLiteral("the report ends inside %1").arg(QLatin1String(what)));
            m_position = m_bytes.size();
            return 0;
        }
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | quint8(m_bytes.at(m_position++));
        return value;
    }
    int byte(const char *what) { return int(unsignedNumber(1, what)); }
    // Reinterprets the byte as signed, so 0xff reads as -1.
    int signedByte(const char *what) { return int(qint8(quint8(unsignedNumber(1, what)))); }
    bool boolean(const char *what)
    {
        const int value = byte(what);
        // Any value other than 0 or 1 is a malformed boolean; it is reported and read as false.
        if (value > 1)
            fail(QStringLiteral("%1 is the boolean %2").arg(QLatin1String(what)).arg(value));
        return value == 1;
    }
    int ushort(const char *what) { return int(unsignedNumber(2, what)); }
    // The value passes through quint32 to keep the two's-complement bits, so fffffffe reads as -2.
    qint32 int32(const char *what) { return qint32(quint32(unsignedNumber(4, what))); }
    qint64 int64(const char *what) { return qint64(unsignedNumber(8, what)); }
    float real32(const char *what)
    {
        const quint32 bits = quint32(unsignedNumber(4, what));
        float value;
        // Copies the raw bit pattern rather than converting the number, so 3f800000 reads as 1.0f.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    double real64(const char *what)
    {
        const quint64 bits = unsignedNumber(8, what);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    QByteArray bytes(qsizetype count, const char *what)
    {
        // Uses the same overrun rule as unsignedNumber. A count from a truncated length field is
        // 0, so that read takes nothing.
        if (m_position + count > m_bytes.size()) {
            fail(QStringLiteral("the report ends inside %1").arg(QLatin1String(what)));
            m_position = m_bytes.size();
            return {};
        }
        const QByteArray taken = m_bytes.mid(m_position, count);
        m_position += count;
        return taken;
    }
    QString string(const char *what)
    {
        // A two-byte length prefix, then that many UTF-8 bytes. If the prefix or the bytes run
        // past the end, the result is an empty text.
        const QByteArray utf8 = bytes(ushort(what), what);
        const QString text = QString::fromUtf8(utf8);
        // Invalid UTF-8 is replaced during decoding, so re-encoding no longer gives the same
        // bytes; this round trip catches it.
        if (text.toUtf8() != utf8)
            fail(QStringLiteral("%1 is not UTF-8").arg(QLatin1String(what)));
        return text;
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_position = 0;
    QString m_failure;
};

DecodedEvent readEvent(ByteReader &in)
{
    DecodedEvent event;
    event.name = in.string("event name");
    const int parameters = in.ushort("parameter count");
    // The loop stops at the first failure, so a count read from garbage, up to 65535, does not
    // pile up empty entries.
    for (int i = 0; i < parameters && !in.failed(); ++i) {
        // The key comes before the value in the bytes; reading it in its own statement fixes that
        // order of reads.
        const QString key = in.string("parameter key");
        event.parameters.append({key, in.string("parameter value")});
    }
    event.startOffset = in.int64("event start offset");
    event.duration = in.int64("event duration");
    return event;
}

DecodedImpression readImpression(ByteReader &in)
{
    DecodedImpression impression;
    impression.hook = in.string("hook");
    impression.adFormat = in.byte("adFormat");
    impression.adId = in.int64("adId");
    impression.canvasId = in.int64("canvasId");
    // The cookie's length is a single byte, so a cookie holds at most 255 bytes.
    impression.adCookie = in.bytes(in.byte("adCookie length"), "adCookie");
    const int states = in.ushort("adState count");
    for (int i = 0; i < states && !in.failed(); ++i) {
        DecodedState state;
        state.state = in.byte("adState");
        state.sessionOffset = in.int64("adState offset");
        impression.states.append(state);
    }
    return impression;
}

DecodedSession readSession(ByteReader &in)
{
    DecodedSession session;
    session.serializationVersion = in.ushort("serializationVersion");
    // Reading goes on after a wrong version, but the failure is kept, so the decode as a whole
    // yields nullopt.
    if (session.serializationVersion != 1)
        in.fail(QStringLiteral("session record version %1").arg(session.serializationVersion));
    session.appVersion = in.string("session appVersion");
    session.startTime = in.int64("startTime");
    session.length = in.int64("length");
    session.pause = in.int64("pause");
    session.locale = in.string("locale");
    session.timeZone = in.string("timeZone");
    session.internetAvailable = in.boolean("internetAvailable");
    session.userID = in.string("userID");
    session.constant = in.byte("constant");
    session.latitude = in.real64("latitude");
    session.longitude = in.real64("longitude");
    session.accuracy = in.real32("accuracy");
    session.pageViewCount = in.int32("pageViewCount");
    session.reserved[0] = in.byte("reserved");
    session.reserved[1] = in.byte("reserved");
    session.gender = in.signedByte("gender");
    session.agePresent = in.boolean("age present");
    // The birth date takes up bytes only when the flag is set; otherwise the field after the flag
    // follows directly.
    if (session.agePresent)
        session.birthDate = in.int64("birth date");
    const int counts = in.ushort("eventCounts");
    for (int i = 0; i < counts && !in.failed(); ++i) {
        const QString name = in.string("counted event");
        session.eventCounts.append({name, in.int32("event count")});
    }
    const int events = in.ushort("eventLogs");
    for (int i = 0; i < events && !in.failed(); ++i)
        session.events.append(readEvent(in));
    session.eventLogComplete = in.boolean("eventLogComplete");
    session.totalErrors = in.int32("totalErrors");
    const int errors = in.ushort("loggedErrors");
    for (int i = 0; i < errors && !in.failed(); ++i) {
        DecodedError error;
        error.time = in.int64("errorTime");
        error.errorId = in.string("errorId");
        error.message = in.string("errorMessage");
        error.exception = in.string("exception");
        session.errors.append(error);
    }
    const int impressions = in.ushort("loggedImpressions");
    for (int i = 0; i < impressions && !in.failed(); ++i)
        session.impressions.append(readImpression(in));
    return session;
}

// Succeeds only if no read failed and every byte was used. For example, 3 trailing bytes after a
// complete report make it fail with the offset where they begin.
template <typename T>
std::optional<T> finished(const ByteReader &in, T value, QString *failure)
{
    QString why = in.failure();
    if (why.isEmpty() && !in.atEnd())
        why = QStringLiteral("bytes left over after byte %1").arg(in.position());
    if (why.isEmpty())
        return value;
    if (failure)
        *failure = why;
    return std::nullopt;
}

} // namespace

std::optional<DecodedReport> decodeReport(const QByteArray &bytes, QString *failure)
{
    ByteReader in(bytes);
    DecodedReport report;
    report.protocol = in.ushort("protocol");
    report.requestAds = in.ushort("requestAds");
    report.cacheTimeStamp = in.int64("cacheTimeStamp");
    const int cached = in.ushort("numCachedItems");
    for (int i = 0; i < cached && !in.failed(); ++i) {
        const int type = in.byte("cacheItemType");
        report.cachedItems.append({type, in.int64("cacheItemId")});
    }
    report.platform = in.ushort("platform");
    report.agent = in.ushort("agent");
    report.now = in.int64("now");
    report.apiKey = in.string("apiKey");
    report.appVersion = in.string("appVersion");
    report.idType = in.ushort("ID Type");
    // Id type 0 carries the phone id as text; type 1 carries a digest with a two-byte length. Any
    // other type makes the report unreadable.
    if (report.idType == 0)
        report.phoneID = in.string("phone id");
    else if (report.idType == 1)
        report.hashedID = in.bytes(in.ushort("hashed id length"), "hashed id");
    else
        in.fail(QStringLiteral("id type %1").arg(report.idType));
    report.initialTimestamp = in.int64("initialTimestamp");
    report.sessionTimestamp = in.int64("sessionTimestamp");
    const int properties = in.ushort("property count");
    for (int i = 0; i < properties && !in.failed(); ++i) {
        const QString key = in.string("property key");
        report.properties.append({key, in.string("property value")});
    }
    // The sessions come last; with a count of 0 the report must end right here.
    const int sessions = in.ushort("sessionCount");
    for (int i = 0; i < sessions && !in.failed(); ++i)
        report.sessions.append(readSession(in));
    return finished(in, report, failure);
}

std::optional<DecodedSession> decodeSessionRecord(const QByteArray &bytes, QString *failure)
{
    ByteReader in(bytes);
    // A stored record is a bare session with no envelope, so the same leftover-bytes check applies
    // directly to it.
    const DecodedSession session = readSession(in);
    return finished(in, session, failure);
}

} // namespace analyticstest
