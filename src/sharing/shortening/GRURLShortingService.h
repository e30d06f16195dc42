#pragma once

#include "net/OWHttpRequest.h"
#include "sharing/shortening/GRURLShortingProtocol.h"

#include <QObject>
#include <QPointer>


// Turns a long address into a short one through the shortener the user picked (the setting
// "GRShortenUrl": 1 Bitly, 2 TinyURL, 3 is.gd; any other value means the first). One address at a
// time: a new one replaces the one under way, whose delegate hears nothing. Every end is one
// callback: a short address, or a failure (network, watchdog, a status other than 200, or a reply
// without a short web address).
class GRURLShortingService : public QObject, private OWHttpRequestDelegate {
    Q_OBJECT
public:
    static inline const QString ErrorDomain = QStringLiteral("GRURLShortingService");
    enum ErrorCode { NoShortURLError = 1 };
    // Compiled-in Bitly credentials.
    static inline const QString BitlyLogin = QStringLiteral("orrinwerk");
    static inline const QString BitlyApiKey = QStringLiteral("R_5d0a9c2e7b14f6830e9d5c1a7b2f4e60");

    static GRURLShortingService &sharedInstance();

    void shortingURL(const QString &url, GRURLShortingProtocol *delegate);
    // Forgets the delegate and stops the request under way.
    void cancel();

    GRURLShortingProtocol *delegate() const { return m_delegate; }
    OWHttpRequest *httpRequest() const { return m_httpRequest; }

    // The service a setting selects.
    static int serviceForSetting(int shortenType);
    // The request address for the service.
    static QString requestURL(int service, const QString &longURL);

private:
    GRURLShortingService() = default;

    void requestSucceeded(OWHttpRequest *request) override;
    void requestFailed(OWHttpRequest *request, const foundation::Error &error) override;
    void finish(OWHttpRequest *request);

    GRURLShortingProtocol *m_delegate = nullptr;
    QPointer<OWHttpRequest> m_httpRequest;
};
