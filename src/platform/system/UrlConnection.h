#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/Timer.h"
#include "platform/system/UrlConnectionDelegate.h"
#include "platform/system/UrlRequest.h"

#include <QObject>
#include <QPointer>

class QNetworkReply;

namespace sys {

// One HTTP exchange on the event loop of the thread that starts it (the main thread).
// No cache is read or written; cookies only when the request asks for them. The request's
// time-out is an idle time-out: it runs again whenever bytes move.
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
    bool isRunning() const { return m_state == State::Running; }

private:
    enum class State { Idle, Running, Finished, Cancelled };

    void send(const UrlRequest &request);
    void releaseReply();
    void onMetaDataChanged();
    void onReadyRead();
    void onFinished();
    // The idle time-out starts again whenever anything moves; it runs on the current clock.
    void restartIdleTimer();
    void onTimeout();
    // Returns true when the reply was replaced by the request of a followed redirect.
    bool followRedirectIfAsked();
    void fail(const foundation::Error &error);

    UrlRequest m_request;
    UrlConnectionDelegate *m_delegate = nullptr;
    QPointer<QNetworkReply> m_reply;
    foundation::Timer m_idleTimer;
    State m_state = State::Idle;
    bool m_responseDelivered = false;
    int m_redirects = 0;
};

} // namespace sys
