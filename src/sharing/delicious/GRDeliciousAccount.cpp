/*
 * Saves bookmarks to Delicious and checks sign-ins, keeping its own request in m_httpRequest;
 * startRequest drops any earlier one, and each callback reads the request's kind, status and body
 * before dropping it. A classic account sends version 1 GETs with Basic credentials. A Yahoo ID
 * signs a version 2 call with the stored token, or first has the shared OAuth client refresh an
 * expired one; m_justFreshAccessToken then keeps a single overlay across the refresh and the save.
 * Save outcomes end in finishAddTag, while verify outcomes go straight to the delegate.
 */
#include "sharing/delicious/GRDeliciousAccount.h"

#include "core/GRConfiguration.h"
#include "net/Endpoints.h"
#include "net/OWHttpRequest.h"
#include "oauth/OAURLEncoding.h"
#include "platform/foundation/Clock.h"
#include "sharing/common/GRShareAlerts.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/common/GRShareProgress.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/delicious/GRDeliciousAccountDelegate.h"
#include "sharing/delicious/GRDeliciousErrors.h"
#include "sharing/delicious/GRDeliciousOauth.h"
#include "sharing/delicious/GRDeliciousReply.h"
#include "sharing/delicious/GRDeliciousSignedRequest.h"

#include <QUuid>

namespace {

QString deliciousURL(const QString &path)
{
    return Endpoints::sharedInstance().url(GRShareEndpoints::Delicious, path);
}

bool refusesCredentials(int status)
{
    // Both 401 and 403 count as refused credentials, for verify as well as save.
    return status == 401 || status == 403;
}

} // namespace

GRDeliciousAccount &GRDeliciousAccount::sharedDeliciousAccount()
{
    // The lambda runs once, on first use. It loads the settings before anyone can read the fields,
    // and the account is never destroyed.
    static GRDeliciousAccount *account = [] {
        auto *created = new GRDeliciousAccount;
        created->loadAccount();
        return created;
    }();
    return *account;
}

void GRDeliciousAccount::loadAccount()
{
    const GRConfiguration *configuration = GRConfiguration::sharedInstance();
    m_username = configuration->valueForKey(UsernameKey).toString();
    m_password = configuration->valueForKey(PasswordKey).toString();
    m_isSetPrivate = configuration->boolForKey(PrivateKey);
    m_tagName = configuration->valueForKey(DefaultTagKey).toString();
    // The token comes from the configuration's own accessor, not from the keyed values above.
    m_accessToken = configuration->deliciousAccessToken();
}

void GRDeliciousAccount::saveAccount()
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->setValue(m_username, UsernameKey);
    configuration->setValue(m_password, PasswordKey);
    configuration->setBool(m_isSetPrivate, PrivateKey);
    configuration->setValue(m_tagName, DefaultTagKey);
    configuration->synchronize();
}

void GRDeliciousAccount::resetAccount()
{
    // The private switch and the stored token are left untouched.
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->setValue(QString(""), UsernameKey);
    configuration->setValue(QString(""), PasswordKey);
    configuration->setValue(QString(""), DefaultTagKey);
    configuration->synchronize();
}

QString GRDeliciousAccount::descriptionForErrorStatusCode(int code)
{
    return GRDeliciousErrors::descriptionForErrorStatusCode(code);
}

QString GRDeliciousAccount::urlEncode(const QString &string)
{
    return OAURLEncoding::URLEncodedString(string);
}

QString GRDeliciousAccount::tagsOrDefault(const QString &tags) const
{
    // Only a null string falls back to the default tags. For example, with default "news",
    // QString() gives "news", while an empty "" stays empty and sends no tags.
    return tags.isNull() ? m_tagName : tags;
}

QString GRDeliciousAccount::shared() const
{
    // The service's flag is the inverse of the switch: private on gives "no", private off gives
    // "yes".
    return m_isSetPrivate ? QStringLiteral("no") : QStringLiteral("yes");
}

void GRDeliciousAccount::startOverlay()
{
    // The success text has no English default, so without a translation the overlay shows the key
    // "Saved" itself.
    GRShareProgress::willStartSendWithText(shareText("delicious_saving", "Saving for Later"), shareText("Saved"));
}

void GRDeliciousAccount::startRequest(const QString &kind)
{
    // Dropping first keeps a single request in flight. The kind becomes the request's extra data,
    // which the callbacks use to tell a save from a verify.
    dropRequest();
    m_httpRequest = new OWHttpRequest(this, kind, this);
    m_httpRequest->setUsingTimeout(true);
    m_httpRequest->setStandardBounds();
}

