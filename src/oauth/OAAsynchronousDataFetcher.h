#pragma once

#include "oauth/OAMutableURLRequest.h"
#include "oauth/OAServiceTicket.h"
#include "platform/foundation/Error.h"
#include "platform/system/UrlConnection.h"

#include <QObject>
#include <functional>
#include <memory>

// Signs a request, sends it on the main event loop and reports once: didFinish for every
// completed exchange (the ticket tells whether the status was below 400), didFail for a
// transport failure (a reply beyond the standard size or deadline among them). A cancelled
// fetcher reports nothing.
class OAAsynchronousDataFetcher : public QObject, private sys::UrlConnectionDelegate {
    Q_OBJECT
public:
    using DidFinish = std::function<void(const OAServiceTicket &, const QByteArray &data)>;
    using DidFail = std::function<void(const OAServiceTicket &, const foundation::Error &)>;

    OAAsynchronousDataFetcher(OAMutableURLRequest request, DidFinish didFinish, DidFail didFail,
                              QObject *parent = nullptr);
    ~OAAsynchronousDataFetcher() override;
    // A fetcher that deletes itself once it has reported or was cancelled.
    static OAAsynchronousDataFetcher *asynchronousFetcher(OAMutableURLRequest request, DidFinish didFinish,
                                                          DidFail didFail);

    void start();
    void cancel();
    const OAMutableURLRequest &request() const { return m_request; }

private:
    void end();
    void connectionDidReceiveResponse(sys::UrlConnection *, const sys::UrlResponse &response) override;
    void connectionDidReceiveData(sys::UrlConnection *, const QByteArray &data) override;
    void connectionDidFinishLoading(sys::UrlConnection *) override;
    void connectionDidFailWithError(sys::UrlConnection *, const foundation::Error &error) override;

    OAMutableURLRequest m_request;
    DidFinish m_didFinish;
    DidFail m_didFail;
    std::unique_ptr<sys::UrlConnection> m_connection;
    sys::UrlResponse m_response;
    QByteArray m_responseData;
    bool m_deletesItself = false;
};
