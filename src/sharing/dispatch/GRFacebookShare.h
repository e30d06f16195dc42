#pragma once

#include "sharing/facebook/GRFacebookAttachment.h"
#include "sharing/facebook/GRFacebookManagerDelegate.h"

#include <memory>

class GRFacebookSendManager;

// The Facebook share under way, for the dispatcher: an item or the recommendation of the
// application, from its start to the outcome its send manager reports. One at a time: a second
// share started before the first has ended is refused with an alert. A failure is shown in the
// shared error alert.
class GRFacebookShare : public GRFacebookManagerDelegate {
public:
    static inline const QString DefaultCommentKey = QStringLiteral("FacebookDefaultComment");
    static inline const QString LogoLink = QStringLiteral("https://quillfeed.org/images/quillfeed-logo.png");

    static GRFacebookShare &shared();
    ~GRFacebookShare() override;

    // Publishes the item with the comment stored in the account's settings, if any; false (and
    // the alert) while another share is under way.
    bool shareItem(const QString &title, const QString &summary, const QString &link);
    // Publishes a word about the application with its logo and store link.
    bool recommendApplication();
    bool isUnderWay() const { return m_sendManager != nullptr; }

    void publishSuccessed(const QString &method) override;
    void publishFailed(const QString &method, const foundation::Error &error) override;
    void publishCancelled() override;

private:
    GRFacebookShare() = default;
    bool start(const GRFacebookAttachment &item, const std::optional<QString> &comment);

    std::unique_ptr<GRFacebookSendManager> m_sendManager;
};
