/*
 * Runs the sign-in flow on top of FBDialog. load() opens the login page, and a success address
 * carrying a token starts one getSession FBRequest with this dialog as its delegate. The request's
 * answer either begins and resumes the session and closes with success, or closes with an error.
 * releaseRequest detaches and cancels the request; it runs on each outcome, on closing and in the
 * destructor, so at most one request is live.
 */
#include "sharing/facebook/FBLoginDialog.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/web/WebView.h"
#include "sharing/facebook/FBRequest.h"
#include "sharing/facebook/FBSession.h"
#include "sharing/facebook/FBSessionReply.h"

FBLoginDialog::FBLoginDialog(FBSession *session) : FBDialog(session) {}

FBLoginDialog::~FBLoginDialog()
{
    releaseRequest();
}

void FBLoginDialog::releaseRequest()
{
    if (!m_getSessionRequest)
        return;
    // The delegate is cleared before cancel, so the cancelled request reports nothing back to this
    // dialog. It is deleted later, since it may still be inside its own callback.
    m_getSessionRequest->setDelegate(nullptr);
    m_getSessionRequest->cancel();
    m_getSessionRequest->deleteLater();
    m_getSessionRequest = nullptr;
}

void FBLoginDialog::load()
{
    loadURL(pageURL(LoginPath), QStringLiteral("GET"),
            {{QStringLiteral("fbconnect"), QStringLiteral("1")},
             {QStringLiteral("connect_display"), QStringLiteral("touch")},
             {QStringLiteral("api_key"), session() ? session()->apiKey() : QString()},
             {QStringLiteral("next"), QStringLiteral("fbconnect://success")}},
            {});
}

void FBLoginDialog::dialogDidSucceed(const QUrl &url)
{
    // A success address without a token leaves the dialog open.
    if (const std::optional<QString> token = FBSessionReply::authToken(url))
        connectToGetSession(*token);
}

void FBLoginDialog::connectToGetSession(const QString &token)
{
    // With no session, or a call already under way, the token is ignored; a repeated success
    // address starts no second call.
    if (!session() || m_getSessionRequest)
        return;
    FBRequest::Params params{{QStringLiteral("auth_token"), token}};
    // Without an app secret the server is asked to generate a session secret.
    if (session()->apiSecret().isEmpty())
        params.insert(QStringLiteral("generate_session_secret"), QStringLiteral("1"));
    m_getSessionRequest = new FBRequest(session(), this, this);
    m_getSessionRequest->call(FBRequest::GetSessionMethod, params);
}

void FBLoginDialog::requestDidLoad(FBRequest *, const QVariant &result)
{
    // Released first, so the finished request is not cancelled again when dialogWillDisappear runs
    // during the close below.
    releaseRequest();
    const std::optional<FBSessionReply> reply = FBSessionReply::fromReply(result);
    if (!reply || !session()) {
        dismissWithError(foundation::Error(QStringLiteral("facebook"), 0,
                                           QStringLiteral("Facebook answered the sign-in without a session.")),
                         true);
        return;
    }
    session()->begin(reply->uid, reply->sessionKey, reply->sessionSecret, reply->expires);
    session()->resume();
    dismissWithSuccess(true, true);
}

void FBLoginDialog::requestDidFailWithError(FBRequest *, const foundation::Error &error)
{
    releaseRequest();
    dismissWithError(error, true);
}

void FBLoginDialog::dialogWillDisappear()
{
    // The sign-in field gives up the keyboard.
    webView()->runScript(QStringLiteral("var email = document.getElementById('email'); if (email) email.blur();"));
    releaseRequest();
    // Closing without a connected session, including after an error, cancels the login.
    if (session() && !session()->isConnected())
        session()->cancelLogin();
    foundation::NotificationCenter::defaultCenter().post(DisappearNotification);
}
