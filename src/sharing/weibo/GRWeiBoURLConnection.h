#pragma once

#include "platform/foundation/Error.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class OAAsynchronousDataFetcher;
class OAMutableURLRequest;
class OAServiceTicket;
class OAuthEngine;

// One exchange with the Sina Weibo API, signed with the engine's consumer and access token, the
// application key added as "source". It runs on the main event loop; the reply goes to a hook
// of the subclass. An authentication challenge is never answered for it: the server's 401 is
// the reply.
class GRWeiBoURLConnection : public QObject {
    Q_OBJECT
public:
    // The boundary of the multipart bodies the client writes.
    static inline const QByteArray MultipartBoundary = QByteArrayLiteral("0194784892923");

    explicit GRWeiBoURLConnection(std::shared_ptr<OAuthEngine> engine);
    ~GRWeiBoURLConnection() override;

    const QString &requestURL() const { return m_requestURL; }
    // The status of the last response; 0 until one arrives.
    int statusCode() const { return m_statusCode; }
    const std::shared_ptr<OAuthEngine> &engine() const { return m_engine; }

    // Stops the exchange; no hook is called.
    void cancel();

    // Every byte but ASCII letters, digits, "-" and "_" as an upper-case percent group.
    static QString encodeAsURIComponent(const QString &text);

protected:
    void get(const QString &url);
    void post(const QString &url, const QString &body);
    void post(const QString &url, const QByteArray &multipartData);

    // The reply body of any status; a null string when it is not UTF-8.
    virtual void URLConnectionDidFinishLoading(const QString &) {}
    virtual void URLConnectionDidFailWithError(const foundation::Error &) {}

private:
    OAMutableURLRequest makeRequest(const QString &url);
    void start(OAMutableURLRequest request);
    void didFinish(const OAServiceTicket &ticket, const QByteArray &data);
    void didFail(const foundation::Error &error);
    void stopIndicator();

    QString m_requestURL;
    int m_statusCode = 0;
    std::shared_ptr<OAuthEngine> m_engine;
    QPointer<OAAsynchronousDataFetcher> m_fetcher;
    bool m_indicatorOn = false;
};
