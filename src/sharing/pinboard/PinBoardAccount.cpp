/*
 * Runs the shared Pinboard client. Callers set the pair and the bookmark. sendPinBroad then builds
 * the add address and starts an authenticated GET, held as a child of the account. The request
 * reports to requestSucceeded or requestFailed, which forward to the single delegate. The pair
 * reaches GRConfiguration only when a reply carries SuccessMarker.
 */
#include "sharing/pinboard/PinBoardAccount.h"

#include "core/GRConfiguration.h"
#include "core/GRUtility.h"
#include "net/Endpoints.h"
#include "net/OWHttpRequest.h"
#include "platform/foundation/Log.h"
#include "platform/system/UrlConnection.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/pinboard/PinBoardAccountDelegate.h"

PinBoardAccount &PinBoardAccount::sharedPinBoardAccount()
{
    // Built on first use and never deleted; a function-local static is initialised once even with
    // concurrent callers.
    static PinBoardAccount *account = new PinBoardAccount;
    return *account;
}

bool PinBoardAccount::noUserInfo() const
{
    // Tags and the shared flag are optional; if any of the four texts is empty, the save cannot go
    // out.
    return m_username.isEmpty() || m_password.isEmpty() || m_url.isEmpty() || m_description.isEmpty();
}

QString PinBoardAccount::addURL() const
{
    QStringList parameters{QStringLiteral("url=") + GRUtility::urlEncode(m_url),
                           QStringLiteral("description=") + GRUtility::urlEncode(m_description),
                           QStringLiteral("shared=") + (m_isShare ? QStringLiteral("yes") : QStringLiteral("no"))};
    if (!m_tags.isNull())
        parameters << QStringLiteral("tags=") + GRUtility::urlEncode(m_tags);
    // Example: link U, description D, not shared and null tags give the endpoint's base followed
    // by /v1/posts/add?url=U&description=D&shared=no.
    return Endpoints::sharedInstance().url(GRShareEndpoints::Pinboard, QStringLiteral("/v1/posts/add?"))
        + parameters.join(QLatin1Char('&'));
}

bool PinBoardAccount::sendPinBroad()
{
    if (noUserInfo())
        return false;
    if (m_delegate)
        m_delegate->pinboardAccountBeginLogin(this);
    // The request reports once and then goes; the client holds it as a child until then.
    auto *request = new OWHttpRequest(this, QStringLiteral("AddPinBoard"), this);
    request->setStandardBounds();
    // Basic credentials go as typed.
    request->requestGETUsernamePassword(addURL(), m_username, m_password);
    return true;
}

void PinBoardAccount::cancelSaves()
{
    // Only direct children are looked at, which are the requests sendPinBroad made. Finished ones
    // are skipped, since they have reported already.
    const QList<OWHttpRequest *> requests = findChildren<OWHttpRequest *>(Qt::FindDirectChildrenOnly);
    for (OWHttpRequest *request : requests) {
        if (!request->isRunning())
            continue;
        // Unhooking before cancel keeps the request from reporting. The account instead sends one
        // cancelled failure for each running request.
        request->setDelegate(nullptr);
        request->cancel();
        request->deleteLater();
        if (m_delegate)
            m_delegate->pinboardAccountDidFailLoginWithError(
                this, sys::UrlConnection::errorWithCode(foundation::Error::Cancelled));
    }
}

void PinBoardAccount::requestSucceeded(OWHttpRequest *request)
{
    // deleteLater defers the deletion, so the reply can still be read below.
    request->deleteLater();
    const QString reply = QString::fromUtf8(request->receiveData());
    foundation::log(reply);
    // A plain substring test: any other reply, such as an error page, fails with a null error.
    if (reply.contains(SuccessMarker)) {
        saveAccount();
        if (m_delegate)
            m_delegate->pinboardAccountDidLogin(this);
        return;
    }
    if (m_delegate)
        m_delegate->pinboardAccountDidFailLoginWithError(this, {});
}

void PinBoardAccount::requestFailed(OWHttpRequest *request, const foundation::Error &error)
{
    request->deleteLater();
    if (m_delegate)
        m_delegate->pinboardAccountDidFailLoginWithError(this, error);
}

void PinBoardAccount::saveAccount()
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->setValue(m_username, UsernameKey);
    configuration->setValue(m_password, PasswordKey);
    configuration->synchronize();
}

void PinBoardAccount::loadAccount()
{
    const GRConfiguration *configuration = GRConfiguration::sharedInstance();
    m_username = configuration->valueForKey(UsernameKey).toString();
    m_password = configuration->valueForKey(PasswordKey).toString();
}

void PinBoardAccount::resetAccount()
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    // Empty strings are written rather than the keys removed. loadAccount then yields an empty
    // pair, which noUserInfo rejects.
    configuration->setValue(QString(""), UsernameKey);
    configuration->setValue(QString(""), PasswordKey);
    configuration->synchronize();
}
