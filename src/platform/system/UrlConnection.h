#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/Timer.h"
#include "platform/system/UrlConnectionDelegate.h"
#include "platform/system/UrlRequest.h"

#include <QObject>

namespace sys {

class UrlTransfer;

// One HTTP exchange reported on the main thread. The reply itself is received on the loading
// thread, so a large body costs the main thread only short appends of bounded slices.
// No cache is read or written; cookies only when the request asks for them. The request's
// time-out is an idle time-out on the current clock: it runs again whenever bytes move. Its
// deadline and its body size bound the exchange as a whole.
class UrlConnection : public QObject {
    Q_OBJECT
public:
    // Transport failures keep the codes of the URL loading system the rest of the code expects.
    static const QString ErrorDomain;
    enum ExtraCode {
        UnknownError = -1,
        TooManyRedirects = -1007,
        NetworkConnectionLost = -1005,
        SecureConnectionFailed = -1200,
        CannotDecodeContentData = -1016,
        DataLengthExceedsMaximum = -1103,
    };
    static foundation::Error errorWithCode(int code);

    UrlConnection(UrlRequest request, UrlConnectionDelegate *delegate, QObject *parent = nullptr);
    ~UrlConnection() override;

    // Starts the exchange. A request without a usable http(s) URL fails with BadURL,
    // reported from the event loop, never from inside start().
    void start();
    // Stops the exchange; the delegate hears nothing more.
    void cancel();
    // Cancels, then deletes the connection once it has left any callback it is inside.
    void abandon();

private:
    enum class State { Idle, Running, Finished, Cancelled };

    void send(const UrlRequest &request);
    // Leaves the exchange for good: no time-out, no transfer, so nothing more is reported.
    void stop(State end);
    void releaseTransfer();
    // Routes a report of the current transfer to its handler; those of a released one are dropped.
    template <typename... Args>
    void connectReport(void (UrlTransfer::*report)(Args...), void (UrlConnection::*handler)(Args...));
    void onResponse(const UrlResponse &response);
    void onData(const QByteArray &data);
    void onFinished(int networkError, int httpStatus);
    void restartIdleTimer();
    void onTimeout();
    bool exceedsMaximumBodySize(qint64 bytes) const;
    // Returns true when the transfer was replaced by the request of a followed redirect.
    bool followRedirectIfAsked(const UrlResponse &response);
    void fail(const foundation::Error &error);

    UrlRequest m_request;
    UrlConnectionDelegate *m_delegate = nullptr;
    const qint64 m_maximumBodySize; // the first request's: a redirect cannot lift it
    UrlTransfer *m_transfer = nullptr; // lives on the loading thread
    quint64 m_transferSerial = 0;      // tells the current transfer's queued reports from older ones
    foundation::Timer m_idleTimer;
    foundation::Timer m_deadline;
    State m_state = State::Idle;
    bool m_responseDelivered = false;
    qint64 m_bodyBytes = 0;
    int m_redirects = 0;
};

} // namespace sys
