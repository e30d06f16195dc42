#pragma once

#include "analytics/session/TallyEvent.h"

#include <QList>
#include <QMap>
#include <memory>

namespace foundation {
class KeyedArchiver;
class KeyedUnarchiver;
}

// The events of one session: a count per name, a log of the events themselves within fixed
// limits, and whether the log holds every event that was counted. Counting goes on where
// logging stops.
class TallyEventLog {
public:
    using Counts = QMap<QString, qint32>;

    void recordEvent(const QString &name, const TallyEvent::Parameters &parameters, bool timed);
    // Ends every open timed event of that name, giving it the new parameters when there are any.
    void endTimedEvent(const QString &name, const TallyEvent::Parameters &parameters);
    // Ends every open timed event, and moves the end of those ended this way before, to `end`.
    void endTimedEvents(const QDateTime &end);

    const Counts &eventCounts() const { return m_counts; }
    const QList<std::shared_ptr<TallyEvent>> &eventLog() const { return m_log; }
    bool eventLogComplete() const { return m_complete; }
    bool eventLoggingEnabled() const { return m_loggingEnabled; }
    void setEventLoggingEnabled(bool enabled) { m_loggingEnabled = enabled; }

    // Fields 20 to 24 of the session record.
    void appendRecord(QByteArray &data, const QDateTime &sessionStart) const;

    void encodeWithCoder(foundation::KeyedArchiver &coder) const;
    // False when an archived count or event is not what it should be.
    bool decodeFromCoder(foundation::KeyedUnarchiver &coder);

private:
    Counts m_counts;
    QList<std::shared_ptr<TallyEvent>> m_log;
    bool m_complete = true;
    bool m_loggingEnabled = true;
};
