#pragma once

#include "platform/foundation/Timer.h"
#include "sharing/facebook/FBLoginDialog.h"

// Asks the user for an extended permission. Granting "offline_access" goes on to the sign-in
// page in the same dialog and ends like a sign-in; any other permission closes with success.
class FBPermissionDialog : public FBLoginDialog {
    Q_OBJECT
public:
    static inline const QString OfflineAccess = QStringLiteral("offline_access");
    static inline const QString PromptPath = QStringLiteral("/connect/prompt_permission.php");

    explicit FBPermissionDialog(FBSession *session = nullptr);

    const QString &permission() const { return m_permission; }
    void setPermission(const QString &permission) { m_permission = permission; }

protected:
    void load() override;
    void dialogDidSucceed(const QUrl &url) override;
    bool webViewShouldStartLoad(ui::WebView *view, const QUrl &url, QWebEnginePage::NavigationType type,
                                bool mainFrame) override;

private:
    void redirectToLogin();
    void redirectToLoginDelayed();

    QString m_permission;
    foundation::Timer m_redirectTimer;
};
