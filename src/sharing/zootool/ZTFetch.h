#pragma once

#include "platform/foundation/Error.h"
#include "platform/system/UrlConnectionDelegate.h"

#include <QObject>
#include <functional>
#include <memory>

namespace sys {
class UrlConnection;
}

// One Zootool exchange: the whole reply body and its status, or the transport's error. It reports
// once, on the main thread, and deletes itself afterwards. The reply is held to the standard size
// and deadline, so a share never waits on it for ever.
class ZTFetch : public QObject, private sys::UrlConnectionDelegate {
    Q_OBJECT
public:
    struct Result {
        int statusCode = 0;
        QByteArray data;
        foundation::Error error; // null when a reply arrived
    };
    using Completion = std::function<void(const Result &)>;

    static constexpr std::chrono::seconds Timeout{60};

    // Starts the exchange; `parent` owns it until it has reported.
    static void start(const sys::UrlRequest &request, QObject *parent, Completion completion);
    ~ZTFetch() override;

private:
    ZTFetch(QObject *parent, Completion completion);

    void connectionDidReceiveResponse(sys::UrlConnection *, const sys::UrlResponse &response) override;
    void connectionDidReceiveData(sys::UrlConnection *, const QByteArray &data) override;
    void connectionDidFinishLoading(sys::UrlConnection *) override;
    void connectionDidFailWithError(sys::UrlConnection *, const foundation::Error &error) override;
    void report();

    std::unique_ptr<sys::UrlConnection> m_connection;
    Completion m_completion;
    Result m_result;
};
