/*
 * An event holds its name, its start on the current clock, an optional end, the timed flag and
 * optional parameters. dataRelativeToSessionStart() writes it into the report with times as
 * millisecond offsets from the session start, and the coder methods archive the same fields. Only
 * a timed event that has ended gets a nonzero duration.
 */
#include "analytics/session/TallyEvent.h"

#include "analytics/report/TallyProtocolData.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Value.h"

namespace {
const QString NameKey = QStringLiteral("name");
const QString StartedKey = QStringLiteral("started");
const QString EndedKey = QStringLiteral("ended");
const QString TimedKey = QStringLiteral("timed");
const QString AutomaticallyEndedKey = QStringLiteral("automaticallyEnded");
const QString ParametersKey = QStringLiteral("parameters");

// A missing value passes, so an absent key reads as none; a present value must be exactly the
// given type.
bool holds(const QVariant &value, QMetaType::Type type)
{
    return !value.isValid() || value.typeId() == type;
}
} // namespace

TallyEvent::TallyEvent(QString name, bool timed, Parameters parameters)
    : m_name(std::move(name)), m_started(foundation::Clock::current().now()), m_timed(timed),
      m_parameters(std::move(parameters))
{
}

bool TallyEvent::isUnterminated() const
{
    return m_timed && !m_ended.isValid();
}

qint64 TallyEvent::startOffsetFromSessionStart(const QDateTime &sessionStart) const
{
    return TallyProtocolData::timeIntervalFrom(sessionStart, m_started);
}

qint64 TallyEvent::duration() const
{
    // Untimed events and timed ones still running give 0; a timed event from 10:00:00 to
    // 10:00:02.5 gives 2500.
    return m_timed && m_ended.isValid() ? TallyProtocolData::timeIntervalFrom(m_started, m_ended) : 0;
}

QByteArray TallyEvent::dataRelativeToSessionStart(const QDateTime &sessionStart) const
{
    using P = TallyProtocolData;
    QByteArray data;
    P::appendString(m_name, data);
    // No parameters and an empty map both write a count of 0.
    const QVariantMap parameters = m_parameters.value_or(QVariantMap());
    const quint16 count = P::cappedCount(parameters.size());
    P::appendUshort(count, data);
    // QVariantMap iterates in key order, so parameters go sorted by key, each value as its
    // description text.
    auto parameter = parameters.cbegin();
    // The iterator moves with i, so the loop stops at the capped count and never passes the map's
    // end.
    for (quint16 i = 0; i < count; ++i, ++parameter) {
        P::appendString(parameter.key(), data);
        P::appendString(foundation::descriptionOf(parameter.value()), data);
    }
    // An invalid session start or start time writes an offset of 0.
    P::appendLong(startOffsetFromSessionStart(sessionStart), data);
    P::appendLong(duration(), data);
    return data;
}

void TallyEvent::encodeWithCoder(foundation::KeyedArchiver &coder) const
{
    coder.encodeObject(m_name, NameKey);
    coder.encodeObject(m_started, StartedKey);
    // An unset end and no parameters are archived as an empty QVariant, which createFromCoder
    // reads back as none.
    coder.encodeObject(m_ended.isValid() ? QVariant(m_ended) : QVariant(), EndedKey);
    coder.encodeBool(m_timed, TimedKey);
    coder.encodeBool(m_automaticallyEnded, AutomaticallyEndedKey);
    coder.encodeObject(m_parameters ? QVariant(*m_parameters) : QVariant(), ParametersKey);
}

foundation::CodingPtr TallyEvent::createFromCoder(foundation::KeyedUnarchiver &coder)
{
    const QVariant name = coder.decodeObject(NameKey);
    const QVariant started = coder.decodeObject(StartedKey);
    const QVariant ended = coder.decodeObject(EndedKey);
    const QVariant parameters = coder.decodeObject(ParametersKey);
    if (!holds(name, QMetaType::QString) || !holds(started, QMetaType::QDateTime)
        || !holds(ended, QMetaType::QDateTime) || !holds(parameters, QMetaType::QVariantMap))
        return nullptr;
    // Built through the private default constructor with new, so no start time is taken from the
    // clock before the archived one is set.
    std::shared_ptr<TallyEvent> event(new TallyEvent);
    event->m_name = name.toString();
    event->m_started = started.toDateTime();
    event->m_ended = ended.toDateTime();
    event->m_timed = coder.decodeBool(TimedKey);
    event->m_automaticallyEnded = coder.decodeBool(AutomaticallyEndedKey);
    // Parameters are set only when archived, so none stays distinct from an empty map.
    if (parameters.isValid())
        event->m_parameters = parameters.toMap();
    return event;
}
