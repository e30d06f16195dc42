/*
 * Maps a converter code and an address to that converter's page.
 */
#include "reading/browser/GRTextConverters.h"

#include "core/GRUtility.h"
#include "net/Endpoints.h"

QUrl GRTextConverters::convertedUrl(int service, const QString &address)
{
    if (address.isEmpty())
        return {};
    const Endpoints &endpoints = Endpoints::sharedInstance();
    QString prefix;
    if (service == GoogleMobilizer)
        prefix = endpoints.url(Endpoints::Google, QStringLiteral("/gwt/n?&u="));
    else if (service == InstapaperText)
        prefix = endpoints.url(Endpoints::InstapaperWeb, QStringLiteral("/m?u="));
    // An empty prefix covers unknown codes and converter hosts that the endpoints leave unset.
    if (prefix.isEmpty())
        return {};
    return QUrl(prefix + GRUtility::urlEncode(address), QUrl::StrictMode);
}
