/*
 * Implements the shared Twitter client. The constructor makes requests sign with the xAuth
 * consumer and listens for the xAuth token notifications that carry sign-in results.
 * sendTwitterMessage reloads the settings, looks up the stored token and posts a signed update
 * through the tracked request. Replies come back to requestSucceeded and requestFailed, which
 * route them by the "type" kept in each request's extra data. Update results go to the single
 * delegate. A follow check whose answer is "false" ends in an alert, and its OK button sends the
 * follow request. Settings are written back only by saveAccount.
 */
#include "sharing/twitter/GRTwitterAccount.h"

#include "core/GRConfiguration.h"
#include "core/GRUtility.h"
#include "json/JSONValue.h"
#include "net/Endpoints.h"
#include "net/OWHttpRequest.h"
#include "platform/ui/controllers/AlertView.h"
#include "sharing/common/GRShareAlerts.h"
#include "sharing/common/GRRequestFailedTexts.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/twitter/GRTwitterAccountDelegate.h"
#include "sharing/twitter/OWXauth.h"

#include <QCoreApplication>

namespace {

const QString kType = QStringLiteral("type");
const QString kContent = QStringLiteral("content");
const QString kHttpDomain = QStringLiteral("http");

QString sendErrorTitle()
{
    return shareText("twitter_send_error_title", "Twitter Sending Update Failure");
}

} // namespace

GRTwitterAccount &GRTwitterAccount::sharedTwitterAccount()
{
    // The client is created on first use and never deleted here, so its notification observers
    // stay registered while the process runs.
    static GRTwitterAccount *account = new GRTwitterAccount;
    // The reload replaces any name or password set in memory but not saved. A setUsername followed
    // by another sharedTwitterAccount() call before verifyAccount therefore signs in with the
    // stored values.
    account->loadAccount();
    return *account;
}

GRTwitterAccount::GRTwitterAccount()
{
    // Every signed call is the Twitter client's, so the HTTP client signs with its consumer.
    OWHttpRequest::setTwitterConsumerProvider(&OWXauth::quillfeedConsumer);
    foundation::NotificationCenter &center = foundation::NotificationCenter::defaultCenter();
    // The lambdas capture this, so the destructor must remove the observers.
    center.addObserver(this, OWXauth::AccessTokenOkNotification, nullptr,
                       [this](const foundation::Notification &notification) { getAuthOk(notification); });
    center.addObserver(this, OWXauth::AccessTokenErrorNotification, nullptr,
                       [this](const foundation::Notification &) { getAuthFailed(); });
}

GRTwitterAccount::~GRTwitterAccount()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

void GRTwitterAccount::loadAccount()
{
    const GRConfiguration *configuration = GRConfiguration::sharedInstance();
    m_username = configuration->valueForKey(UsernameKey).toString();
    m_password = configuration->valueForKey(PasswordKey).toString();
    m_followedUs = configuration->boolForKey(FollowedUsKey);
}

void GRTwitterAccount::saveAccount()
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->setValue(m_username, UsernameKey);
    configuration->setValue(m_password, PasswordKey);
    configuration->setBool(m_followedUs, FollowedUsKey);
    configuration->synchronize();
}

QString GRTwitterAccount::storedUsername()
{
    return GRConfiguration::sharedInstance()->valueForKey(UsernameKey).toString();
}

QString GRTwitterAccount::apiURL(const QString &path) const
{
    return Endpoints::sharedInstance().url(GRShareEndpoints::Twitter, path);
}

// MARK: signing in

void GRTwitterAccount::verifyAccount()
{
    OWXauth::getAuth(m_username, m_password);
}

void GRTwitterAccount::getAuthOk(const foundation::Notification &notification)
{
    // The signed-in name comes from the notification and replaces the name in memory.
    m_username = notification.userInfo.value(QStringLiteral("username")).toString();
    if (m_delegate)
        m_delegate->twitterAccountDidLogin(this);
    // The flag is set as soon as the check starts, so later sign-ins never repeat it. It stays set
    // only in memory unless saveAccount runs.
    if (!m_followedUs) {
        checkFollow();
        m_followedUs = true;
    }
}

void GRTwitterAccount::getAuthFailed()
{
    if (m_delegate)
        m_delegate->twitterAccountDidFailLoginWithError(this, {});
}

