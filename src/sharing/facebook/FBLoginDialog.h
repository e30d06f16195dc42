#pragma once

#include "sharing/facebook/FBDialog.h"
#include "sharing/facebook/FBRequest.h"
#include "sharing/facebook/FBRequestDelegate.h"

#include <QPointer>

// The Facebook sign-in page. Its success address carries a login token, which a
// "facebook.auth.getSession" call turns into the session; the session is then begun, stored
// and announced, and the dialog closes with success. Closing it any other way cancels the call
// and, without a session, is a failed sign-in. Every closing login dialog posts
// "FBLoginDialogDisAppearNotification".
class FBLoginDialog : public FBDialog, protected FBRequestDelegate {
    Q_OBJECT
public:
    static inline const QString DisappearNotification = QStringLiteral("FBLoginDialogDisAppearNotification");
    static inline const QString LoginPath = QStringLiteral("/login.php");

    explicit FBLoginDialog(FBSession *session = nullptr);
    ~FBLoginDialog() override;

    // The sign-in call under way, if any.
    FBRequest *getSessionRequest() const { return m_getSessionRequest; }

protected:
    void load() override;
    void dialogDidSucceed(const QUrl &url) override;
    void dialogWillDisappear() override;
    void connectToGetSession(const QString &token);

    void requestDidLoad(FBRequest *request, const QVariant &result) override;
    void requestDidFailWithError(FBRequest *request, const foundation::Error &error) override;

private:
    void releaseRequest();

    QPointer<FBRequest> m_getSessionRequest;
};
