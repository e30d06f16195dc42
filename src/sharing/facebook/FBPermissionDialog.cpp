/*
 * Loads the permission prompt with its parameters cut at the first missing one. For offline_access
 * it catches the success callback itself and, after a short timer, loads the login page in the
 * same dialog, whose success then runs the sign-in flow. For any other permission,
 * dialogDidSucceed closes with success.
 */
#include "sharing/facebook/FBPermissionDialog.h"

#include "sharing/facebook/FBSession.h"

FBPermissionDialog::FBPermissionDialog(FBSession *session) : FBLoginDialog(session) {}

void FBPermissionDialog::load()
{
    const FBSession *fb = session();
    // Without a session key, session_key and every later parameter (ext_perm, next, cancel) are
    // dropped; with no session at all, only display is sent.
    loadURL(pageURL(PromptPath), QStringLiteral("GET"),
            paramsUpToMissing({{QStringLiteral("display"), QStringLiteral("touch")},
                               {QStringLiteral("api_key"), fb ? std::optional(fb->apiKey()) : std::nullopt},
                               {QStringLiteral("session_key"), fb ? fb->sessionKey() : std::nullopt},
                               {QStringLiteral("ext_perm"), m_permission},
                               {QStringLiteral("next"), QStringLiteral("fbconnect:success")},
                               {QStringLiteral("cancel"), QStringLiteral("fbconnect:cancel")}}),
            {});
}

bool FBPermissionDialog::webViewShouldStartLoad(ui::WebView *view, const QUrl &url, QWebEnginePage::NavigationType type,
                                                bool mainFrame)
{
    // "fbconnect:success" has no "//", so its path is "success". Other permissions fall through to
    // the base handling, which ends in dialogDidSucceed.
    if (m_permission == OfflineAccess && url.scheme().compare(QLatin1String(CallbackScheme), Qt::CaseInsensitive) == 0
        && url.path() == QLatin1String("success")) {
        redirectToLogin();
        return false;
    }
    return FBLoginDialog::webViewShouldStartLoad(view, url, type, mainFrame);
}

void FBPermissionDialog::redirectToLogin()
{
    // Not from inside the engine's navigation decision: the login page loads a moment later.
    m_redirectTimer = foundation::Timer::singleShot(std::chrono::milliseconds(10), [this] { redirectToLoginDelayed(); });
}

void FBPermissionDialog::redirectToLoginDelayed()
{
    // The handle is cleared before the login page loads through the base class's load(), not this
    // class's override.
    m_redirectTimer.cancel();
    FBLoginDialog::load();
}

void FBPermissionDialog::dialogDidSucceed(const QUrl &url)
{
    if (m_permission == OfflineAccess)
        FBLoginDialog::dialogDidSucceed(url);
    else
        dismissWithSuccess(true, true);
}