void GRTwitterAccount::checkAccountChangement()
{
    const QString stored = storedUsername();
    // An empty name in memory means there is nothing to compare. For example, if memory holds user
    // A and the settings hold user B, the client signs in again as B with B's stored password.
    if (m_username.isEmpty() || m_username == stored)
        return;
    OWXauth::getAuth(stored, GRConfiguration::sharedInstance()->valueForKey(PasswordKey).toString());
    // The flag is cleared and set around the call so this follow check runs even if one already
    // has.
    m_followedUs = false;
    checkFollow();
    m_followedUs = true;
}

// MARK: status updates

void GRTwitterAccount::sendTwitterMessage(const QString &text)
{
    // The settings are reloaded so the update goes out under the account stored now.
    loadAccount();
    const std::optional<OAToken> token = OWXauth::accessTokenForUser(m_username);
    if (!token) {
        OWXauth::removeAccessToken(m_username);
        if (m_delegate)
            m_delegate->twitterAccountDidFailSendUpdateWithError(this, foundation::Error(kHttpDomain, 401));
        return;
    }
    // Signed calls are watched by their own request time-out, not by the idle watchdog.
    OWHttpRequest *request = m_httpRequest.start(QVariantMap{{kType, MessageSendByOauthKind}, {kContent, text}});
    // The status text is URL-encoded into the form body.
    const QString body = OWHttpRequest::makeBody({{QStringLiteral("status"), GRUtility::urlEncode(text)}});
    request->requestAuthPOST(apiURL(QStringLiteral("/statuses/update.json")), body, *token);
}

void GRTwitterAccount::cancelRequest()
{
    m_httpRequest.cancel();
}

void GRTwitterAccount::requestSucceeded(OWHttpRequest *request)
{
    // The tracker is told the request has ended before its reply is handled.
    m_httpRequest.finish(request);
    const QString kind = request->extraData().toMap().value(kType).toString();
    if (kind == CheckFollowKind) {
        // Only a 200 reply whose body is exactly "false" offers the follow. Any other answer shows
        // nothing.
        if (request->statusCode() == 200 && request->receiveData() == "false")
            alertForFollowUs();
        return;
    }
    // A follow-creation request carries empty extra data, so its reply matches neither type and is
    // ignored.
    if (kind == MessageSendByOauthKind)
        updateDidReply(request);
}

void GRTwitterAccount::updateDidReply(OWHttpRequest *request)
{
    // A status other than 200 fails with that status as the code, so a 401 from Twitter also
    // forgets the token.
    if (request->statusCode() != 200) {
        updateDidFail(foundation::Error(kHttpDomain, request->statusCode(), MessageSendByOauthKind));
        return;
    }
    const QVariantMap status = JSONValue(request->receiveData()).toMap();
    // A 200 body is sorted by its keys. "error" counts as 403. "errors" counts as 401, which
    // forgets the token and leads the composer to the sign-in form. "id" means the update was
    // posted. Anything else is treated as a proxy page.
    if (status.contains(QStringLiteral("error"))) {
        updateDidFail(foundation::Error(kHttpDomain, 403, MessageSendKind));
    } else if (status.contains(QStringLiteral("errors"))) {
        updateDidFail(foundation::Error(kHttpDomain, 401, MessageSendKind));
    } else if (status.contains(QStringLiteral("id"))) {
        if (m_delegate)
            m_delegate->twitterUpdateDidSent(this);
    } else {
        // No 502 came from the server; that code only picks the alert's description.
        GRShareAlerts::show(sendErrorTitle(), descriptionForErrorStatusCode(502));
        if (m_delegate)
            m_delegate->twitterUpdateDidSentFailWithProxy();
    }
}

void GRTwitterAccount::requestFailed(OWHttpRequest *request, const foundation::Error &error)
{
    m_httpRequest.finish(request);
    // The follow calls fail silently.
    if (request->extraData().toMap().value(kType).toString() == MessageSendByOauthKind)
        updateDidFail(error);
}

void GRTwitterAccount::updateDidFail(const foundation::Error &error)
{
    // A refused token is forgotten, so the next share asks the user to sign in.
    if (error.code() == 401)
        OWXauth::removeAccessToken(m_username);
    // Every failure that reaches this point shows an alert before the delegate hears of it.
    GRShareAlerts::show(sendErrorTitle(), descriptionForErrorStatusCode(error.code()));
    if (m_delegate)
        m_delegate->twitterAccountDidFailSendUpdateWithError(this, error);
}

