#pragma once

#include <atomic>
#include <memory>

// Posts the stored session records, and with the pause and end sends the running session's
// record, as one report. What the send needs of the running session and the options is taken on
// the main thread when it is asked for; the stored records are gathered on the archive queue,
// after every save asked for before it; the exchange runs on a send thread. Only a send with the
// long time-out (the start send) reads the reply: on success it takes exactly the records it
// sent out of the stored list and writes the sent marker, and either way it tells its session
// whether the service was reached. Nothing is retried: unsent records wait for the next start.
class TallyReportSender {
public:
    TallyReportSender() = delete;

    static constexpr int ShortTimeoutSeconds = 5;
    static constexpr int LongTimeoutSeconds = 20;

    struct Kind {
        bool shortTimeout = false;
        bool useWebView = false;
        bool requestAds = false;
        bool withCurrentSession = false;
    };

    // Main thread. The flag turns true once the send is over, whatever its outcome.
    static std::shared_ptr<const std::atomic<bool>> send(const Kind &kind);
    // Main thread: sends, and lets the event loop run until the send is over or its time-out and
    // a margin have passed.
    static void sendAndWait(const Kind &kind);
};
