/*
 * Drives one share: sendToFacebook either publishes at once or opens the sign-in, with
 * m_hasShowLogin marking that a publish waits on that sign-in. The object makes itself the shared
 * manager's delegate when built and, if still installed, removes itself when destroyed. Publish
 * outcomes go on to its own weakly held delegate.
 */
#include "sharing/facebook/GRFacebookSendManager.h"

#include "sharing/facebook/GRFacebookManager.h"

GRFacebookSendManager::GRFacebookSendManager() : m_fbManager(GRFacebookManager::sharedFacebookManager())
{
    // Replaces whatever delegate the shared manager had, such as the settings row's listener.
    m_fbManager.setDelegate(this);
}

GRFacebookSendManager::~GRFacebookSendManager()
{
    // Another object may have taken over the manager since; its delegate is left in place.
    if (m_fbManager.delegate() == this)
        m_fbManager.setDelegate(nullptr);
}

GRFacebookManagerDelegate *GRFacebookSendManager::delegate() const
{
    return m_delegateAlive.expired() ? nullptr : m_delegate;
}

void GRFacebookSendManager::setDelegate(GRFacebookManagerDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateAlive = delegate ? delegate->aliveToken() : std::weak_ptr<bool>();
}

void GRFacebookSendManager::sendToFacebook()
{
    if (m_fbManager.isLogin()) {
        publishFacebook();
        return;
    }
    // Set before the dialog opens so that the loginSuccessed following the sign-in triggers the
    // publish.
    m_hasShowLogin = true;
    m_fbManager.showLoginDialog();
}

void GRFacebookSendManager::publishFacebook()
{
    // Copied into the shared manager each time because the manager reads it when it builds the
    // post.
    m_fbManager.setPublishEnterMessage(m_publishEnterMessage);
    m_fbManager.publishLinkWithAttachment(m_item.itemLink, m_item.json());
}

void GRFacebookSendManager::loginSuccessed()
{
    // A sign-in not started by sendToFacebook does not publish.
    if (!m_hasShowLogin)
        return;
    // Cleared first so a repeated loginSuccessed cannot publish twice.
    m_hasShowLogin = false;
    publishFacebook();
}

void GRFacebookSendManager::loginFailed()
{
    // The sign-in the item waited for ended without a session: nothing is published.
    if (m_hasShowLogin)
        publishCancelled();
}

// Each outcome is the last word on the item: the delegate may let go of this manager in it.
void GRFacebookSendManager::publishSuccessed(const QString &method)
{
    if (GRFacebookManagerDelegate *d = delegate())
        d->publishSuccessed(method);
}

void GRFacebookSendManager::publishFailed(const QString &method, const foundation::Error &error)
{
    // After a failure a later sign-in, such as one opened by the error step, no longer publishes
    // by itself.
    m_hasShowLogin = false;
    if (GRFacebookManagerDelegate *d = delegate())
        d->publishFailed(method, error);
}

void GRFacebookSendManager::publishCancelled()
{
    m_hasShowLogin = false;
    if (GRFacebookManagerDelegate *d = delegate())
        d->publishCancelled();
}
