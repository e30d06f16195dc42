#pragma once

#include "analytics/transport/TallyConnectionDelegate.h"
#include "analytics/transport/TallyHTTPResponse.h"
#include "platform/system/UrlConnection.h"
#include "platform/system/UrlRequest.h"

#include <QPointer>
#include <QSemaphore>
#include <atomic>
#include <memory>

// One HTTP exchange driven on the main thread, where connections live, for a caller on any thread
// that waits for its end. The request's time-out bounds the whole exchange on the current clock,
// not only the silences in it, and the reply is held to the standard size; a caller off the main
// thread also gives up after a margin of real time, so a process whose event loop has stopped
// never keeps a sender waiting.
class TallyExchange : public std::enable_shared_from_this<TallyExchange> {
public:
    static constexpr std::chrono::seconds GiveUpMargin{5};

    explicit TallyExchange(sys::UrlRequest request);

    // Runs the exchange and returns once it is over: its reply, its failure or its time-out.
    // On the main thread the event loop runs meanwhile.
    TallyHTTPResponse run();

    // Runs an exchange whose reply nobody reads.
    static void startUnwatched(sys::UrlRequest request);

private:
    void start();
    void timeOut();
    void finish();
    TallyHTTPResponse response() const;

    sys::UrlRequest m_request;
    TallyConnectionDelegate m_collector;
    // The parts below belong to the main thread.
    QPointer<sys::UrlConnection> m_connection;
    std::shared_ptr<TallyExchange> m_running; // keeps the exchange alive while it runs
    // Hands the finished exchange over to a waiting caller on another thread.
    QSemaphore m_finished;
    std::atomic<bool> m_done{false};
};