void GRDeliciousAccount::dropRequest()
{
    if (OWHttpRequest *request = m_httpRequest) {
        m_httpRequest = nullptr;
        // With the delegate cleared before cancel, nothing the cancelled request reports can reach
        // the account.
        request->setDelegate(nullptr);
        request->cancel();
        request->deleteLater();
    }
}

void GRDeliciousAccount::clearPendingBookmark()
{
    m_saveTagUrl.clear();
    m_saveTagDescription.clear();
    m_saveTagId.clear();
}

void GRDeliciousAccount::verifyAccount()
{
    // A 200 on this one-post listing counts as a successful sign-in.
    startRequest(AccountVerifyKind);
    // Basic credentials go as typed.
    m_httpRequest->requestGETUsernamePassword(deliciousURL(QStringLiteral("/v1/posts/recent?count=1")), m_username,
                                              m_password);
}

void GRDeliciousAccount::addTagWithOldId(const QString &url, const QString &description, const QString &tags)
{
    startOverlay();
    startRequest(AddTagKind);
    // Each part is percent-encoded except shared(), whose "yes" or "no" needs none. For example,
    // with private off and null tags under default "news", the query ends "&tags=news&shared=yes".
    const QString query = QStringLiteral("url=%1&description=%2&tags=%3&shared=%4")
                              .arg(urlEncode(url), urlEncode(description), urlEncode(tagsOrDefault(tags)), shared());
    m_httpRequest->requestGETUsernamePassword(deliciousURL(QStringLiteral("/v1/posts/add?")) + query, m_username,
                                              m_password);
}

void GRDeliciousAccount::addTagWithYahooId()
{
    // The token is reread from the configuration because the OAuth client stores refreshed tokens
    // there. The account makes itself the client's delegate so that it hears how a refresh ends.
    m_accessToken = GRConfiguration::sharedInstance()->deliciousAccessToken();
    GRDeliciousOauth &oauth = GRDeliciousOauth::sharedOauth();
    oauth.setDelegate(this);
    oauth.setAccessToken(m_accessToken);
    if (!oauth.accessTokenHasExpired()) {
        // The token is still valid, so the pending bookmark is sent at once.
        addTagWithYahooId(m_saveTagUrl, m_saveTagDescription, m_saveTagId);
        return;
    }
    // The flag tells addTagWithYahooId to skip its own overlay and tells the OAuth client to delay
    // reporting a failure. finishAddTag or failedUpdateAccessToken resets it.
    m_justFreshAccessToken = true;
    startOverlay();
    oauth.updateAccessToken();
}

void GRDeliciousAccount::addTagWithYahooId(const QString &url, const QString &description, const QString &tags)
{
    // A refresh under way shows the overlay already.
    if (!m_justFreshAccessToken)
        startOverlay();
    // The token is read again because a refresh that has just finished wrote the new one to the
    // configuration. The nonce is a fresh UUID and the timestamp is in whole seconds since the
    // epoch.
    m_accessToken = GRConfiguration::sharedInstance()->deliciousAccessToken();
    const GRDeliciousSignedRequest signedRequest = GRDeliciousSignedRequest::make(
        deliciousURL(QStringLiteral("/v2/posts/add")), {url, description, tagsOrDefault(tags), !m_isSetPrivate},
        {m_accessToken.value(QStringLiteral("oauth_token")).toString(),
         m_accessToken.value(QStringLiteral("oauth_token_secret")).toString(),
         QUuid::createUuid().toString(QUuid::WithoutBraces),
         QString::number(foundation::Clock::current().now().toSecsSinceEpoch())});
    startRequest(AddTagKind);
    m_httpRequest->requestGET(signedRequest.address, {}, {{"Authorization", signedRequest.authorization}});
}

void GRDeliciousAccount::addTagAfterVerify()
{
    if (!m_username.isEmpty()) {
        // A classic account clears any stored Yahoo token and saves through version 1.
        GRConfiguration::sharedInstance()->setDeliciousAccessToken({});
        addTagWithOldId(m_saveTagUrl, m_saveTagDescription, m_saveTagId);
        return;
    }
    // A Yahoo ID drops the classic credentials, and saveAccount stores them empty.
    m_username.clear();
    m_password.clear();
    saveAccount();
    // The token has just been obtained: no expiry check.
    addTagWithYahooId(m_saveTagUrl, m_saveTagDescription, m_saveTagId);
}

