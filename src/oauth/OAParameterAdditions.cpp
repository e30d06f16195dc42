/*
 * Converts a request's parameters between their wire form and a list of decoded name and value
 * pairs. Reading picks the query or the body by content type and method, splits on "&" and "=",
 * and percent-decodes each side. Writing encodes each pair and joins them into the query or a form
 * body. Set the method before either call, since it decides where the parameters go.
 */
#include "oauth/OAParameterAdditions.h"

#include "oauth/OAURLEncoding.h"

#include <QStringList>

namespace {

bool carriesParametersInQuery(const QByteArray &method)
{
    // Any other method, an empty one included, carries its parameters in the body.
    return method == "GET" || method == "DELETE";
}

OARequestParameters parse(const QString &encoded)
{
    OARequestParameters parameters;
    // Empty pieces are skipped. A piece "a" gives a null value, and "a=b=c" gives name "a" and
    // value "b=c".
    for (const QString &piece : encoded.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? piece : piece.left(equals);
        const QString value = equals < 0 ? QString() : piece.mid(equals + 1);
        parameters.append({OAURLEncoding::URLDecodedString(name), OAURLEncoding::URLDecodedString(value)});
    }
    return parameters;
}

} // namespace

OARequestParameters OAParameterAdditions::parameters(sys::UrlRequest &request)
{
    QString encoded;
    // The multipart query is also removed from the URL, so a second call on the same request reads
    // nothing.
    if (request.header("Content-Type").startsWith("multipart/form-data; boundary=")) {
        encoded = request.url().query(QUrl::FullyEncoded);
        QUrl withoutQuery = request.url();
        withoutQuery.setQuery(QString());
        request.setUrl(withoutQuery);
    } else if (carriesParametersInQuery(request.method())) {
        encoded = request.url().query(QUrl::FullyEncoded);
    } else {
        encoded = QString::fromUtf8(request.body()); // a body written unescaped is UTF-8 on the wire
    }
    return parse(encoded);
}

void OAParameterAdditions::setParameters(sys::UrlRequest &request, const OARequestParameters &parameters)
{
    QStringList pairs;
    for (const OARequestParameter &parameter : parameters)
        pairs.append(parameter.URLEncodedNameValuePair());
    const QString joined = pairs.join(QLatin1Char('&'));
    if (carriesParametersInQuery(request.method())) {
        QUrl url = request.url();
        url.setQuery(joined, QUrl::StrictMode);
        request.setUrl(url);
        return;
    }
    // Every pair is already percent-encoded ASCII, so Latin-1 loses nothing.
    const QByteArray body = joined.toLatin1();
    request.setBody(body);
    request.setHeader("Content-Length", QByteArray::number(body.size()));
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
}
