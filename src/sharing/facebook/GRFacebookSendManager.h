#pragma once

#include "sharing/facebook/GRFacebookAttachment.h"
#include "sharing/facebook/GRFacebookManagerDelegate.h"

#include <QString>
#include <optional>

class GRFacebookManager;

// Publishes one item on Facebook: its title, summary, link and an optional picture become the
// publish dialog's attachment; without a session the sign-in comes first and the publish dialog
// follows it. It is the Facebook manager's delegate from its making to its end, and passes the
// outcome on to its own delegate, once.
class GRFacebookSendManager : public GRFacebookManagerDelegate {
public:
    GRFacebookSendManager();
    ~GRFacebookSendManager() override;
    GRFacebookSendManager(const GRFacebookSendManager &) = delete;
    GRFacebookSendManager &operator=(const GRFacebookSendManager &) = delete;

    // Title, summary, link and picture link of the item.
    const GRFacebookAttachment &item() const { return m_item; }
    void setItem(const GRFacebookAttachment &item) { m_item = item; }
    // The comment the publish dialog starts with; none sends no comment at all.
    const std::optional<QString> &publishEnterMessage() const { return m_publishEnterMessage; }
    void setPublishEnterMessage(const std::optional<QString> &message) { m_publishEnterMessage = message; }

    GRFacebookManagerDelegate *delegate() const;
    void setDelegate(GRFacebookManagerDelegate *delegate);
    bool hasShowLogin() const { return m_hasShowLogin; }

    void sendToFacebook();
    void publishFacebook();

    void loginSuccessed() override;
    void loginFailed() override;
    void publishSuccessed(const QString &method) override;
    void publishFailed(const QString &method, const foundation::Error &error) override;
    void publishCancelled() override;

private:
    GRFacebookAttachment m_item;
    std::optional<QString> m_publishEnterMessage;
    GRFacebookManager &m_fbManager;
    GRFacebookManagerDelegate *m_delegate = nullptr;
    std::weak_ptr<bool> m_delegateAlive;
    bool m_hasShowLogin = false;
};
