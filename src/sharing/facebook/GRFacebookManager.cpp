/*
 * Keeps a single Facebook manager for the whole program and routes the sign-in, permission and
 * publish dialogs, the session and REST calls to one delegate. The constructor resumes the stored
 * session and subscribes to the sign-in dialog's disappear notification, which clears the
 * showing-login flag before the delegate hears of it. The delegate is held as a raw pointer plus a
 * weak token from its aliveToken, so each callback reaches it only while that token's owner lives.
 * A failed REST call is first mapped by GRFacebookErrorStep to a follow-up action and only then
 * reported as a failed publish.
 */
#include "sharing/facebook/GRFacebookManager.h"

#include "core/GRConfiguration.h"
#include "reader/GRErrorManager.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/facebook/FBLoginDialog.h"
#include "sharing/facebook/FBPermissionDialog.h"
#include "sharing/facebook/FBRequest.h"
#include "sharing/facebook/FBSession.h"
#include "sharing/facebook/FBStreamDialog.h"
#include "sharing/facebook/GRFacebookAttachment.h"
#include "sharing/facebook/GRFacebookErrorStep.h"
#include "sharing/facebook/GRFacebookManagerDelegate.h"

GRFacebookManager &GRFacebookManager::sharedFacebookManager()
{
    // Allocated on the first call and not deleted by this code, so the returned reference stays
    // valid; the private constructor leaves this as the only way to get a manager.
    static GRFacebookManager *manager = new GRFacebookManager;
    return *manager;
}

// The session keeps this manager as its delegate; the destructor removes it again.
GRFacebookManager::GRFacebookManager() : m_fbSession(std::make_unique<FBSession>(ApiKey, ApiSecret, this))
{
    // A stored session is announced, to no listener yet.
    m_fbSession->resume();
    // The lambda captures this, so the token is kept and the observer is removed in the
    // destructor.
    m_disappearObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        FBLoginDialog::DisappearNotification, nullptr, [this](const foundation::Notification &) { loginDialogWillDisappear(); });
}

GRFacebookManager::~GRFacebookManager()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(m_disappearObserver);
    // Open dialogs still point at the manager as their delegate; clearing it keeps their later
    // callbacks from reaching it. A QPointer reads null once its dialog is deleted, hence the
    // check.
    for (FBDialog *dialog : {static_cast<FBDialog *>(m_loginDialog), static_cast<FBDialog *>(m_streamDialog)})
        if (dialog)
            dialog->setDelegate(nullptr);
    m_fbSession->removeDelegate(this);
}

GRFacebookManagerDelegate *GRFacebookManager::delegate() const
{
    // A delegate that was never set has an empty weak_ptr, which also reads as expired, so the
    // result is null rather than a stale pointer.
    return m_delegateAlive.expired() ? nullptr : m_delegate;
}

void GRFacebookManager::setDelegate(GRFacebookManagerDelegate *delegate)
{
    m_delegate = delegate;
    // Passing null resets the token to empty, so delegate() then returns null.
    m_delegateAlive = delegate ? delegate->aliveToken() : std::weak_ptr<bool>();
}

bool GRFacebookManager::isLogin() const
{
    // Reads the stored session key from the configuration instead of asking the session; a missing
    // key converts to an empty string and counts as signed out.
    return !GRConfiguration::sharedInstance()->valueForKey(FBSession::SessionKeyKey).toString().isEmpty();
}

void GRFacebookManager::showLoginDialog()
{
    // The flag is cleared only by the disappear notification, so a second call while the dialog is
    // up opens nothing new.
    if (!m_isShowLogin) {
        m_loginDialog = new FBLoginDialog(m_fbSession.get());
        m_loginDialog->setDelegate(this);
        m_loginDialog->show();
        m_isShowLogin = true;
    }
    // Posted even when a dialog was already up.
    foundation::NotificationCenter::defaultCenter().post(AppearNotification);
}

void GRFacebookManager::logout()
{
    m_fbSession->logout();
}

