/*
 * Runs the process's current session. The session is kept in a file-level pointer, and the key
 * chosen at creation names the archives. Creating the active session first queues recovery of a
 * session an earlier process left behind, then starts and archives the new one. Every mutation
 * that calls saveToDisk builds its archive on the main thread and queues the write, so the archive
 * queue sees states in call order. data() lays out the session record, with the event, error and
 * impression logs appended last. encodeWithCoder and createFromCoder round-trip the session
 * through the keyed archive.
 */
#include "analytics/session/TallySession.h"

#include "analytics/TallyOptions.h"
#include "analytics/report/TallyProtocolData.h"
#include "analytics/report/TallyReportEnvelope.h"
#include "analytics/session/TallyCurrentSessionArchive.h"
#include "analytics/session/TallyPageViewCounter.h"
#include "analytics/session/TallyReportSender.h"
#include "analytics/session/TallySessionStore.h"
#include "analytics/session/TallyWorkQueues.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <QLocale>
#include <QTimeZone>
#include <limits>

namespace {

const QString SerializationVersionKey = QStringLiteral("serializationVersion");
const QString StartTimeKey = QStringLiteral("startTime");
const QString EndTimeKey = QStringLiteral("endTime");
const QString PauseTimeKey = QStringLiteral("pauseTime");
const QString PauseIntervalKey = QStringLiteral("pauseIntervalMillis");
const QString LatitudeKey = QStringLiteral("latitude");
const QString LongitudeKey = QStringLiteral("longitude");
const QString AccuracyKey = QStringLiteral("accuracy");
const QString CrashedKey = QStringLiteral("crashed");
const QString ApiKeyKey = QStringLiteral("apiKey");
const QString AppVersionKey = QStringLiteral("appVersion");
const QString PageViewCountKey = QStringLiteral("pageViewCount");
const QString LocaleKey = QStringLiteral("locale");
const QString TimeZoneKey = QStringLiteral("timeZone");
const QString InternetAvailableKey = QStringLiteral("internetAvailable");

// Set only by createActiveTallySession, and cleared by saveSession and forgetCurrentSession.
std::shared_ptr<TallySession> s_current;
QString s_processKey;

QDateTime now()
{
    return foundation::Clock::current().now();
}

QVariant dateOrNone(const QDateTime &date)
{
    // Invalid dates are archived as no value, and decode turns that back into an invalid date.
    return date.isValid() ? QVariant(date) : QVariant();
}

bool isNoneOr(const QVariant &value, QMetaType::Type type)
{
    // A missing value is accepted. Only a present value of another type fails.
    return !value.isValid() || value.typeId() == type;
}

QString bundleVersion()
{
    return foundation::Bundle::mainBundle().objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")).toString();
}

} // namespace

std::shared_ptr<TallySession> TallySession::createActiveTallySession(const QString &key)
{
    // Set before files(), so both the recovery and the new session use this key's archives.
    s_processKey = key;
    const TallySessionFiles archives = files();
    // Queued before createWithAPIKey queues its first write, so the archive left by the previous
    // process is read before the new session overwrites it.
    TallyWorkQueues::addArchiveWork([archives] {
        if (const std::shared_ptr<TallySession> crashed = TallyCurrentSessionArchive::read(archives)) {
            crashed->setCrashed(true);
            TallySessionStore::addToSavedSessions(archives, crashed->data());
        }
    });
    // Only an unset option falls back to the bundle's version.
    const QString &chosen = TallyOptions::shared().appVersion;
    s_current = createWithAPIKey(key, chosen.isNull() ? bundleVersion() : chosen);
    return s_current;
}

std::shared_ptr<TallySession> TallySession::currentSession()
{
    return s_current;
}

void TallySession::forgetCurrentSession()
{
    s_current.reset();
}

TallySessionFiles TallySession::files()
{
    return TallySessionFiles(s_processKey);
}

