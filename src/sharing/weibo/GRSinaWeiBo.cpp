/*
 * Sends one Sina Weibo API call through the signed connection and turns the reply into a result
 * for a callback. create builds a client tied to a target object, and post, upload, getFriendship
 * or follow start its request. The connection then reports a finished body or a failure. Either
 * path sets the error texts, calls the action if the target and action still exist, and schedules
 * the client's deletion. If the target is destroyed first, the request is cancelled and the client
 * deletes itself without calling back.
 */
#include "sharing/weibo/GRSinaWeiBo.h"

#include "core/GRUtility.h"
#include "json/JSONValue.h"
#include "net/Endpoints.h"
#include "oauth/OAURLEncoding.h"
#include "platform/foundation/Log.h"
#include "platform/system/UrlResponse.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/weibo/OAuthEngine.h"

namespace {

const QString kAuthenticationFailed = QStringLiteral("Authentication Failed");
const QString kWrongCredentials = QStringLiteral("Wrong username/Email and password combination.");

QByteArray textPart(const QByteArray &name, const QString &value)
{
    // Each text field is one multipart part: a boundary line, the disposition header, a blank
    // line, the UTF-8 value and a closing CRLF.
    return "--" + GRWeiBoURLConnection::MultipartBoundary + "\r\nContent-Disposition: form-data; name=\"" + name
        + "\"\r\n\r\n" + value.toUtf8() + "\r\n";
}

} // namespace

GRSinaWeiBo *GRSinaWeiBo::create(QObject *target, std::shared_ptr<OAuthEngine> engine, Action action)
{
    return new GRSinaWeiBo(target, std::move(engine), std::move(action));
}

GRSinaWeiBo::GRSinaWeiBo(QObject *target, std::shared_ptr<OAuthEngine> engine, Action action)
    : GRWeiBoURLConnection(std::move(engine)), m_target(target), m_action(std::move(action))
{
    // A call nobody waits for any more ends with its target.
    if (target)
        connect(target, &QObject::destroyed, this, [this] {
            cancel();
            deleteLater();
        });
}

QString GRSinaWeiBo::weiboAppKey()
{
    // The key and the secret are chosen by the same device test, so the two stay a matching pair.
    return GRUtility::isIPadDevice() ? QStringLiteral("52093718") : QStringLiteral("4170265983");
}

QString GRSinaWeiBo::weiboAppSecret()
{
    return GRUtility::isIPadDevice() ? QStringLiteral("b61e4f09a3d7c285e0f9b7a41c6d2e38")
                                     : QStringLiteral("2f9c07e5d18ab3460c7e9f2ad5b1843e");
}

qint32 GRSinaWeiBo::quillfeedUserId()
{
    return 1876543210;
}

QString GRSinaWeiBo::apiURL(const QString &path)
{
    return Endpoints::sharedInstance().url(GRShareEndpoints::SinaWeibo, path);
}

// MARK: calls

void GRSinaWeiBo::post(const QString &status)
{
    // The status is URI-encoded into a form body.
    GRWeiBoURLConnection::post(apiURL(QStringLiteral("/statuses/update.json")),
                               QStringLiteral("status=") + encodeAsURIComponent(status));
}

void GRSinaWeiBo::upload(const QByteArray &picture, const QString &status)
{
    const QString source = engine()->consumerKey();
    // The query is what the signature covers; signing strips it before the request goes.
    const QString url = apiURL(QStringLiteral("/statuses/upload.json")) + QStringLiteral("?source=")
        + OAURLEncoding::URLEncodedString(source) + QStringLiteral("&status=") + OAURLEncoding::URLEncodedString(status);
    foundation::log(QStringLiteral("jpeg size: %1").arg(picture.size()));
    // Besides the signed query, the body carries status and source again as form fields, together
    // with the picture.
    GRWeiBoURLConnection::post(url, multipartBody(picture, status, source));
}

QByteArray GRSinaWeiBo::multipartBody(const QByteArray &picture, const QString &status, const QString &source)
{
    // The parts come in this order: status, source, then the picture. The closing boundary carries
    // the trailing --.
    return textPart("status", status) + textPart("source", source) + "--" + MultipartBoundary
        + "\r\nContent-Disposition: form-data; name=\"pic\";filename=\"image.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n"
        + picture + "\r\n--" + MultipartBoundary + "--\r\n";
}

void GRSinaWeiBo::getFriendship(qint64 userId)
{
    get(apiURL(QStringLiteral("/friendships/show.json")) + QStringLiteral("?target_id=") + QString::number(userId));
}

void GRSinaWeiBo::follow(qint64 userId)
{
    GRWeiBoURLConnection::post(apiURL(QStringLiteral("/friendships/create.json")),
                               QStringLiteral("user_id=") + QString::number(userId));
}

// MARK: replies

void GRSinaWeiBo::URLConnectionDidFinishLoading(const QString &body)
{
    deliver(resultOfReply(body));
}

QVariant GRSinaWeiBo::resultOfReply(const QString &body)
{
    const int status = statusCode();
    // On a 401 the body is not read, and the result is invalid.
    if (status == 401) {
        setErrors(kAuthenticationFailed, kWrongCredentials);
        return {};
    }
    // Only 200, 400 and 403 bodies are parsed. Any other status, such as 500, gets the standard
    // text for that status and an invalid result.
    if (status != 200 && status != 400 && status != 403) {
        setErrors(QStringLiteral("Server responded with an error"), sys::UrlResponse::localizedStringForStatusCode(status));
        return {};
    }
    // An empty body gives an invalid result without calling the parser.
    const QVariant result = body.isEmpty() ? QVariant() : JSONValue(body);
    const QVariantMap reply = result.toMap();
    // The service's own error field comes before the status, so a 200 reply that carries an error
    // still fails.
    if (reply.contains(QStringLiteral("error"))) {
        const QString error = reply.value(QStringLiteral("error")).toString();
        foundation::log(QStringLiteral("Weibo responded with an error: %1").arg(error));
        setErrors(QStringLiteral("Weibo Server Error"), error);
    } else if (status != 200) {
        // A refusal without the service's own error still says what went wrong.
        setErrors(QStringLiteral("Server responded with an error"), sys::UrlResponse::localizedStringForStatusCode(status));
    } else if (!result.isValid()) {
        // A page that is not the service's reply (a proxy's login page) sent nothing.
        setErrors(QStringLiteral("Weibo Server Error"), QStringLiteral("The reply could not be read."));
    }
    // The parsed value is returned even when an error is set, so a 400 reply's JSON still reaches
    // the action.
    return result;
}

void GRSinaWeiBo::URLConnectionDidFailWithError(const foundation::Error &error)
{
    // A transport failure delivers an invalid result, with the error's description as the detail.
    setErrors(QStringLiteral("Connection Failed"), error.description());
    deliver({});
}

void GRSinaWeiBo::setErrors(const QString &message, const QString &detail)
{
    m_errorMessage = message;
    m_errorDetail = detail;
}

void GRSinaWeiBo::deliver(const QVariant &result)
{
    // The action may end this client. The QPointer detects that, so deleteLater is called only on
    // a live object.
    const QPointer<GRSinaWeiBo> self(this);
    // With the target gone or no action set, the result is dropped, but the client still deletes
    // itself.
    if (m_target && m_action)
        m_action(this, result);
    if (self)
        deleteLater();
}
