/*
 * Runs Facebook shares one at a time through a single owned send manager. shareItem and
 * recommendApplication build an attachment and call start. start refuses with an alert while a
 * manager exists; otherwise it creates one, hands it the item, the comment and this object as
 * delegate, and sends. The manager reports back through the publish callbacks, and each of them
 * destroys it, so isUnderWay turns false and the next share can start.
 */
#include "sharing/dispatch/GRFacebookShare.h"

#include "core/GRConfiguration.h"
#include "reader/GRErrorManager.h"
#include "sharing/common/GRShareAlerts.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/facebook/GRFacebookSendManager.h"

GRFacebookShare &GRFacebookShare::shared()
{
    static GRFacebookShare share;
    return share;
}

GRFacebookShare::~GRFacebookShare() = default;

bool GRFacebookShare::shareItem(const QString &title, const QString &summary, const QString &link)
{
    const QVariant comment = GRConfiguration::sharedInstance()->valueForKey(DefaultCommentKey);
    // A missing setting gives a null QVariant and so no preset comment; a stored empty string is
    // still passed on as an empty comment.
    return start({title, summary, link, QString()}, comment.isNull() ? std::nullopt : std::optional(comment.toString()));
}

bool GRFacebookShare::recommendApplication()
{
    return start({QString(), shareText("love rss ipad", "I love reading my feeds with Quillfeed HD."),
                  GRConfiguration::applicationiTunesURL(), LogoLink},
                 std::nullopt);
}

bool GRFacebookShare::start(const GRFacebookAttachment &item, const std::optional<QString> &comment)
{
    // The manager has one listener: a second share would take the first one's outcome.
    if (m_sendManager) {
        GRShareAlerts::show(shareText("facebook"), shareText("facebook_share_under_way",
                                                             "A Facebook share is still open. Finish or close it first."));
        return false;
    }
    m_sendManager = std::make_unique<GRFacebookSendManager>();
    m_sendManager->setItem(item);
    m_sendManager->setPublishEnterMessage(comment);
    m_sendManager->setDelegate(this);
    m_sendManager->sendToFacebook();
    return true;
}

// Each outcome is the send manager's last word: it goes here, inside its own call.
void GRFacebookShare::publishSuccessed(const QString &)
{
    m_sendManager.reset();
}

void GRFacebookShare::publishFailed(const QString &, const foundation::Error &error)
{
    m_sendManager.reset();
    // The manager is already released when the alert appears, so a share started from that point
    // is not refused.
    GRErrorManager::sharedInstance().showAlertWithTitle(shareText("Facebook Request Failed"),
                                                        GRErrorManager::messageForError(error));
}

void GRFacebookShare::publishCancelled()
{
    m_sendManager.reset();
}