QString TallySession::getAgentVersion()
{
    return QString::number(TallyReportEnvelope::Agent);
}

void TallySession::sendSessionsToServerForAdShelf()
{
    // The start send uses the long time-out, so it reads the reply and can remove delivered
    // records. It carries only stored records.
    TallyReportSender::send({.shortTimeout = false,
                             .useWebView = false,
                             .requestAds = TallyOptions::shared().adShelfEnabled,
                             .withCurrentSession = false});
}

void TallySession::sendSessionsToServerForSessionPause()
{
    // Includes the running session's record but does not wait and leaves the stored list
    // untouched.
    TallyReportSender::send({.shortTimeout = true, .useWebView = false, .requestAds = false, .withCurrentSession = true});
}

void TallySession::sendSessionsToServerForEndOfSession()
{
    // The same kind of send as the pause send, but the main thread waits for it within the
    // time-out.
    TallyReportSender::sendAndWait(
        {.shortTimeout = true, .useWebView = false, .requestAds = false, .withCurrentSession = true});
}

void TallySession::sendSessionsToServerForAdditionalInfo()
{
    // Goes through the web view with the short time-out, without the current session.
    TallyReportSender::send({.shortTimeout = true, .useWebView = true, .requestAds = false, .withCurrentSession = false});
}

std::shared_ptr<TallySession> TallySession::createWithAPIKey(const QString &apiKey, const QString &appVersion)
{
    // The constructor is private, so make_shared cannot be used here.
    std::shared_ptr<TallySession> session(new TallySession);
    session->m_startTime = now();
    session->m_apiKey = apiKey;
    session->m_appVersion = appVersion;
    // Reports on close start on. Reports on pause keep their default of off.
    session->m_reportsOnClose = true;
    session->m_locale = QLocale::system().name();
    session->m_timeZone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    session->m_internetAvailable = true;
    // saveToDisk needs shared_from_this, which only works once a shared_ptr owns the object, hence
    // here rather than in the constructor.
    session->saveToDisk();
    return session;
}

void TallySession::pauseSession()
{
    m_pauseTime = now();
    saveToDisk();
}

void TallySession::resumeSession()
{
    // A resume without a pause does nothing, so two resumes do not count one pause twice.
    if (!m_pauseTime.isValid())
        return;
    // Adds the pause length: paused at 10:00:00.000 and resumed at 10:00:04.500 adds 4500 if
    // timeIntervalFrom yields milliseconds, as the field's name says.
    m_totalPauseIntervalMillis += TallyProtocolData::timeIntervalFrom(m_pauseTime, now());
    m_pauseTime = QDateTime();
    saveToDisk();
}

void TallySession::saveSession()
{
    // Keeps this object alive after the next-to-last line drops s_current, which may hold the only
    // other reference.
    const std::shared_ptr<TallySession> keep = shared_from_this();
    const TallySessionFiles archives = files();
    // The record is built now, before the current pointer is cleared.
    TallyWorkQueues::addArchiveWork([archives, record = data()] {
        TallySessionStore::addToSavedSessions(archives, record);
        // The session is stored before its current archive is removed, within one queued job.
        TallyCurrentSessionArchive::remove(archives);
    });
    // Afterwards currentSession() returns null.
    s_current.reset();
}

void TallySession::endSessionAndSend(bool send, bool removeCurrentSession)
{
    m_endTime = now();
    // Open timed events end at m_endTime, which must be set first.
    endTimedEvents();
    // The end send carries this session's record, built after the end time was set.
    if (m_reportsOnClose && send)
        sendSessionsToServerForEndOfSession();
    if (removeCurrentSession)
        saveSession();
}

void TallySession::saveToDisk()
{
    // Archived now, so the queued write holds this moment's state even if the session changes
    // before it runs. The last write queued is the one left on disk.
    const QByteArray archive = foundation::KeyedArchiver::archivedDataWithRootObject(
        foundation::codingValue(shared_from_this()));
    TallyWorkQueues::addArchiveWork(
        [archives = files(), archive] { TallyCurrentSessionArchive::write(archives, archive); });
}

