/*
 * Talks to Instapaper over OWHttpRequest: the credentials live in the configuration and are loaded
 * into memory, addURL posts a link and verifyAccount checks the credentials. start keeps one
 * current request, and the callbacks compare the request's extra data with AddURLKind to tell an
 * add from a verify. Replies update the share progress overlay, show alerts for add failures other
 * than 403, and tell the delegate about login success or failure.
 */
#include "sharing/instapaper/GRInstapaperAccount.h"

#include "core/GRConfiguration.h"
#include "core/GRUtility.h"
#include "net/Endpoints.h"
#include "net/OWHttpRequest.h"
#include "sharing/common/GRRequestFailedTexts.h"
#include "sharing/common/GRShareAlerts.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/common/GRShareProgress.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/instapaper/GRInstapaperAccountDelegate.h"

GRInstapaperAccount &GRInstapaperAccount::sharedInstapaperAccount()
{
    // Allocated once; every call reloads the stored credentials, replacing any set in memory but
    // not saved.
    static GRInstapaperAccount *account = new GRInstapaperAccount;
    account->loadAccount();
    return *account;
}

void GRInstapaperAccount::loadAccount()
{
    const GRConfiguration *configuration = GRConfiguration::sharedInstance();
    // A missing key gives an empty string.
    m_username = configuration->valueForKey(UsernameKey).toString();
    m_password = configuration->valueForKey(PasswordKey).toString();
}

void GRInstapaperAccount::saveAccount()
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->setValue(m_username, UsernameKey);
    configuration->setValue(m_password, PasswordKey);
    configuration->synchronize();
}

void GRInstapaperAccount::resetAccount()
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    // Writes empty strings rather than removing the keys.
    configuration->setValue(QString(""), UsernameKey);
    configuration->setValue(QString(""), PasswordKey);
    configuration->synchronize();
}

QString GRInstapaperAccount::errorTitle()
{
    return shareText("instapaper_error", "Instapaper Error");
}

QString GRInstapaperAccount::descriptionForErrorStatusCode(int code)
{
    switch (code) {
    case 400:
        return shareText("instapaper_400_error", "Request failed. Please try again later.");
    case 403:
        return shareText("instapaper_403_error", "Could not verify your Instapaper\nusername and password.");
    case 500:
        return shareText("instapaper_500_error", "The Instapaper service encountered an error. Please try again later.");
    default:
        // Other codes use the shared request-failure text when one exists, else the Instapaper
        // fallback.
        return requestFailedDescription(code).value_or(
            shareText("instapaper_default_error", "Unknown instapaper request error, please try again later."));
    }
}

void GRInstapaperAccount::start(const QString &kind)
{
    // The running request is detached before it is cancelled so it cannot report into the new one;
    // deleteLater puts the deletion off past any callback on the stack.
    if (m_httpRequest) {
        m_httpRequest->setDelegate(nullptr);
        m_httpRequest->cancel();
        m_httpRequest->deleteLater();
    }
    m_httpRequest = new OWHttpRequest(this, kind, this);
    m_httpRequest->setUsingTimeout(true);
    m_httpRequest->setStandardBounds();
}

void GRInstapaperAccount::addURL(const QString &url, const QString &title, const QString &selection)
{
    // Reloads from the configuration, so credentials set in memory but not saved are not used for
    // an add.
    loadAccount();
    // Started before the request; the add's replies close it through didFinishSendWithStatus.
    GRShareProgress::willStartSendWithText(shareText("instapaper_saving", "Saving for Later"), shareText("Saved"));
    start(AddURLKind);
    // Collected in this order up to the first missing value; each value escaped on its own.
    QVariantMap parameters{{QStringLiteral("url"), GRUtility::urlEncode(url)},
                           {QStringLiteral("username"), GRUtility::urlEncode(m_username)},
                           {QStringLiteral("password"), GRUtility::urlEncode(m_password)},
                           {QStringLiteral("auto-title"), title.isNull() ? QStringLiteral("1") : QStringLiteral("0")}};
    // Only a null title, not an empty one, lets the service pick the title, and a selection is
    // sent only along with a title.
    if (!title.isNull()) {
        parameters.insert(QStringLiteral("title"), GRUtility::urlEncode(title));
        if (!selection.isNull())
            parameters.insert(QStringLiteral("selection"), GRUtility::urlEncode(selection));
    }
    m_httpRequest->requestPOST(Endpoints::sharedInstance().url(GRShareEndpoints::Instapaper, QStringLiteral("/api/add")),
                               parameters);
}

