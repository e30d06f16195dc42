#pragma once

#include "platform/foundation/Coding.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace foundation {
class KeyedUnarchiver;
}

// One recorded event: its name, when it happened, its parameters and, for a timed event, when
// it ended.
class TallyEvent : public foundation::Coding {
public:
    static inline const QString ClassName = QStringLiteral("TallyEvent");
    using Parameters = std::optional<QVariantMap>;

    // Started now, on the current clock.
    explicit TallyEvent(QString name, bool timed = false, Parameters parameters = std::nullopt);

    const QString &name() const { return m_name; }
    const QDateTime &started() const { return m_started; }
    const QDateTime &ended() const { return m_ended; }
    void setEnded(const QDateTime &ended) { m_ended = ended; }
    bool timed() const { return m_timed; }
    bool automaticallyEnded() const { return m_automaticallyEnded; }
    void setAutomaticallyEnded(bool ended) { m_automaticallyEnded = ended; }
    const Parameters &parameters() const { return m_parameters; }
    void setParameters(Parameters parameters) { m_parameters = std::move(parameters); }

    // Timed and not ended yet.
    bool isUnterminated() const;
    qint64 startOffsetFromSessionStart(const QDateTime &sessionStart) const;
    // From start to end for a timed event that ended; else 0.
    qint64 duration() const;
    // The event record; the offsets are written whole, however long the session ran.
    QByteArray dataRelativeToSessionStart(const QDateTime &sessionStart) const;

    QString archivedClassName() const override { return ClassName; }
    void encodeWithCoder(foundation::KeyedArchiver &coder) const override;
    // A missing key reads as none or NO; a name or parameters of the wrong kind refuse the event.
    static foundation::CodingPtr createFromCoder(foundation::KeyedUnarchiver &coder);

private:
    TallyEvent() = default;

    QString m_name;
    QDateTime m_started;
    QDateTime m_ended;
    bool m_timed = false;
    bool m_automaticallyEnded = false;
    Parameters m_parameters;
};
