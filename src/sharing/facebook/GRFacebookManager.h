#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "sharing/facebook/FBLoginDialog.h"
#include "sharing/facebook/FBStreamDialog.h"
#include "sharing/facebook/FBDialogDelegate.h"
#include "sharing/facebook/FBRequestDelegate.h"
#include "sharing/facebook/FBSessionDelegate.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

class FBSession;
class GRFacebookManagerDelegate;

// The application's one entry to Facebook: it owns the session made with the application's key
// pair (resumed for the current reader account), opens the sign-in, permission and publish
// dialogs, turns the outcomes of the session, the dialogs and REST calls into messages for its
// one delegate, and a failed call into its next step (sign in again, ask a permission, or an
// alert). A REST call made with the manager as its delegate reports to it. Main thread only.
class GRFacebookManager : public QObject,
                          public FBDialogDelegate,
                          public FBSessionDelegate,
                          public FBRequestDelegate {
    Q_OBJECT
public:
    static inline const QString ApiKey = QStringLiteral("a83f0c5e9d2b71f4066e1c9ab4d7e250");
    static inline const QString ApiSecret = QStringLiteral("5e07b9d2c4a1f3086b9e2d7c0a5f4e18");
    static inline const QString AppearNotification = QStringLiteral("FBLoginDialogAppearNotification");

    static GRFacebookManager &sharedFacebookManager();
    ~GRFacebookManager() override;

    GRFacebookManagerDelegate *delegate() const;
    void setDelegate(GRFacebookManagerDelegate *delegate);
    FBSession *fbSession() const { return m_fbSession.get(); }
    bool isShowLogin() const { return m_isShowLogin; }
    const std::optional<QString> &publishEnterMessage() const { return m_publishEnterMessage; }
    void setPublishEnterMessage(const std::optional<QString> &message) { m_publishEnterMessage = message; }

    // Signed in: the current account holds a session key.
    bool isLogin() const;
    // Opens the sign-in dialog unless one is up.
    void showLoginDialog();
    void logout();
    bool isShowKeyBroad() const;
    // Opens the publish dialog for the item's link and attachment (JSON text).
    void publishLinkWithAttachment(const QString &link, const QString &attachment);
    void showPermissionDialogWithExtendedPerssion(const QString &permission);

    // The dialogs on screen, if any.
    FBLoginDialog *loginDialog() const { return m_loginDialog; }
    FBStreamDialog *streamDialog() const { return m_streamDialog; }

    void dialogDidSucceed(FBDialog *dialog) override;
    void dialogDidCancel(FBDialog *dialog) override;
    void dialogDidFailWithError(FBDialog *dialog, const foundation::Error &error) override;

    void sessionDidLogin(FBSession *, quint64) override;
    void sessionDidNotLogin(FBSession *) override;
    void sessionDidLogout(FBSession *) override;

    void requestDidLoad(FBRequest *request, const QVariant &result) override;
    void requestDidFailWithError(FBRequest *request, const foundation::Error &error) override;

private:
    GRFacebookManager();
    void loginDialogWillDisappear();

    std::unique_ptr<FBSession> m_fbSession;
    GRFacebookManagerDelegate *m_delegate = nullptr;
    std::weak_ptr<bool> m_delegateAlive;
    QPointer<FBLoginDialog> m_loginDialog;
    QPointer<FBStreamDialog> m_streamDialog;
    bool m_isShowLogin = false;
    std::optional<QString> m_publishEnterMessage;
    foundation::NotificationCenter::ObserverToken m_disappearObserver;
};
