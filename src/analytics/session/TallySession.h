#pragma once

#include "analytics/session/TallyErrorLog.h"
#include "analytics/session/TallyEventLog.h"
#include "analytics/session/TallyImpressionLog.h"
#include "analytics/session/TallySessionFiles.h"
#include "analytics/session/TallyUserFacts.h"
#include "platform/foundation/Coding.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <exception>
#include <memory>

namespace foundation {
class Error;
class KeyedUnarchiver;
}

// One usage session of the application, from its start until it ends or a long pause replaces
// it. There is one current session per process, and it lives on the main thread. Its start,
// pauses and recordings are archived at once (off the main thread, in order), so a session cut
// short is found at the next start; a finished session becomes its session record and joins
// the stored list until a start send delivers it.
class TallySession : public foundation::Coding, public std::enable_shared_from_this<TallySession> {
public:
    static inline const QString ClassName = QStringLiteral("TallySession");
    static constexpr qint32 SerializationVersion = 1;

    // The process's session.

    // Keeps the key (the archive names use it), turns a session an earlier process left behind
    // into a crashed record of the stored list, and makes a new current session.
    static std::shared_ptr<TallySession> createActiveTallySession(const QString &key);
    static std::shared_ptr<TallySession> currentSession();
    // Drops the current session without storing it.
    static void forgetCurrentSession();
    // The archives of the key of the latest createActiveTallySession().
    static TallySessionFiles files();
    static QString getAgentVersion();

    // The senders. Each takes what it needs of the current session now and runs off the main
    // thread; the end send is waited for, within its time-out.
    static void sendSessionsToServerForAdShelf();
    static void sendSessionsToServerForSessionPause();
    static void sendSessionsToServerForEndOfSession();
    static void sendSessionsToServerForAdditionalInfo();

    // One session.

    // Starts now and is archived at once. Reports on close are on, on pause off.
    static std::shared_ptr<TallySession> createWithAPIKey(const QString &apiKey, const QString &appVersion);

    // Records the start of a pause.
    void pauseSession();
    // Adds the pause in progress, if any, to the total.
    void resumeSession();
    // Moves the session's record into the stored list; there is no current session afterwards.
    void saveSession();
    void endSession() { endSessionAndSend(true, true); }
    // Ends the session now (and its open timed events); sends the stored sessions with this one
    // when asked and reports on close are on; stores it when asked.
    void endSessionAndSend(bool send, bool removeCurrentSession);
    void saveToDisk();

    const QDateTime &startTime() const { return m_startTime; }
    const QDateTime &endTime() const { return m_endTime; }
    const QDateTime &pauseTime() const { return m_pauseTime; }
    qint64 totalPauseIntervalMillis() const { return m_totalPauseIntervalMillis; }
    bool crashed() const { return m_crashed; }
    void setCrashed(bool crashed) { m_crashed = crashed; }
    const QString &apiKey() const { return m_apiKey; }
    const QString &appVersion() const { return m_appVersion; }
    bool internetAvailable() const { return m_internetAvailable; }
    void setInternetAvailable(bool available) { m_internetAvailable = available; }
    qint32 pageViewCount() const { return m_pageViewCount; }
    const QString &locale() const { return m_locale; }
    const QString &timeZone() const { return m_timeZone; }
    bool sessionReportsOnCloseEnabled() const { return m_reportsOnClose; }
    void setSessionReportsOnCloseEnabled(bool enabled) { m_reportsOnClose = enabled; }
    bool sessionReportsOnPauseEnabled() const { return m_reportsOnPause; }
    void setSessionReportsOnPauseEnabled(bool enabled) { m_reportsOnPause = enabled; }

    qint64 timeIntervalSinceSessionStart(const QDateTime &date) const;
    // From start to end; -1 without an end.
    qint64 sessionLength() const;
    // The session record of the report.
    QByteArray data() const;

    // What happened during the session.

    void recordEvent(const QString &name, const TallyEvent::Parameters &parameters = std::nullopt, bool timed = false);
    void endTimedEvent(const QString &name, const TallyEvent::Parameters &parameters = std::nullopt);
    void endTimedEvents() { m_events.endTimedEvents(m_endTime); }
    const TallyEventLog &events() const { return m_events; }
    void setEventLoggingEnabled(bool enabled) { m_events.setEventLoggingEnabled(enabled); }

    void recordError(const QString &errorId, const QString &message, const std::exception *exception);
    void recordError(const QString &errorId, const QString &message, const foundation::Error &error);
    void recordError(const QString &errorId, const QString &message, const QString &exceptionText);
    const TallyErrorLog &errors() const { return m_errors; }

    // Logs the impression (once; an update keeps its place) while the log has room.
    void recordAdImpression(const std::shared_ptr<TallyAdImpression> &impression);
    const QList<std::shared_ptr<TallyAdImpression>> &adLog() const { return m_impressions.impressions(); }

    void maybeIncrementPageView();

    QString userID() const { return m_user.userID(); }
    void setUserID(const QString &userID) { m_user.setUserID(userID); }
    qint32 gender() const { return m_user.gender(); }
    void setGender(const QString &gender) { m_user.setGender(gender); }
    const QDateTime &birthDate() const { return m_user.birthDate(); }
    void setAge(int years) { m_user.setAge(years); }

    QString archivedClassName() const override { return ClassName; }
    void encodeWithCoder(foundation::KeyedArchiver &coder) const override;
    // A session archived by a later layout, or with parts that are not what they should be, is
    // refused. The flags the archive leaves out read as off.
    static foundation::CodingPtr createFromCoder(foundation::KeyedUnarchiver &coder);

private:
    TallySession() = default;

    QDateTime m_startTime;
    QDateTime m_endTime;
    QDateTime m_pauseTime;
    qint64 m_totalPauseIntervalMillis = 0;
    double m_latitude = 0;
    double m_longitude = 0;
    float m_accuracy = 0;
    bool m_crashed = false;
    QString m_apiKey;
    QString m_appVersion;
    TallyEventLog m_events;
    TallyErrorLog m_errors;
    TallyImpressionLog m_impressions;
    bool m_reportsOnClose = false;
    bool m_reportsOnPause = false;
    qint32 m_pageViewCount = 0;
    QString m_locale;
    QString m_timeZone;
    bool m_internetAvailable = false;
    TallyUserFacts m_user;
};
