/*
 * Keeps one session's events as a count per name plus a bounded log of the events themselves,
 * writes both into the session record, and archives and restores them. recordEvent always counts
 * an accepted name, even when it cannot log it, and clears the completeness flag whenever it drops
 * or leaves out an event. The logged events are shared pointers, so endTimedEvent and
 * endTimedEvents change their end times in place without touching the list. appendRecord also
 * reports the log as incomplete when the record's count cap leaves events out.
 */
#include "analytics/session/TallyEventLog.h"

#include "analytics/report/TallyProtocolData.h"
#include "analytics/session/TallyLimits.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <limits>

namespace {
const QString EventCountsKey = QStringLiteral("eventCounts");
const QString EventLogKey = QStringLiteral("eventLog");
const QString EventLogCompleteKey = QStringLiteral("eventLogComplete");

// Only integer and double types pass. A string or bool that QVariant could convert is refused, so
// decodeFromCoder rejects the archive rather than reading it as a count.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}
} // namespace

void TallyEventLog::recordEvent(const QString &name, const TallyEvent::Parameters &parameters, bool timed)
{
    using namespace TallyLimits;
    // Parameters are optional, so an absent set is never too many. For example, 11 parameters
    // against the limit of 10 rejects the event.
    const bool tooManyParameters = parameters && parameters->size() > MAX_EVENT_PARAMETERS;
    // A name already counted is always accepted. A new name is accepted only while fewer than
    // MAX_EVENT_COUNTS names exist, so the 101st distinct name is dropped and marks the log
    // incomplete.
    const bool counted = m_counts.contains(name) || m_counts.size() < MAX_EVENT_COUNTS;
    if (tooManyParameters || name.isEmpty() || !counted) {
        m_complete = false;
        return;
    }
    // operator[] inserts a zero count for a first occurrence, which the next line raises to 1.
    qint32 &count = m_counts[name];
    // Saturates at the qint32 maximum instead of wrapping to a negative count.
    if (count < std::numeric_limits<qint32>::max())
        ++count;
    // By now the event has been counted. Being left out of the log (log full at 1000, or logging
    // off) only clears the completeness flag.
    if (m_log.size() < MAX_EVENT_LOG_COUNT && m_loggingEnabled)
        m_log.append(std::make_shared<TallyEvent>(name, timed, parameters));
    else
        m_complete = false;
}

void TallyEventLog::endTimedEvent(const QString &name, const TallyEvent::Parameters &parameters)
{
    const QDateTime now = foundation::Clock::current().now();
    // as_const keeps the shared list from detaching. Every still-open event of that name is ended
    // with the same moment, not just the latest one.
    for (const auto &event : std::as_const(m_log)) {
        if (!event->isUnterminated() || event->name() != name)
            continue;
        event->setEnded(now);
        // Without new parameters the event keeps the ones it started with.
        if (parameters)
            event->setParameters(parameters);
    }
}

void TallyEventLog::endTimedEvents(const QDateTime &end)
{
    for (const auto &event : std::as_const(m_log)) {
        // Events this method ended earlier are matched too, so a later call moves their end to the
        // new `end`. Events ended by name keep their end unless they carry the automatic flag.
        if (event->isUnterminated() || event->automaticallyEnded()) {
            event->setEnded(end);
            event->setAutomaticallyEnded(true);
        }
    }
}

void TallyEventLog::appendRecord(QByteArray &data, const QDateTime &sessionStart) const
{
    using P = TallyProtocolData;
    // The name count and the event count are each capped to what the ushort field can hold, and
    // only that many entries follow. The map iterates in key order, so the names beyond the cap
    // are the alphabetically last ones.
    const quint16 names = P::cappedCount(m_counts.size());
    P::appendUshort(names, data);
    auto count = m_counts.cbegin();
    for (quint16 i = 0; i < names; ++i, ++count) {
        P::appendString(count.key(), data);
        P::appendInt(count.value(), data);
    }
    const quint16 events = P::cappedCount(m_log.size());
    P::appendUshort(events, data);
    for (quint16 i = 0; i < events; ++i)
        data.append(m_log.at(i)->dataRelativeToSessionStart(sessionStart));
    // Complete only if no event was refused or left unlogged and the cap wrote every logged one.
    P::appendBoolean(m_complete && events == m_log.size(), data);
}

void TallyEventLog::encodeWithCoder(foundation::KeyedArchiver &coder) const
{
    QVariantMap counts;
    for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
        counts.insert(it.key(), it.value());
    QVariantList log;
    for (const auto &event : m_log)
        log.append(foundation::codingValue(event));
    coder.encodeObject(counts, EventCountsKey);
    coder.encodeObject(log, EventLogKey);
    coder.encodeBool(m_complete, EventLogCompleteKey);
}

// A missing key decodes as an invalid variant and is taken as empty. A present key of the wrong
// type fails the whole decode.
bool TallyEventLog::decodeFromCoder(foundation::KeyedUnarchiver &coder)
{
    const QVariant counts = coder.decodeObject(EventCountsKey);
    const QVariant log = coder.decodeObject(EventLogKey);
    if ((counts.isValid() && counts.typeId() != QMetaType::QVariantMap)
        || (log.isValid() && log.typeId() != QMetaType::QVariantList))
        return false;
    const QVariantMap countMap = counts.toMap();
    for (auto it = countMap.cbegin(); it != countMap.cend(); ++it) {
        if (!isNumber(it.value()))
            return false;
        // Out-of-range counts are clamped rather than refused: -5 reads as 0, and 5000000000 reads
        // as 2147483647.
        m_counts.insert(it.key(), qint32(std::clamp<qint64>(it.value().toLongLong(), 0,
                                                            std::numeric_limits<qint32>::max())));
    }
    for (const QVariant &entry : log.toList()) {
        // A null result means the entry is not an archived event. One such entry fails the whole
        // decode.
        const auto event = foundation::codingObject<TallyEvent>(entry);
        if (!event)
            return false;
        m_log.append(event);
    }
    m_complete = coder.decodeBool(EventLogCompleteKey);
    return true;
}
