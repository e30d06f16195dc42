#pragma once

#include "platform/foundation/Coding.h"

#include <QString>

namespace foundation {
class KeyedUnarchiver;
}

// One step in the life of an ad impression, at a time since the session's start.
class TallyAdState : public foundation::Coding {
public:
    static inline const QString ClassName = QStringLiteral("TallyAdState");

    enum State : qint32 {
        Unknown = 0,
        Created = 1,
        AdAssigned = 2,
        Seen = 3,
        Tapped = 4,
        CanvasLoaded = 5,
        ReferralOpened = 6,
        StoreConfirmationShown = 7,
        StoreAddressOpened = 8,
    };

    TallyAdState(qint32 state, qint64 timeIntervalSinceSessionStart)
        : m_state(state), m_timeIntervalSinceSessionStart(timeIntervalSinceSessionStart)
    {
    }

    qint32 state() const { return m_state; }
    qint64 timeIntervalSinceSessionStart() const { return m_timeIntervalSinceSessionStart; }

    // Older archives kept one result number per impression; this is the state it stood for.
    static qint32 translateAdStateFromOldToNew(qint32 result);
    // Times are archived as doubles and read back cut toward zero, within the range of int64.
    static qint64 wholeMilliseconds(double archived);

    QString archivedClassName() const override { return ClassName; }
    void encodeWithCoder(foundation::KeyedArchiver &coder) const override;
    static foundation::CodingPtr createFromCoder(foundation::KeyedUnarchiver &coder);

private:
    qint32 m_state;
    qint64 m_timeIntervalSinceSessionStart;
};
