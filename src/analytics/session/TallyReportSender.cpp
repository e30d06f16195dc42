/*
 * Sends one report in three stages. A Send snapshot is taken on the main thread. The stored
 * records are gathered and the body built on the archive queue, and the exchange runs on the send
 * queue. The snapshot is shared and const across the queues, and its done flag is set by a scope
 * guard in whichever stage finishes the work, so the caller's flag turns true even when a stage
 * exits early. Only long-time-out sends apply the reply to the stored list, the session and the ad
 * parser.
 */
#include "analytics/session/TallyReportSender.h"

#include "analytics/TallyOptions.h"
#include "analytics/ads/TallyImageCache.h"
#include "analytics/adshelf/TallyAdParser.h"
#include "analytics/report/TallyDeviceIdentifier.h"
#include "analytics/report/TallyProtocolData.h"
#include "analytics/report/TallyReportEnvelope.h"
#include "analytics/session/TallySession.h"
#include "analytics/session/TallySessionStore.h"
#include "analytics/session/TallyWorkQueues.h"
#include "analytics/transport/TallyExchange.h"
#include "analytics/transport/TallyHTTPEater.h"
#include "analytics/transport/TallyMainThreadWait.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"

#include <QScopeGuard>
#include <QUrl>

namespace {

// What one send needs, taken on the main thread when it is asked for.
struct Send {
    TallyReportSender::Kind kind;
    TallySessionFiles files;
    QString serverURL;
    QString savedResponseURL;
    bool udidEnabled = true;
    QString apiKey;
    QString appVersion;
    QDateTime sessionStart;
    std::optional<QByteArray> currentRecord;
    std::weak_ptr<TallySession> session;
    // The parser of the session that asked for ads, which reads the reply.
    std::shared_ptr<TallyAdParser> adParser;
    // Shared with the caller of send(), which polls it.
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);

    int timeoutSeconds() const
    {
        return kind.shortTimeout ? TallyReportSender::ShortTimeoutSeconds : TallyReportSender::LongTimeoutSeconds;
    }
};

using SendPtr = std::shared_ptr<const Send>;

TallyReportHeader headerFor(const Send &send)
{
    TallyReportHeader header;
    header.requestAds = send.kind.requestAds;
    // Without an image cache, the header keeps its default cache fields.
    if (const auto cache = TallyImageCache::instance()) {
        header.cacheTimeStamp = cache->cacheUpdateTimestamp();
        header.cachedItemIds = cache->storedIds();
    }
    header.now = foundation::Clock::current().now();
    header.apiKey = send.apiKey;
    header.appVersion = send.appVersion;
    header.udidEnabled = send.udidEnabled;
    header.phoneID = TallyReportEnvelope::phoneID(TallyDeviceIdentifier::identifier());
    // With no current session the start is invalid, so the present moment serves as the first
    // start for the initial timestamp.
    const QDateTime firstStart = send.sessionStart.isValid() ? send.sessionStart : header.now;
    header.initialTimestamp = TallySessionStore::initialTimestamp(send.files, firstStart);
    header.sessionTimestamp = send.sessionStart;
    return header;
}

TallyHTTPResponse exchange(const Send &send, const QByteArray &body)
{
    // When a saved-response URL is set, no request is made and the reply is read from that URL.
    if (!send.savedResponseURL.isNull())
        return TallyHTTPResponse::readFromURL(send.savedResponseURL);
    const std::optional<TallyHTTPResponse> response = TallyHTTPEater::sendMethod(
        "POST", QUrl(send.serverURL), body, {{"Content-Type", "application/octet-stream"}}, send.timeoutSeconds(),
        send.kind.useWebView);
    // A send that produced no response becomes a default-constructed response, judged by isSuccess
    // like any other.
    return response.value_or(TallyHTTPResponse());
}

void takeReply(const Send &send, const QList<QByteArray> &sentRecords, const TallyHTTPResponse &response)
{
    const bool reached = response.isSuccess();
    if (reached) {
        // Only the exact records sent are removed, so records saved while the exchange ran stay
        // for the next send.
        TallySessionStore::removeSentSessions(send.files, sentRecords);
        TallySessionStore::setSentSession(send.files);
    }
    // The session is only touched on the main thread. The weak pointer means nothing happens if
    // that session is gone by then.
    foundation::runOnMainThread([session = send.session, reached] {
        if (const std::shared_ptr<TallySession> sending = session.lock())
            sending->setInternetAvailable(reached);
    });
    if (send.adParser) {
        send.adParser->setInternetAvailable(reached);
        // When the service was not reached, the parser still runs, on an empty body.
        send.adParser->parseData(reached ? response.body() : QByteArray());
    }
}

void post(const SendPtr &send, const QList<QByteArray> &storedRecords, const QByteArray &body)
{
    // Marks the send over after the reply is handled, or if anything in between throws.
    auto finished = qScopeGuard([done = send->done] { *done = true; });
    const TallyHTTPResponse response = exchange(*send, body);
    // Short-time-out sends leave the stored list, the session and the parser as they were.
    if (!send->kind.shortTimeout)
        takeReply(*send, storedRecords, response);
}

void gatherAndPost(const SendPtr &send)
{
    auto handedOn = qScopeGuard([done = send->done] { *done = true; });
    // No more records than the report's count can announce, so none is taken out unsent.
    const qsizetype room = TallyProtocolData::MaxUshort - (send->currentRecord ? 1 : 0);
    const QList<QByteArray> stored = TallySessionStore::savedSessions(send->files).mid(0, room);
    QList<QByteArray> records = stored;
    if (send->currentRecord)
        records.append(*send->currentRecord);
    const QByteArray body = TallyReportEnvelope::dataForSessions(records, headerFor(*send));
    // `stored` travels with the job so the removal matches exactly what went into the body.
    TallyWorkQueues::addSendWork([send, stored, body] { post(send, stored, body); });
    // From here post() owns setting the flag.
    handedOn.dismiss();
}

} // namespace

std::shared_ptr<const std::atomic<bool>> TallyReportSender::send(const Kind &kind)
{
    auto send = std::make_shared<Send>();
    send->kind = kind;
    send->files = TallySession::files();
    const TallyOptions &options = TallyOptions::shared();
    send->serverURL = options.serverURL;
    send->savedResponseURL = options.savedResponseURL;
    send->udidEnabled = options.udidEnabled;
    // Only a long-time-out send that asks for ads gets a parser to read the reply.
    if (kind.requestAds && !kind.shortTimeout)
        send->adParser = TallyAdParser::instance();
    if (const std::shared_ptr<TallySession> session = TallySession::currentSession()) {
        send->apiKey = session->apiKey();
        send->appVersion = session->appVersion();
        send->sessionStart = session->startTime();
        if (kind.withCurrentSession)
            send->currentRecord = session->data();
        send->session = session;
    }
    // The archive queue runs jobs in order, so every save asked for before this send is on disk
    // when the records are gathered.
    TallyWorkQueues::addArchiveWork([send] { gatherAndPost(send); });
    return send->done;
}

void TallyReportSender::sendAndWait(const Kind &kind)
{
    const auto done = send(kind);
    const auto timeout = std::chrono::seconds(kind.shortTimeout ? ShortTimeoutSeconds : LongTimeoutSeconds);
    // Returns when the flag is set or the time-out plus the margin has passed, whichever comes
    // first. The flag may still be false.
    TallyMainThreadWait::until([&done] { return done->load(); }, timeout + TallyExchange::GiveUpMargin);
}
