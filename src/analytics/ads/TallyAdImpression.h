#pragma once

#include "analytics/ads/TallyAdState.h"

#include <QByteArray>
#include <QList>
#include <QVariant>
#include <memory>

class TallyAd;

// One use of an ad slot and what became of it, step by step. It records itself in the current
// session when it is made and again at every update, so the session's log always shows its
// latest states.
class TallyAdImpression : public foundation::Coding, public std::enable_shared_from_this<TallyAdImpression> {
public:
    static inline const QString ClassName = QStringLiteral("TallyAdImpression");

    // Made now with the state "created"; the current session (if any) takes it into its log.
    static std::shared_ptr<TallyAdImpression> createWithHook(const QString &hook, const QVariant &adFormat);

    // Takes the ad's ids and cookie and adds the state "ad assigned".
    void updateWithAd(const TallyAd &ad);
    // Adds the state the result stands for (see TallyAdState).
    void updateWithResult(qint32 result);
    // The latest state; 0 when there is none.
    qint32 currentState() const;
    // Milliseconds from the current session's start to now; 0 without a session.
    static qint64 currentSessionTime();

    qint64 timeIntervalSinceSessionStart() const { return m_timeIntervalSinceSessionStart; }
    const QString &hook() const { return m_hook; }
    const QVariant &adId() const { return m_adId; }
    const QVariant &canvasId() const { return m_canvasId; }
    const QByteArray &adCookie() const { return m_adCookie; }
    const QVariant &adFormat() const { return m_adFormat; }
    const QList<std::shared_ptr<TallyAdState>> &adStates() const { return m_adStates; }

    // The impression record of the report.
    QByteArray data() const;

    QString archivedClassName() const override { return ClassName; }
    void encodeWithCoder(foundation::KeyedArchiver &coder) const override;
    // An archive of the older form, with a result number and no states, gets its states back.
    static foundation::CodingPtr createFromCoder(foundation::KeyedUnarchiver &coder);

private:
    TallyAdImpression() = default;
    void addState(qint32 state);
    void recordInCurrentSession();

    qint64 m_timeIntervalSinceSessionStart = 0;
    QString m_hook;
    QVariant m_adId;
    QVariant m_canvasId;
    QByteArray m_adCookie;
    QVariant m_adResult;
    QVariant m_adFormat;
    QList<std::shared_ptr<TallyAdState>> m_adStates;
};
