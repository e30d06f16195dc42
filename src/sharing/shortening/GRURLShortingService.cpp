/*
 * Shortens one long URL at a time through the shortener chosen in settings. shortingURL cancels
 * any request in flight, picks the service and sends a GET whose extra data records the service
 * and the long URL. The reply handlers read those back and let GRShortLinkReply find the short
 * address. They then release the request through finish and tell the delegate captured for it.
 * Only one delegate is held, and cancel and finish both drop it, so a cancelled or replaced
 * request does not reach its caller.
 */
#include "sharing/shortening/GRURLShortingService.h"

#include "core/GRConfiguration.h"
#include "core/GRUtility.h"
#include "net/Endpoints.h"
#include "net/OWHttpRequest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringsTable.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/shortening/GRShortLinkReply.h"

namespace {

const QString TypeKey = QStringLiteral("type");
const QString OriginalURLKey = QStringLiteral("originalURL");

} // namespace

GRURLShortingService &GRURLShortingService::sharedInstance()
{
    static GRURLShortingService *service = new GRURLShortingService;
    return *service;
}

int GRURLShortingService::serviceForSetting(int shortenType)
{
    // Settings 1 to 3 name a service directly, so 2 gives TinyURL. Both 0 and 7 fall back to
    // Bitly, but only 7 is logged.
    if (shortenType >= GRShortLinkReply::Bitly && shortenType <= GRShortLinkReply::IsGd)
        return shortenType;
    // A fresh account has no setting (0): that is the first service, not a broken setting.
    if (shortenType != 0)
        foundation::log(QStringLiteral("[GRURLShortingService shortingURL:withDelegate:]. Error: UserDefaults "
                                       "setting must be something wrong"));
    return GRShortLinkReply::Bitly;
}

QString GRURLShortingService::requestURL(int service, const QString &longURL)
{
    // The long URL is escaped once before it goes into any service's query.
    const QString encoded = GRUtility::urlEncode(longURL);
    const Endpoints &endpoints = Endpoints::sharedInstance();
    switch (service) {
    case GRShortLinkReply::TinyURL:
        return endpoints.url(GRShareEndpoints::TinyURL, QStringLiteral("/api-create.php?url=%1").arg(encoded));
    case GRShortLinkReply::IsGd:
        return endpoints.url(GRShareEndpoints::IsGd, QStringLiteral("/api.php?longurl=%1").arg(encoded));
    // Bitly also serves as the default for any id not matched above.
    default:
        return endpoints.url(GRShareEndpoints::Bitly,
                             QStringLiteral("/shorten?version=2.0.1&longUrl=%1&login=%2&apiKey=%3")
                                 .arg(encoded, BitlyLogin, BitlyApiKey));
    }
}

void GRURLShortingService::shortingURL(const QString &url, GRURLShortingProtocol *delegate)
{
    // Drops the previous request and delegate first, so a second call replaces the first and only
    // the newest caller hears back.
    cancel();
    m_delegate = delegate;
    const int service = serviceForSetting(GRConfiguration::sharedInstance()->shortenType());
    // The service and the original URL travel with the request, so each reply is read by the
    // service chosen here even if the setting changes while it is in flight.
    m_httpRequest = new OWHttpRequest(this, QVariantMap{{TypeKey, service}, {OriginalURLKey, url}}, this);
    m_httpRequest->setUsingTimeout(true);
    m_httpRequest->setStandardBounds();
    m_httpRequest->requestGET(requestURL(service, url));
}

void GRURLShortingService::cancel()
{
    m_delegate = nullptr;
    if (OWHttpRequest *request = m_httpRequest) {
        m_httpRequest = nullptr;
        request->setDelegate(nullptr);
        request->cancel();
        request->deleteLater();
    }
}

void GRURLShortingService::requestSucceeded(OWHttpRequest *request)
{
    const QVariantMap context = request->extraData().toMap();
    const QString longURL = context.value(OriginalURLKey).toString();
    // Captured before finish clears m_delegate.
    GRURLShortingProtocol *delegate = m_delegate;
    const int status = request->statusCode();
    // Only a 200 reply is parsed. Any other status yields no short URL and an "http" error
    // carrying that status.
    const std::optional<QString> shortURL =
        status == 200 ? GRShortLinkReply::shortURL(context.value(TypeKey).toInt(), longURL, request->receiveData())
                      : std::nullopt;
    finish(request);
    if (!delegate)
        return;
    if (shortURL) {
        delegate->successedShortURLFromTo(longURL, *shortURL);
        return;
    }
    const QString description = foundation::localizedString(QStringLiteral("Unknown error occured, when shrinking url."));
    // A 200 reply with no usable address reports NoShortURLError in this service's domain, as when
    // Bitly answers with a non-zero errorCode.
    delegate->failedShortURLFromError(longURL, status == 200 ? foundation::Error(ErrorDomain, NoShortURLError, description)
                                                             : foundation::Error(QStringLiteral("http"), status, description));
}

void GRURLShortingService::requestFailed(OWHttpRequest *request, const foundation::Error &error)
{
    const QString longURL = request->extraData().toMap().value(OriginalURLKey).toString();
    GRURLShortingProtocol *delegate = m_delegate;
    finish(request);
    if (delegate)
        delegate->failedShortURLFromError(longURL, error);
}

void GRURLShortingService::finish(OWHttpRequest *request)
{
    // The request is still reporting: it goes once its callback has returned.
    request->setDelegate(nullptr);
    request->deleteLater();
    // Clears the current request only if it is this one, so a newer request is left in place.
    if (m_httpRequest == request)
        m_httpRequest = nullptr;
    // Cleared in every case, so a delegate hears at most one result per shortingURL call.
    m_delegate = nullptr;
}
