/*
 * Recognises the address Yahoo returns to after authorisation, comparing it with the callback
 * address configured in the endpoints. It also reads the verifier from that address.
 */
#include "sharing/delicious/GRYahooCallback.h"

#include "net/Endpoints.h"
#include "sharing/common/GRShareEndpoints.h"

#include <QUrlQuery>

namespace {

QString pathOf(const QUrl &url)
{
    const QString path = url.path();
    // One trailing slash is dropped, so "/cb/" and "/cb" compare equal.
    return path.endsWith(QLatin1Char('/')) ? path.chopped(1) : path;
}

} // namespace

QUrl GRYahooCallback::address()
{
    return QUrl(Endpoints::sharedInstance().baseURL(GRShareEndpoints::YahooCallback));
}

bool GRYahooCallback::isCallback(const QUrl &url)
{
    const QUrl callback = address();
    // With no configured host, nothing is taken for the callback.
    return url.isValid() && !callback.host().isEmpty() && url.host().compare(callback.host(), Qt::CaseInsensitive) == 0
           && pathOf(url) == pathOf(callback);
}

QString GRYahooCallback::verifier(const QUrl &url)
{
    const QString verifier = QUrlQuery(url).queryItemValue(QStringLiteral("oauth_verifier"), QUrl::FullyDecoded);
    // An empty verifier comes back as a null string.
    return verifier.isEmpty() ? QString() : verifier;
}