qint64 TallySession::timeIntervalSinceSessionStart(const QDateTime &date) const
{
    return TallyProtocolData::timeIntervalFrom(m_startTime, date);
}

qint64 TallySession::sessionLength() const
{
    // Without an end, the record's length field carries -1.
    return m_endTime.isValid() ? timeIntervalSinceSessionStart(m_endTime) : -1;
}

QByteArray TallySession::data() const
{
    using P = TallyProtocolData;
    QByteArray data;
    // The fields are written in a fixed order that forms the record layout, so any change here
    // changes what a reader of the record expects.
    P::appendUshort(quint16(SerializationVersion), data);
    P::appendString(m_appVersion, data);
    P::appendTimestamp(m_startTime, data);
    P::appendLong(sessionLength(), data);
    P::appendLong(m_totalPauseIntervalMillis, data);
    P::appendString(m_locale, data);
    P::appendString(m_timeZone, data);
    P::appendBoolean(m_internetAvailable, data);
    P::appendString(userID(), data);
    P::appendBoolean(true, data);
    P::appendDouble(m_latitude, data);
    P::appendDouble(m_longitude, data);
    P::appendFloat(m_accuracy, data);
    P::appendInt(m_pageViewCount, data);
    P::appendByte(0, data);
    P::appendByte(0, data);
    P::appendByte(gender(), data);
    // The flag comes before the optional birth date, so a reader knows whether a timestamp
    // follows.
    P::appendBoolean(birthDate().isValid(), data);
    if (birthDate().isValid())
        P::appendTimestamp(birthDate(), data);
    // The three logs always close the record, in this order.
    m_events.appendRecord(data, m_startTime);
    m_errors.appendRecord(data);
    m_impressions.appendRecord(data);
    return data;
}

void TallySession::recordEvent(const QString &name, const TallyEvent::Parameters &parameters, bool timed)
{
    m_events.recordEvent(name, parameters, timed);
    saveToDisk();
}

void TallySession::endTimedEvent(const QString &name, const TallyEvent::Parameters &parameters)
{
    // No archive is written here, so the ended event reaches disk with the next save.
    m_events.endTimedEvent(name, parameters);
}

void TallySession::recordError(const QString &errorId, const QString &message, const std::exception *exception)
{
    recordError(errorId, message, TallyErrorLog::exceptionText(exception));
}

void TallySession::recordError(const QString &errorId, const QString &message, const foundation::Error &error)
{
    recordError(errorId, message, TallyErrorLog::errorText(error));
}

void TallySession::recordError(const QString &errorId, const QString &message, const QString &exceptionText)
{
    m_errors.recordError(errorId, message, exceptionText);
    saveToDisk();
}

void TallySession::recordAdImpression(const std::shared_ptr<TallyAdImpression> &impression)
{
    // Writes the archive only when the log accepted the impression.
    if (m_impressions.record(impression))
        saveToDisk();
}

void TallySession::maybeIncrementPageView()
{
    // The throttle is checked first and records the view even when the count is already at its
    // qint32 maximum. No archive is written here.
    if (TallyPageViewCounter::countsViewNow() && m_pageViewCount < std::numeric_limits<qint32>::max())
        ++m_pageViewCount;
}

