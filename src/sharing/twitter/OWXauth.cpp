/*
 * Exchanges a user name and password for a Twitter access token with one signed xAuth POST, and
 * stores the token per user name. getAuth and silentGetAuth both go through start, which wraps the
 * name, password and silent flag in a shared instance. getAccessToken then gives shared copies of
 * that instance to the fetcher's callbacks, so the instance lives until one of them runs. A usable
 * reply is saved under its screen name and, unless silent, announced; every failure path ends in
 * accessTokenTicketDidFail, which posts the error notification unless silent.
 */
#include "sharing/twitter/OWXauth.h"

#include "net/Endpoints.h"
#include "oauth/OAAsynchronousDataFetcher.h"
#include "oauth/OAMutableURLRequest.h"
#include "oauth/OAParameterAdditions.h"
#include "platform/foundation/NotificationCenter.h"
#include "sharing/common/GRShareEndpoints.h"

namespace {

const QString kUsername = QStringLiteral("username");
const QString kPassword = QStringLiteral("password");
const QString kSilent = QStringLiteral("silent");

} // namespace

void OWXauth::getAuth(const QString &username, const QString &password)
{
    start(username, password, false);
}

void OWXauth::silentGetAuth(const QString &username, const QString &password)
{
    start(username, password, true);
}

void OWXauth::start(const QString &username, const QString &password, bool silent)
{
    if (username.isEmpty() || password.isEmpty())
        return;
    // The instance must be owned by a shared_ptr before getAccessToken, because shared_from_this
    // there needs one. This local copy is released on return, which leaves the fetcher's callbacks
    // as the only owners.
    const std::shared_ptr<OWXauth> xauth(
        new OWXauth({{kUsername, username}, {kPassword, password}, {kSilent, silent}}));
    xauth->getAccessToken(username, password);
}

QString OWXauth::prefixForUser(const QString &username)
{
    // A user named reader is stored under accessToken_reader. The name is used exactly as given,
    // so names that differ only in case hold separate tokens.
    return QStringLiteral("accessToken_") + username;
}

std::optional<OAToken> OWXauth::accessTokenForUser(const QString &username)
{
    return OAToken::createWithUserDefaults(ServiceProviderName, prefixForUser(username));
}

bool OWXauth::isAccessTokenOk(const QString &username)
{
    return accessTokenForUser(username).has_value();
}

void OWXauth::removeAccessToken(const QString &username)
{
    OAToken::removeFromUserDefaults(ServiceProviderName, prefixForUser(username));
}

void OWXauth::saveToken(const OAToken &token, const QString &username)
{
    token.storeInUserDefaults(ServiceProviderName, prefixForUser(username));
}

OAConsumer OWXauth::quillfeedConsumer()
{
    return OAConsumer(QStringLiteral("Vx3mQ8rTz1KpL6wNc0dHbA"), QStringLiteral("Hk5Rz0Tq8wXm2Lc7Vb4Np9Dg1Sj6Fy3Ka0Ue8Wo5Zt"));
}

std::optional<QString> OWXauth::usernameFromHTTPResponseBody(const QString &body)
{
    // Splits on & and then on =, so the piece screen_name=reader yields reader. A piece with a
    // second = has three parts and is skipped, and an absent or empty value leaves the caller's
    // fallback to apply.
    for (const QString &piece : body.split(QLatin1Char('&'))) {
        const QStringList parts = piece.split(QLatin1Char('='));
        // An empty screen name would store the token where no user name finds it.
        if (parts.size() == 2 && parts.first() == QLatin1String("screen_name") && !parts.last().isEmpty())
            return parts.last();
    }
    return std::nullopt;
}

bool OWXauth::isSilent() const
{
    return m_accountInfo.value(kSilent).toBool();
}

QString OWXauth::requestUsername() const
{
    return m_accountInfo.value(kUsername).toString();
}

void OWXauth::getAccessToken(const QString &username, const QString &password)
{
    const QString url = Endpoints::sharedInstance().url(GRShareEndpoints::Twitter, QStringLiteral("/oauth/access_token"));
    // The request is signed with the consumer alone and no token, since the access token is what
    // it asks for.
    OAMutableURLRequest request(QUrl(url), quillfeedConsumer(), std::nullopt, QLatin1String(""));
    request.setMethod("POST");
    // The three xAuth parameters are client_auth mode, the user name and the password.
    OAParameterAdditions::setParameters(request, {{QStringLiteral("x_auth_mode"), QStringLiteral("client_auth")},
                                                  {QStringLiteral("x_auth_username"), username},
                                                  {QStringLiteral("x_auth_password"), password}});
    // The callbacks hold this sign-in until the fetcher, which deletes itself, has reported.
    const std::shared_ptr<OWXauth> self = shared_from_this();
    OAAsynchronousDataFetcher::asynchronousFetcher(
        std::move(request),
        [self](const OAServiceTicket &ticket, const QByteArray &data) { self->setAccessTokenWithData(ticket, data); },
        [self](const OAServiceTicket &, const foundation::Error &) { self->accessTokenTicketDidFail(); })
        ->start();
}

void OWXauth::setAccessTokenWithData(const OAServiceTicket &ticket, const QByteArray &data)
{
    // A ticket that did not succeed takes the same path as a fetch error, so the caller hears only
    // one kind of failure.
    if (!ticket.didSucceed()) {
        accessTokenTicketDidFail();
        return;
    }
    const QString body = QString::fromUtf8(data);
    const OAToken token = OAToken::createWithHTTPResponseBody(body);
    // A reply without both halves of a token is no sign-in, and the token stored before stays.
    if (token.key().isEmpty() || token.secret().isEmpty()) {
        accessTokenTicketDidFail();
        return;
    }
    // The screen name from the reply wins over the typed name. The requested name is used only
    // when the reply carries no non-empty screen_name.
    const QString username = usernameFromHTTPResponseBody(body).value_or(requestUsername());
    saveToken(token, username);
    // A silent sign-in still stores the token; only the announcement is skipped.
    if (!isSilent())
        foundation::NotificationCenter::defaultCenter().post(
            AccessTokenOkNotification, nullptr, {{kUsername, username}, {QStringLiteral("token"), QVariant::fromValue(token)}});
}

void OWXauth::accessTokenTicketDidFail()
{
    // The error carries the requested name, because no reply named the account.
    if (!isSilent())
        foundation::NotificationCenter::defaultCenter().post(AccessTokenErrorNotification, nullptr,
                                                             {{kUsername, requestUsername()}});
}
