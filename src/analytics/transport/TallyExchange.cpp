/*
 * Runs a request on the main thread and blocks its caller until the collector reports the end or
 * the limit passes. On the main thread the wait spins the event loop; elsewhere the start and the
 * time-out are posted to the main thread, and the caller waits on a semaphore that finish()
 * releases. While the connection runs, the exchange holds a shared pointer to itself, so it
 * outlives a caller that gave up.
 */
#include "analytics/transport/TallyExchange.h"

#include "analytics/transport/TallyMainThreadWait.h"
#include "platform/foundation/Dispatch.h"

#include <QCoreApplication>

TallyExchange::TallyExchange(sys::UrlRequest request)
    : m_request(std::move(request)), m_collector([this] { finish(); })
{
}

TallyHTTPResponse TallyExchange::run()
{
    // A send still queued when the process ends finds no application to run it: it fails, and its
    // sessions stay stored for the next start.
    if (!QCoreApplication::instance())
        return TallyHTTPResponse(std::nullopt, {}, sys::UrlConnection::errorWithCode(foundation::Error::Cancelled));
    // The request's time-out plus the margin: a 20-second request is given up after 25 seconds.
    const auto limit = m_request.timeout() + GiveUpMargin;
    if (foundation::isMainThread()) {
        start();
        if (!TallyMainThreadWait::until([this] { return m_done.load(); }, limit))
            timeOut();
        return response();
    }
    // The posted calls hold their own reference, since this caller may return first.
    std::shared_ptr<TallyExchange> self = shared_from_this();
    foundation::runOnMainThread([self] { self->start(); });
    if (m_finished.tryAcquire(1, int(std::chrono::milliseconds(limit).count())))
        return response();
    foundation::runOnMainThread([self] { self->timeOut(); });
    return TallyHTTPResponse(std::nullopt, {}, sys::UrlConnection::errorWithCode(foundation::Error::TimedOut));
}

void TallyExchange::startUnwatched(sys::UrlRequest request)
{
    if (!QCoreApplication::instance())
        return;
    foundation::runOnMainThread([request = std::move(request)] {
        std::make_shared<TallyExchange>(request)->start();
    });
}

void TallyExchange::start()
{
    m_running = shared_from_this();
    sys::UrlRequest bounded = m_request;
    bounded.setDeadline(m_request.timeout());
    bounded.setMaximumBodySize(sys::UrlRequest::StandardMaximumBodySize);
    m_connection = new sys::UrlConnection(bounded, &m_collector);
    m_connection->start();
}

void TallyExchange::timeOut()
{
    // A forced failure goes through the collector, which calls finish() only if the exchange has
    // not already ended.
    if (!m_collector.isDone())
        m_collector.connectionDidFailWithError(m_connection, sys::UrlConnection::errorWithCode(foundation::Error::TimedOut));
}

void TallyExchange::finish()
{
    if (m_connection)
        m_connection->abandon();
    m_done = true;
    m_finished.release();
    // Let go on a later turn: the connection that told us is still on the stack.
    foundation::runOnMainThread([keep = std::move(m_running)] {});
}

TallyHTTPResponse TallyExchange::response() const
{
    return TallyHTTPResponse(m_collector.response(), m_collector.body(), m_collector.error());
}
