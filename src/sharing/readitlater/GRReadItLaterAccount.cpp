/*
 * Talks to Read It Later over HTTP. verifyAccount sends the in-memory user name and password to
 * the auth endpoint, and addURL posts a link with the stored pair. Both replies return through
 * requestSucceeded or requestFailed, which read the kind tag on the request to tell a check from a
 * save. A successful check goes to the delegate, and a successful save goes to the share overlay.
 * Failures raise an alert whose title and text depend on the status code, then reach the delegate.
 * The pair lives in the shared configuration and is read again by sharedReadItLaterAccount and
 * addURL.
 */
#include "sharing/readitlater/GRReadItLaterAccount.h"

#include "core/GRConfiguration.h"
#include "core/GRUtility.h"
#include "net/Endpoints.h"
#include "net/OWHttpRequest.h"
#include "reader/GRErrorManager.h"
#include "sharing/common/GRRequestFailedTexts.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/common/GRShareProgress.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/readitlater/GRReadItLaterAccountDelegate.h"

GRReadItLaterAccount &GRReadItLaterAccount::sharedReadItLaterAccount()
{
    // Created on the first call and kept afterwards. Every call reloads the credentials from
    // configuration, so a pair set in memory but not yet stored by saveAccount is replaced. Set
    // the pair and call verifyAccount on the same reference.
    static GRReadItLaterAccount *account = new GRReadItLaterAccount;
    account->loadAccount();
    return *account;
}

void GRReadItLaterAccount::loadAccount()
{
    const GRConfiguration *configuration = GRConfiguration::sharedInstance();
    m_username = configuration->valueForKey(UsernameKey).toString();
    m_password = configuration->valueForKey(PasswordKey).toString();
}

void GRReadItLaterAccount::saveAccount()
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->setValue(m_username, UsernameKey);
    configuration->setValue(m_password, PasswordKey);
    configuration->synchronize();
}

QString GRReadItLaterAccount::apiURL(const QString &path)
{
    // Joins the configured Read It Later base address with a path such as "/v2/auth".
    return Endpoints::sharedInstance().url(GRShareEndpoints::ReadItLater, path);
}

void GRReadItLaterAccount::verifyAccount()
{
    // The tracker tags the request with its kind. The reply handlers read that tag back from
    // extraData to choose between the check and the save paths.
    OWHttpRequest *request = m_httpRequest.start(AccountVerifyKind);
    request->setUsingTimeout(true);
    // Every value escaped on its own; the password in this query is never logged.
    request->requestGET(apiURL(QStringLiteral("/v2/auth")), {{QStringLiteral("username"), GRUtility::urlEncode(m_username)},
                                                             {QStringLiteral("password"), GRUtility::urlEncode(m_password)},
                                                             {QStringLiteral("apikey"), ApiKey}});
}

void GRReadItLaterAccount::addURL(const QString &url, const QString &title)
{
    // Reloads the stored pair first, so a save always uses the saved credentials, never ones that
    // were typed but not yet verified.
    loadAccount();
    // Opens the share overlay with its sending and done texts. Each reply to this request closes
    // it again through didFinishSendWithStatus.
    GRShareProgress::willStartSendWithText(shareText("readitlater_sending", "Saving for Later"), shareText("Sent"));
    OWHttpRequest *request = m_httpRequest.start(AddURLKind);
    request->setUsingTimeout(true);
    request->requestPOST(apiURL(QStringLiteral("/v2/add")), QVariantMap{{QStringLiteral("url"), GRUtility::urlEncode(url)},
                                                                        {QStringLiteral("username"), GRUtility::urlEncode(m_username)},
                                                                        {QStringLiteral("password"), GRUtility::urlEncode(m_password)},
                                                                        {QStringLiteral("title"), GRUtility::urlEncode(title)},
                                                                        {QStringLiteral("apikey"), ApiKey}});
}

void GRReadItLaterAccount::addByDictionary(const QVariantMap &item)
{
    addURL(item.value(QStringLiteral("url")).toString(), item.value(QStringLiteral("title")).toString());
}

void GRReadItLaterAccount::cancelRequest()
{
    m_httpRequest.cancel();
}