bool GRFacebookManager::isShowKeyBroad() const
{
    if (m_loginDialog)
        return m_loginDialog->showingKeyboard();
    return m_streamDialog && m_streamDialog->showingKeyboard();
}

void GRFacebookManager::publishLinkWithAttachment(const QString &link, const QString &attachment)
{
    // Detaches the earlier publish dialog so its late callbacks are not taken for the new post's
    // outcome; it is not closed here.
    if (m_streamDialog)
        m_streamDialog->setDelegate(nullptr);
    m_streamDialog = new FBStreamDialog(m_fbSession.get());
    m_streamDialog->setDelegate(this);
    FBStreamDialog::Post post;
    post.attachment = attachment;
    post.actionLinks = GRFacebookAttachment::actionLinks(link);
    post.userMessagePrompt = shareText("FacebookuserMessagePrompt");
    post.enterMessage = m_publishEnterMessage;
    m_streamDialog->setPost(post);
    m_streamDialog->show();
}

void GRFacebookManager::showPermissionDialogWithExtendedPerssion(const QString &permission)
{
    auto *dialog = new FBPermissionDialog(m_fbSession.get());
    dialog->setDelegate(this);
    dialog->setPermission(permission);
    dialog->show();
}

void GRFacebookManager::loginDialogWillDisappear()
{
    // Cleared before the delegate hears, so a delegate that calls showLoginDialog from this
    // callback gets a new dialog.
    m_isShowLogin = false;
    if (GRFacebookManagerDelegate *d = delegate())
        d->loginDialogWillDisappear();
}

// Dialogs

void GRFacebookManager::dialogDidSucceed(FBDialog *dialog)
{
    // A sign-in or a permission granted is no publish outcome: the share goes on from the
    // session's announcement.
    if (dialog != m_streamDialog)
        return;
    // An empty method marks the outcome as coming from a dialog rather than a REST call.
    if (GRFacebookManagerDelegate *d = delegate())
        d->publishSuccessed(QString());
}

void GRFacebookManager::dialogDidCancel(FBDialog *)
{
    // Any dialog's cancel, the sign-in and permission dialogs included, reaches the delegate as a
    // cancelled publish.
    if (GRFacebookManagerDelegate *d = delegate())
        d->publishCancelled();
}

void GRFacebookManager::dialogDidFailWithError(FBDialog *, const foundation::Error &error)
{
    if (GRFacebookManagerDelegate *d = delegate())
        d->publishFailed(QString(), error);
}

// Session

void GRFacebookManager::sessionDidLogin(FBSession *, quint64)
{
    if (GRFacebookManagerDelegate *d = delegate())
        d->loginSuccessed();
}

void GRFacebookManager::sessionDidNotLogin(FBSession *)
{
    if (GRFacebookManagerDelegate *d = delegate())
        d->loginFailed();
}

void GRFacebookManager::sessionDidLogout(FBSession *)
{
    if (GRFacebookManagerDelegate *d = delegate())
        d->logout();
}

// REST calls

void GRFacebookManager::requestDidLoad(FBRequest *request, const QVariant &)
{
    // The request's REST method tells the delegate which call succeeded; the result itself is not
    // passed on.
    if (GRFacebookManagerDelegate *d = delegate())
        d->publishSuccessed(request->method());
}

void GRFacebookManager::requestDidFailWithError(FBRequest *request, const foundation::Error &error)
{
    // The step is acted on before the delegate is told, so a sign-in or permission dialog may
    // already be opening when publishFailed arrives.
    const GRFacebookErrorStep step = GRFacebookErrorStep::forError(error);
    switch (step.action) {
    case GRFacebookErrorStep::Action::ShowLogin:
        showLoginDialog();
        break;
    case GRFacebookErrorStep::Action::AskPermission:
        showPermissionDialogWithExtendedPerssion(step.permission);
        break;
    case GRFacebookErrorStep::Action::Alert:
        GRErrorManager::sharedInstance().showAlertWithTitle(step.title, step.message);
        break;
    }
    if (GRFacebookManagerDelegate *d = delegate())
        d->publishFailed(request->method(), error);
}