void GRDeliciousAccount::successUpdateAccessToken(GRDeliciousOauth *)
{
    // The arguments are references to the pending fields, so they are cleared only after the
    // request has been built from them.
    addTagWithYahooId(m_saveTagUrl, m_saveTagDescription, m_saveTagId);
    clearPendingBookmark();
}

void GRDeliciousAccount::failedUpdateAccessToken(const foundation::Error &error)
{
    // A failed refresh ends the save: the flag resets and the overlay closes as failed.
    m_justFreshAccessToken = false;
    dropRequest();
    GRShareProgress::didFinishSendWithStatus(false);
    if (error.domain() == QLatin1String("http") && refusesCredentials(error.code())) {
        // A token Yahoo no longer renews is of no further use: the bookmark waits for a new
        // sign-in, which the dispatcher opens, as for a refused save.
        m_accessToken.clear();
        GRConfiguration::sharedInstance()->setDeliciousAccessToken({});
        GRDeliciousOauth::sharedOauth().setAccessToken(std::nullopt);
        if (m_delegate)
            m_delegate->deliciousAccountDidFailLoginWithError(this, foundation::Error());
        return;
    }
    // Any other failure drops the pending bookmark and alerts with its code's text. For example,
    // code 500 shows the service-error message.
    clearPendingBookmark();
    GRShareAlerts::show(GRDeliciousErrors::title(), descriptionForErrorStatusCode(error.code()));
}

void GRDeliciousAccount::requestSucceeded(OWHttpRequest *request)
{
    // Everything needed is read before dropRequest detaches the request and schedules its
    // deletion. Only a save reply is searched for a refusal.
    const QString kind = request->extraData().toString();
    const int status = request->statusCode();
    const std::optional<QString> refusal =
        kind == AddTagKind ? GRDeliciousReply::refusal(request->receiveData()) : std::nullopt;
    dropRequest();
    if (kind == AddTagKind) {
        finishAddTag(status, foundation::Error(), refusal);
        return;
    }
    // A verify reply closes the overlay, then tells the delegate. A status of 200 means a login;
    // any other status fails with an "http" error carrying that status.
    GRShareProgress::didFinishSendWithStatus(status == 200);
    if (!m_delegate)
        return;
    if (status == 200)
        m_delegate->deliciousAccountDidLogin(this);
    else
        m_delegate->deliciousAccountDidFailLoginWithError(this, foundation::Error(QStringLiteral("http"), status));
}

void GRDeliciousAccount::requestFailed(OWHttpRequest *request, const foundation::Error &error)
{
    const QString kind = request->extraData().toString();
    const int status = request->statusCode();
    dropRequest();
    if (kind == AddTagKind) {
        // Only 401 and 403 are passed on as statuses. Any other failure passes 0, so that
        // finishAddTag describes the error's own code; for example, a failure with status 500
        // shows the text for the error's code, not for 500.
        finishAddTag(refusesCredentials(status) ? status : 0, error, std::nullopt);
        return;
    }
    GRShareProgress::didFinishSendWithStatus(false);
    if (m_delegate)
        m_delegate->deliciousAccountDidFailLoginWithError(this, error);
}

// A status of 0: the exchange failed with `error` before a reply came.
void GRDeliciousAccount::finishAddTag(int status, const foundation::Error &error, const std::optional<QString> &refusal)
{
    m_justFreshAccessToken = false;
    // Both 200 and 201 count as accepted, but a refusal in the body still fails the overlay. For
    // example, a 200 with an empty refusal alerts with descriptionForErrorStatusCode(200), which
    // falls to the generic text.
    const bool accepted = status == 200 || status == 201;
    GRShareProgress::didFinishSendWithStatus(accepted && !refusal);
    if (accepted && refusal) {
        GRShareAlerts::show(GRDeliciousErrors::title(),
                            refusal->isEmpty() ? descriptionForErrorStatusCode(status) : *refusal);
        return;
    }
    if (accepted)
        return;
    if (refusesCredentials(status)) {
        // The dispatcher opens the sign-in form with the pending bookmark.
        if (m_delegate)
            m_delegate->deliciousAccountDidFailLoginWithError(this, foundation::Error());
        return;
    }
    // Any other status gets its own text. A status of 0 takes the error's code instead.
    GRShareAlerts::show(GRDeliciousErrors::title(), descriptionForErrorStatusCode(status ? status : error.code()));
}
