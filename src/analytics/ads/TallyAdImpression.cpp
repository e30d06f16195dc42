/*
 * Tracks one ad-slot use as a list of timed states. createWithHook stamps the start time and the
 * first state. Each update appends a state timed from the current session's start and then hands
 * the impression to that session again. data() writes the binary report record. encodeWithCoder
 * and createFromCoder archive and restore the impression, rebuilding a state list from an older
 * archive that has only a result number.
 */
#include "analytics/ads/TallyAdImpression.h"

#include "analytics/ads/TallyAd.h"
#include "analytics/report/TallyProtocolData.h"
#include "analytics/session/TallySession.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace {
const QString TimeKey = QStringLiteral("timeIntervalSinceSessionStart");
const QString HookKey = QStringLiteral("hook");
const QString AdIdKey = QStringLiteral("adId");
const QString CanvasIdKey = QStringLiteral("canvasId");
const QString AdCookieKey = QStringLiteral("adCookie");
const QString AdResultKey = QStringLiteral("adResult");
const QString AdFormatKey = QStringLiteral("adFormat");
const QString AdStatesKey = QStringLiteral("adStates");

// Keeps a decoded value only when it has the expected type. A number under "hook" therefore reads
// as a null string instead of being converted to its digits.
QVariant orNone(const QVariant &value, QMetaType::Type type)
{
    return value.typeId() == type ? value : QVariant();
}
} // namespace

std::shared_ptr<TallyAdImpression> TallyAdImpression::createWithHook(const QString &hook, const QVariant &adFormat)
{
    std::shared_ptr<TallyAdImpression> impression(new TallyAdImpression);
    impression->m_timeIntervalSinceSessionStart = currentSessionTime();
    impression->m_hook = hook;
    impression->m_adFormat = adFormat;
    // The first state reuses the creation time, so for an impression made here that state and the
    // impression's own time are equal.
    impression->m_adStates.append(
        std::make_shared<TallyAdState>(TallyAdState::Created, impression->m_timeIntervalSinceSessionStart));
    // Recording calls shared_from_this, which needs an owning shared_ptr; the impression is
    // therefore wrapped before this call.
    impression->recordInCurrentSession();
    return impression;
}

void TallyAdImpression::updateWithAd(const TallyAd &ad)
{
    m_adId = ad.adId();
    m_canvasId = ad.canvasId();
    m_adCookie = ad.adCookie();
    addState(TallyAdState::AdAssigned);
}

void TallyAdImpression::updateWithResult(qint32 result)
{
    addState(result);
}

qint32 TallyAdImpression::currentState() const
{
    // Neither createWithHook nor createFromCoder leaves the list empty, so 0 comes only from an
    // impression built some other way.
    return m_adStates.isEmpty() ? 0 : m_adStates.last()->state();
}

qint64 TallyAdImpression::currentSessionTime()
{
    const std::shared_ptr<TallySession> session = TallySession::currentSession();
    // Each call reads the clock and the current session afresh, so a state added after a session
    // change is timed against the new session's start.
    return session ? TallyProtocolData::timeIntervalFrom(session->startTime(), foundation::Clock::current().now()) : 0;
}

void TallyAdImpression::addState(qint32 state)
{
    m_adStates.append(std::make_shared<TallyAdState>(state, currentSessionTime()));
    recordInCurrentSession();
}

void TallyAdImpression::recordInCurrentSession()
{
    if (const std::shared_ptr<TallySession> session = TallySession::currentSession())
        session->recordAdImpression(shared_from_this());
}

QByteArray TallyAdImpression::data() const
{
    using P = TallyProtocolData;
    QByteArray data;
    P::appendString(m_hook, data);
    P::appendByte(m_adFormat.toInt(), data);
    P::appendLong(m_adId.toLongLong(), data);
    P::appendLong(m_canvasId.toLongLong(), data);
    P::appendTinyData(m_adCookie, data);
    // The loop runs to the written count, not the list size, so the record's count and its entries
    // agree even when cappedCount returns fewer.
    const quint16 states = P::cappedCount(m_adStates.size());
    P::appendUshort(states, data);
    for (quint16 i = 0; i < states; ++i) {
        P::appendByte(m_adStates.at(i)->state(), data);
        P::appendLong(m_adStates.at(i)->timeIntervalSinceSessionStart(), data);
    }
    return data;
}

void TallyAdImpression::encodeWithCoder(foundation::KeyedArchiver &coder) const
{
    QVariantList states;
    for (const auto &state : m_adStates)
        states.append(foundation::codingValue(state));
    coder.encodeDouble(double(m_timeIntervalSinceSessionStart), TimeKey);
    coder.encodeObject(m_hook.isNull() ? QVariant() : QVariant(m_hook), HookKey);
    coder.encodeObject(m_adId, AdIdKey);
    coder.encodeObject(m_canvasId, CanvasIdKey);
    coder.encodeObject(m_adCookie.isNull() ? QVariant() : QVariant(m_adCookie), AdCookieKey);
    coder.encodeObject(m_adResult, AdResultKey);
    coder.encodeObject(m_adFormat, AdFormatKey);
    coder.encodeObject(states, AdStatesKey);
}

foundation::CodingPtr TallyAdImpression::createFromCoder(foundation::KeyedUnarchiver &coder)
{
    std::shared_ptr<TallyAdImpression> impression(new TallyAdImpression);
    impression->m_timeIntervalSinceSessionStart = TallyAdState::wholeMilliseconds(coder.decodeDouble(TimeKey));
    impression->m_hook = orNone(coder.decodeObject(HookKey), QMetaType::QString).toString();
    impression->m_adId = coder.decodeObject(AdIdKey);
    impression->m_canvasId = coder.decodeObject(CanvasIdKey);
    impression->m_adCookie = orNone(coder.decodeObject(AdCookieKey), QMetaType::QByteArray).toByteArray();
    impression->m_adResult = coder.decodeObject(AdResultKey);
    const QVariant format = coder.decodeObject(AdFormatKey);
    // A missing format becomes 0, the same number data() writes for a missing format.
    impression->m_adFormat = format.isValid() ? format : QVariant(0);
    for (const QVariant &entry : coder.decodeObject(AdStatesKey).toList()) {
        // Entries that do not decode to a TallyAdState are skipped rather than failing the whole
        // impression.
        if (const auto state = foundation::codingObject<TallyAdState>(entry))
            impression->m_adStates.append(state);
    }
    // For an older archive, a positive result adds "created" and then the translated result, both
    // at the impression's time. For example, result 3 at 1500 ms gives Created at 1500, then
    // translateAdStateFromOldToNew(3) at 1500. Result 0 gives only the translated state.
    if (impression->m_adStates.isEmpty()) {
        const qint32 result = impression->m_adResult.toInt();
        const qint64 time = impression->m_timeIntervalSinceSessionStart;
        if (result > 0)
            impression->m_adStates.append(std::make_shared<TallyAdState>(TallyAdState::Created, time));
        impression->m_adStates.append(
            std::make_shared<TallyAdState>(TallyAdState::translateAdStateFromOldToNew(result), time));
    }
    return impression;
}
