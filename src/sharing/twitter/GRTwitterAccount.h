#pragma once

#include "net/OWHttpRequest.h"
#include "net/OWHttpRequestDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/AlertViewDelegate.h"
#include "sharing/common/GRTrackedRequest.h"

#include <QObject>
#include <QString>

class GRTwitterAccountDelegate;

// The Twitter client: signs the user in through an xAuth token, posts a status update as a
// signed call, and after a sign-in offers once to follow the application's own account. The
// user name, password and follow flag are settings of the current reader account; the shared
// client reads them again on every access.
class GRTwitterAccount : public QObject, private OWHttpRequestDelegate, private ui::AlertViewDelegate {
    Q_OBJECT
public:
    static inline const QString UsernameKey = QStringLiteral("GRTwitterUsername");
    static inline const QString PasswordKey = QStringLiteral("GRTwitterPassword");
    static inline const QString FollowedUsKey = QStringLiteral("GRTwitterFollowedUs");
    // The application's own Twitter account, which users are invited to follow.
    static inline const QString OurScreenName = QStringLiteral("quillfeed");
    // The "type" of a request's context; a refused update's error is described by the first.
    static inline const QString MessageSendKind = QStringLiteral("MessageSend");
    static inline const QString MessageSendByOauthKind = QStringLiteral("MessageSendByOauth");
    static inline const QString CheckFollowKind = QStringLiteral("checkFollow");

    static GRTwitterAccount &sharedTwitterAccount();
    ~GRTwitterAccount() override;

    QString username() const { return m_username; }
    void setUsername(const QString &username) { m_username = username; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    bool followedUs() const { return m_followedUs; }
    void setFollowedUs(bool followedUs) { m_followedUs = followedUs; }
    GRTwitterAccountDelegate *delegate() const { return m_delegate; }
    void setDelegate(GRTwitterAccountDelegate *delegate) { m_delegate = delegate; }
    // The running status update, or null.
    OWHttpRequest *httpRequest() const { return m_httpRequest.current(); }

    void loadAccount();
    void saveAccount();

    // Signs in with the user name and password set just before.
    void verifyAccount();
    void sendTwitterMessage(const QString &text);
    void cancelRequest();

    void checkFollow();
    void alertForFollowUs();
    void followUs();
    // Signs in again when the stored user name is no longer the one in memory.
    void checkAccountChangement();

    static QString descriptionForErrorStatusCode(int code);
    static QString titleForLoginErrorStatusCode(int code);

private:
    GRTwitterAccount();

    void getAuthOk(const foundation::Notification &notification);
    void getAuthFailed();

    void requestSucceeded(OWHttpRequest *request) override;
    void requestFailed(OWHttpRequest *request, const foundation::Error &error) override;
    void updateDidReply(OWHttpRequest *request);
    void updateDidFail(const foundation::Error &error);
    void alertViewClickedButtonAtIndex(ui::AlertView *alert, int index) override;
    void alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int index) override;

    static QString storedUsername();
    QString apiURL(const QString &path) const;

    QString m_username;
    QString m_password;
    bool m_followedUs = false;
    GRTwitterAccountDelegate *m_delegate = nullptr;
    GRTrackedRequest m_httpRequest{this, this};
};