void TallySession::encodeWithCoder(foundation::KeyedArchiver &coder) const
{
    // The version goes in first so createFromCoder can refuse a later layout before reading
    // anything else.
    coder.encodeInt32(SerializationVersion, SerializationVersionKey);
    coder.encodeObject(dateOrNone(m_startTime), StartTimeKey);
    coder.encodeObject(dateOrNone(m_endTime), EndTimeKey);
    coder.encodeObject(dateOrNone(m_pauseTime), PauseTimeKey);
    coder.encodeInt64(m_totalPauseIntervalMillis, PauseIntervalKey);
    coder.encodeDouble(m_latitude, LatitudeKey);
    coder.encodeDouble(m_longitude, LongitudeKey);
    coder.encodeFloat(m_accuracy, AccuracyKey);
    coder.encodeBool(m_crashed, CrashedKey);
    coder.encodeObject(m_apiKey, ApiKeyKey);
    coder.encodeObject(m_appVersion, AppVersionKey);
    // The sub-objects write their own keys into the same archive, so their keys must not clash
    // with this method's keys.
    m_user.encodeWithCoder(coder);
    m_events.encodeWithCoder(coder);
    m_errors.encodeWithCoder(coder);
    m_impressions.encodeWithCoder(coder);
    coder.encodeInt32(m_pageViewCount, PageViewCountKey);
    coder.encodeObject(m_locale, LocaleKey);
    coder.encodeObject(m_timeZone, TimeZoneKey);
    coder.encodeBool(m_internetAvailable, InternetAvailableKey);
}

foundation::CodingPtr TallySession::createFromCoder(foundation::KeyedUnarchiver &coder)
{
    const qint32 version = coder.decodeInt32(SerializationVersionKey);
    // Only a positive version other than SerializationVersion is refused: 2 fails, while 0 and 1
    // pass.
    if (version > 0 && version != SerializationVersion)
        return nullptr;
    const QVariant startTime = coder.decodeObject(StartTimeKey);
    const QVariant endTime = coder.decodeObject(EndTimeKey);
    const QVariant pauseTime = coder.decodeObject(PauseTimeKey);
    QVariantMap texts;
    for (const QString &key : {ApiKeyKey, AppVersionKey, LocaleKey, TimeZoneKey})
        texts.insert(key, coder.decodeObject(key));
    // Every date and text is type-checked before any session is built, so a bad field yields null
    // rather than a half-filled session.
    const bool wellFormed = isNoneOr(startTime, QMetaType::QDateTime) && isNoneOr(endTime, QMetaType::QDateTime)
        && isNoneOr(pauseTime, QMetaType::QDateTime)
        && std::all_of(texts.cbegin(), texts.cend(), [](const QVariant &text) {
               return isNoneOr(text, QMetaType::QString);
           });
    if (!wellFormed)
        return nullptr;

    std::shared_ptr<TallySession> session(new TallySession);
    // Any sub-decoder that fails discards the new session. The short-circuit skips the decoders
    // after the first failure.
    if (!session->m_user.decodeFromCoder(coder) || !session->m_events.decodeFromCoder(coder)
        || !session->m_errors.decodeFromCoder(coder) || !session->m_impressions.decodeFromCoder(coder))
        return nullptr;
    // An absent date decodes as an invalid QDateTime, restoring the 'no date' state.
    session->m_startTime = startTime.toDateTime();
    session->m_endTime = endTime.toDateTime();
    session->m_pauseTime = pauseTime.toDateTime();
    session->m_totalPauseIntervalMillis = coder.decodeInt64(PauseIntervalKey);
    session->m_latitude = coder.decodeDouble(LatitudeKey);
    session->m_longitude = coder.decodeDouble(LongitudeKey);
    session->m_accuracy = coder.decodeFloat(AccuracyKey);
    session->m_crashed = coder.decodeBool(CrashedKey);
    session->m_apiKey = texts.value(ApiKeyKey).toString();
    session->m_appVersion = texts.value(AppVersionKey).toString();
    session->m_pageViewCount = coder.decodeInt32(PageViewCountKey);
    session->m_locale = texts.value(LocaleKey).toString();
    session->m_timeZone = texts.value(TimeZoneKey).toString();
    // The report flags are not archived, so a decoded session has reports on close and on pause
    // off.
    session->m_internetAvailable = coder.decodeBool(InternetAvailableKey);
    return session;
}