void GRInstapaperAccount::addByDictionary(const QVariantMap &item)
{
    const QVariant title = item.value(QStringLiteral("title"));
    const QVariant selection = item.value(QStringLiteral("selectionString"));
    // A missing key gives a null QVariant and so a null QString, which keeps the auto-title path
    // and drops any selection.
    addURL(item.value(QStringLiteral("url")).toString(), title.isNull() ? QString() : title.toString(),
           title.isNull() || selection.isNull() ? QString() : selection.toString());
}

void GRInstapaperAccount::verifyAccount()
{
    // Uses the credentials in memory, so a form can set them and verify before saving.
    start(AccountVerifyKind);
    m_httpRequest->requestGET(
        Endpoints::sharedInstance().url(GRShareEndpoints::Instapaper, QStringLiteral("/api/authenticate")),
        QVariantMap{{QStringLiteral("username"), GRUtility::urlEncode(m_username)},
                    {QStringLiteral("password"), GRUtility::urlEncode(m_password)}});
}

void GRInstapaperAccount::clearData()
{
    // The member is cleared and the delegate detached before cancel, so no callback for this
    // request comes back here.
    if (OWHttpRequest *request = m_httpRequest) {
        m_httpRequest = nullptr;
        request->setDelegate(nullptr);
        request->cancel();
        request->deleteLater();
    }
    // Only memory is cleared; the stored credentials stay in the configuration.
    m_delegate = nullptr;
    m_username.clear();
    m_password.clear();
}

void GRInstapaperAccount::finishRequest(OWHttpRequest *request)
{
    // Still reporting: the request goes once its callback has returned.
    request->setDelegate(nullptr);
    request->deleteLater();
    // A reply from a request that was already replaced leaves the current one in place.
    if (m_httpRequest == request)
        m_httpRequest = nullptr;
}

void GRInstapaperAccount::requestSucceeded(OWHttpRequest *request)
{
    // Called first; the object stays valid until the event loop runs deleteLater, so its status
    // and data are still read below.
    finishRequest(request);
    const int status = request->statusCode();
    const foundation::Error refusal(QStringLiteral("http"), status, QString::fromUtf8(request->receiveData()));
    if (request->extraData().toString() == AddURLKind) {
        // Only 201 counts as a successful add.
        GRShareProgress::didFinishSendWithStatus(status == 201);
        if (status == 201)
            return;
        // Refused credentials are the dispatcher's to handle: it opens the sign-in form.
        if (status != 403)
            GRShareAlerts::show(errorTitle(), descriptionForErrorStatusCode(status));
        // Every refused add, 403 included, reaches the delegate as a failed login carrying the
        // reply body.
        if (m_delegate)
            m_delegate->accountDidFailLoginWithError(this, refusal);
        return;
    }
    // A verify succeeds only on 200.
    if (status == 200) {
        GRShareProgress::didFinishSendWithStatus(true);
        if (m_delegate)
            m_delegate->accountDidLogin(this);
        return;
    }
    if (m_delegate)
        m_delegate->accountDidFailLoginWithError(this, refusal);
}

void GRInstapaperAccount::requestFailed(OWHttpRequest *request, const foundation::Error &error)
{
    finishRequest(request);
    // The overlay closes as failed for both kinds of request.
    GRShareProgress::didFinishSendWithStatus(false);
    if (request->extraData().toString() == AddURLKind) {
        // The status of the reply, 0 (the general text) when none arrived.
        GRShareAlerts::show(errorTitle(), descriptionForErrorStatusCode(request->statusCode()));
        return;
    }
    // A failed verify passes on the transport error itself, not an http one.
    if (m_delegate)
        m_delegate->accountDidFailLoginWithError(this, error);
}