// MARK: following the application's account

void GRTwitterAccount::checkFollow()
{
    // With no name in memory, nobody is signed in and the check is skipped.
    if (m_username.isEmpty())
        return;
    // The query and the credentials use the stored name, not the one in memory.
    const QString user = storedUsername();
    const QString url = OWHttpRequest::makeURL(
        apiURL(QStringLiteral("/friendships/exists.json")),
        {{QStringLiteral("user_a"), GRUtility::urlEncode(user)}, {QStringLiteral("user_b"), OurScreenName}});
    OWHttpRequest *request = m_httpRequest.startUntracked(QVariantMap{{kType, CheckFollowKind}});
    // The request is signed when the stored name has a token. Otherwise it falls back to the name
    // and the password held in memory.
    if (const std::optional<OAToken> token = OWXauth::accessTokenForUser(user))
        request->requestAuthGET(url, *token);
    else
        request->requestGETUsernamePassword(url, user, m_password);
}

void GRTwitterAccount::alertForFollowUs()
{
    // The text's "%@" placeholder is replaced by the application's screen name.
    const QString message = shareText("By following Quillfeed, you can get better service and support. Would you "
                                      "like to follow @%@ ?")
                                .replace(QLatin1String("%@"), OurScreenName);
    auto *alert = new ui::AlertView(shareText("Follow Quillfeed on Twitter"), message, this, shareText("Cancel"),
                                    {shareText("OK")});
    // The alert is parented to the application so it lives on after any screen closes. It is freed
    // later in alertViewDidDismissWithButtonIndex.
    alert->setParent(QCoreApplication::instance());
    alert->show();
}

void GRTwitterAccount::alertViewClickedButtonAtIndex(ui::AlertView *alert, int index)
{
    // Any button other than Cancel (only OK exists) sends the follow request.
    if (index != alert->cancelButtonIndex())
        followUs();
}

void GRTwitterAccount::alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int)
{
    // deleteLater lets the alert finish its own dismissal before it is destroyed.
    alert->deleteLater();
}

void GRTwitterAccount::followUs()
{
    const QString user = storedUsername();
    // The screen name is URL-encoded into the path of the follow call.
    const QString url = apiURL(QStringLiteral("/friendships/create/") + GRUtility::urlEncode(OurScreenName)
                               + QStringLiteral(".json"));
    // Nobody reads the reply: the request only has to go once it has reported.
    OWHttpRequest *request = m_httpRequest.startUntracked({});
    if (const std::optional<OAToken> token = OWXauth::accessTokenForUser(user))
        request->requestAuthPOST(url, QString(), *token);
    else
        request->requestPOSTBodyUsernamePassword(url, QString(), user, m_password);
}

// MARK: texts

QString GRTwitterAccount::descriptionForErrorStatusCode(int code)
{
    // The shared texts for request failures take precedence; these Twitter texts apply only to
    // codes those leave out.
    if (const std::optional<QString> text = requestFailedDescription(code))
        return *text;
    switch (code) {
    case 400:
        return shareText("twitter_400_description", "Your account exceeded 100 requests/hour, Please try again later.");
    case 401:
        return shareText("twitter_401_description", "Invalid username or password with twitter account.");
    case 403:
        return shareText("twitter_403_description", "Your twitter request is forbidden.");
    default:
        return shareText("twitter_default_error_description", "Unknown twitter request error, please try again later.");
    }
}

// Sign-in titles also name the transport codes -1009 and -1001, which have no Twitter description
// of their own above.
QString GRTwitterAccount::titleForLoginErrorStatusCode(int code)
{
    switch (code) {
    case 400:
        return shareText("twitter_400_title", "Twitter Rate Limited.");
    case 401:
        return shareText("twitter_401_title", "Twitter Authentication Failure");
    case 403:
        return shareText("twitter_403_title", "Twitter Forbidden");
    case -1009:
        return shareText("twitter_-1009_title", "No Internet Connection");
    case -1001:
        return shareText("twitter_-1001_title", "Timed Out");
    default:
        return shareText("twitter_default_error_title", "Twitter Request Failed");
    }
}