void GRReadItLaterAccount::requestSucceeded(OWHttpRequest *request)
{
    // Releases the request from the tracker before any result is handled or any delegate is
    // called.
    m_httpRequest.finish(request);
    const int status = request->statusCode();
    // For example, a save answered with 401 takes the add branch with a null title, so the overlay
    // closes and the delegate hears without an alert. A check answered with 503 goes to
    // checkDidFail, which shows the 503 title and text.
    const bool isAdd = request->extraData().toString() == AddURLKind;
    if (status == 200) {
        // Any body counts: the status alone says the link was saved.
        if (isAdd)
            GRShareProgress::didFinishSendWithStatus(true);
        else if (m_delegate)
            m_delegate->readItLaterAccountDidLogin(this);
        return;
    }
    // The refusal carries domain "http", the status as its code and the UTF-8 reply body as its
    // description, as the delegate header promises.
    const foundation::Error refusal(QStringLiteral("http"), status, QString::fromUtf8(request->receiveData()));
    if (!isAdd) {
        GRShareProgress::didFinishSendWithStatus(false);
        checkDidFail(refusal);
        return;
    }
    // Refused credentials need no alert: the dispatcher opens the sign-in form for them.
    const QString title = status == 401 ? QString() : shareText("readitlater_addurl_error_title", "ReadItLater Adding URL Failure");
    // QString() is null, not merely empty, and isNull is what addDidFail tests before raising an
    // alert.
    addDidFail(title, refusal);
}

void GRReadItLaterAccount::requestFailed(OWHttpRequest *request, const foundation::Error &error)
{
    m_httpRequest.finish(request);
    // A transport failure has no status, so its error is passed on unchanged, with the transport's
    // own code.
    if (request->extraData().toString() == AddURLKind)
        addDidFail(shareText("readitlater_error_title", "ReadItLater Error"), error);
    else
        checkDidFail(error);
}

void GRReadItLaterAccount::addDidFail(const QString &title, const foundation::Error &error)
{
    // The overlay is closed as failed before any alert appears.
    GRShareProgress::didFinishSendWithStatus(false);
    // Only a null title skips the alert; the delegate is told in either case.
    if (!title.isNull())
        GRErrorManager::sharedInstance().showAlertWithTitle(title, descriptionForErrorStatusCode(error.code()));
    if (m_delegate)
        m_delegate->readItLaterAccountDidFailSendUrl(this, error);
}

void GRReadItLaterAccount::checkDidFail(const foundation::Error &error)
{
    // The title depends on the code alone, while the description first consults the shared
    // request-failure texts.
    GRErrorManager::sharedInstance().showAlertWithTitle(titleForErrorStatusCode(error.code()),
                                                        descriptionForErrorStatusCode(error.code()));
    if (m_delegate)
        m_delegate->readItLaterAccountDidFailLoginWithError(this, error);
}

QString GRReadItLaterAccount::descriptionForErrorStatusCode(int code)
{
    // Shared request-failure texts take precedence. Only codes they leave out reach the switch
    // below, so for example 403 gets the rate-limit text only when the shared table has none for
    // it.
    if (const std::optional<QString> text = requestFailedDescription(code))
        return *text;
    switch (code) {
    case 401:
        return shareText("readitlater_401_description", "Invalid username or password with ReadItLater account.");
    case 403:
        return shareText("readitlater_403_description", "Rate limit exceeded, please wait a little bit before resubmitting.");
    case 503:
        return shareText("readitlater_503_description", "Read It Later's sync server is down for scheduled maintenance.");
    // Any other code, including a transport code the shared texts do not cover, gets the
    // invalid-request text.
    default:
        return shareText("readitlater_default_error_description",
                         "Invalid request, please make sure you follow the documentation for proper syntax.");
    }
}

QString GRReadItLaterAccount::titleForErrorStatusCode(int code)
{
    switch (code) {
    case 401:
        return shareText("readitlater_401_title", "ReadItLater Authentication Failure");
    case 403:
        return shareText("readitlater_403_title", "ReadItLater Rate Limited");
    case 503:
        return shareText("readitlater_503_title", "ReadItLater Server Is Down");
    // These two transport codes are titled here even though the description comes from the shared
    // texts or the default.
    case -1009:
        return shareText("twitter_-1009_title", "No Internet Connection");
    case -1001:
        return shareText("twitter_-1001_title", "Timed Out");
    default:
        return shareText("readitlater_default_error_title", "Unknown readitlater request error");
    }
}
