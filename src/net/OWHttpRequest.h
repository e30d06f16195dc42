#pragma once

#include "net/OWHttpRequestDelegate.h"
#include "oauth/OAConsumer.h"
#include "oauth/OAToken.h"
#include "platform/foundation/Timer.h"
#include "platform/system/UrlConnection.h"
#include "platform/system/UrlRequest.h"
#include "platform/system/UrlResponse.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>

// One asynchronous HTTP exchange on the main event loop. It builds the request (escaping, query
// or form body, header fields, Basic credentials or an OAuth signature), collects the body,
// watches the exchange with an optional idle watchdog and reports the end to its delegate.
// It never interprets the status: delegates read statusCode() and receiveData() themselves.
//
// An owner that gives up a request before its end clears the delegate and then cancels it.
class OWHttpRequest : public QObject, private sys::UrlConnectionDelegate {
    Q_OBJECT
public:
    enum ContentType { ContentTypeUnrecognised = 0, ContentTypeXML = 1, ContentTypeJSON = 2 };
    using HeaderFields = sys::UrlRequest::HeaderFields;

    static constexpr std::chrono::milliseconds DefaultRequestTimeout = std::chrono::seconds(15);
    static constexpr std::chrono::milliseconds WatchdogInterval = std::chrono::seconds(25);
    static const QString WatchdogErrorDomain; // "errorTimeOut"

    // The process-wide request time-out; tests lengthen it to watch the watchdog alone.
    static void setRequestTimeout(std::chrono::milliseconds timeout);

    // The consumer the signed Twitter requests sign with; the Twitter client installs it.
    static void setTwitterConsumerProvider(std::function<OAConsumer()> provider);

    explicit OWHttpRequest(OWHttpRequestDelegate *delegate = nullptr, QVariant extraData = {},
                           QObject *parent = nullptr);
    ~OWHttpRequest() override;

    OWHttpRequestDelegate *delegate() const;
    void setDelegate(OWHttpRequestDelegate *delegate);
    const QVariant &extraData() const { return m_extraData; }
    void setExtraData(const QVariant &extraData) { m_extraData = extraData; }
    bool usingTimeout() const { return m_usingTimeout; }
    void setUsingTimeout(bool usingTimeout) { m_usingTimeout = usingTimeout; }
    bool networkActivityIndicatorHidden() const { return m_indicatorHidden; }
    void setNetworkActivityIndicatorHidden(bool hidden) { m_indicatorHidden = hidden; }
    // A body announced or grown past this many bytes ends the exchange as a failure before
    // anything beyond it is kept; 0 (the default) sets no bound.
    qint64 maximumBodySize() const { return m_maximumBodySize; }
    void setMaximumBodySize(qint64 bytes) { m_maximumBodySize = bytes; }
    // The exchange fails once this long has passed since its start, however steadily bytes
    // arrive; 0 (the default) sets no bound.
    std::chrono::milliseconds deadline() const { return m_deadline; }
    void setDeadline(std::chrono::milliseconds deadline) { m_deadline = deadline; }
    // The size and deadline of an exchange nobody watches as it runs (sys::UrlRequest).
    void setStandardBounds()
    {
        m_maximumBodySize = sys::UrlRequest::StandardMaximumBodySize;
        m_deadline = sys::UrlRequest::StandardDeadline;
    }

    int statusCode() const { return m_statusCode; }
    const QByteArray &receiveData() const { return m_receiveData; }
    int contentType() const { return m_contentType; }
    const sys::UrlRequest &URLRequest() const { return m_urlRequest; }
    const sys::UrlResponse &urlResponse() const { return m_urlResponse; }
    bool isRunning() const { return m_connection != nullptr; }
    bool isWatchdogArmed() const { return m_watchdog.isActive(); }

    // Stops the exchange; no callback follows.
    void cancel();

    // Request kinds. Each builds the request and starts it at once.
    void requestGET(const QString &url);
    void requestGET(const QString &url, const QVariantMap &parameters);
    void requestGET(const QString &url, const QVariantMap &parameters, const HeaderFields &headerFields);
    // Basic credentials; the keywords join the name so the overloads never collide.
    void requestGETUsernamePassword(const QString &url, const QString &username, const QString &password);
    void requestPOST(const QString &url, const QString &body);
    void requestPOST(const QString &url, const QVariantMap &parameters);
    void requestPOSTBodyUsernamePassword(const QString &url, const QString &body, const QString &username,
                                         const QString &password);
    // The parameter text is escaped once more like a URL; the caller escapes each value first.
    void requestPOST(const QString &url, const QVariantMap &parameters, const HeaderFields &headerFields);
    void requestPOST(const QString &url, const QByteArray &multiFormBody, const QString &username,
                     const QString &password, const HeaderFields &headers);
    // Twitter calls signed with OAuth 1.0a; the URL is used exactly as written.
    void requestAuthGET(const QString &url, const OAToken &token);
    void requestAuthPOST(const QString &url, const QString &body, const OAToken &token);

    // "name=value&..." in the map's key order, values as given; null for no parameters.
    static QString makeParamtersString(const QVariantMap &parameters);
    static QString makeBody(const QVariantMap &parameters);
    // "url?parameters", or the URL unchanged without parameters.
    static QString makeURL(const QString &url, const QVariantMap &parameters);
    static const QByteArray MultipartBoundary; // "S0SOS"
    // Strings become plain parts; QByteArray values become file parts of the given name and type.
    static QByteArray makeMultiFormBody(const QVariantMap &parameters, const QString &dataFileName,
                                        const QString &dataContentType);
    static QString stringOfAuthorizationHeader(const QString &username, const QString &password);
    static QString stringEncodedWithBase64(const QString &text);

    // A request for the escaped URL (UTF-8; "%" kept; "+" written as "%2b") that ignores
    // every cache, sends no cookies and times out after the request time-out.
    static sys::UrlRequest makeRequest(const QString &url);
    static sys::UrlRequest makeRequest(const QString &url, const HeaderFields &headerFields);
    static sys::UrlRequest makeRequest(const QString &url, const QString &username, const QString &password);

private:
    enum class Indicator { Hidden, Shown };
    enum class Watchdog { Off, WhenUsingTimeout };

    void start(const sys::UrlRequest &request, Indicator indicator, Watchdog watchdog);
    void startSigned(const QString &url, const QString *body, const OAToken &token);
    void finish();
    void dropConnection();
    void armWatchdog();
    void onWatchdogFired();
    void switchIndicatorOff();

    void connectionDidReceiveResponse(sys::UrlConnection *, const sys::UrlResponse &response) override;
    void connectionDidReceiveData(sys::UrlConnection *, const QByteArray &data) override;
    void connectionDidFinishLoading(sys::UrlConnection *) override;
    void connectionDidFailWithError(sys::UrlConnection *, const foundation::Error &error) override;
    std::optional<sys::UrlRequest> connectionWillSendRequest(sys::UrlConnection *, const sys::UrlRequest &proposed,
                                                             const sys::UrlResponse &redirectResponse) override;

    OWHttpRequestDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject; // set when the delegate is a QObject, to notice its end
    bool m_delegateIsObject = false;
    QVariant m_extraData;
    bool m_usingTimeout = false;
    bool m_indicatorHidden = false;
    bool m_indicatorShown = false;
    qint64 m_maximumBodySize = 0;
    std::chrono::milliseconds m_deadline{0};

    std::unique_ptr<sys::UrlConnection> m_connection;
    sys::UrlRequest m_urlRequest;
    sys::UrlResponse m_urlResponse;
    QByteArray m_receiveData;
    int m_statusCode = 0;
    int m_contentType = ContentTypeUnrecognised;
    foundation::Timer m_watchdog;
};
