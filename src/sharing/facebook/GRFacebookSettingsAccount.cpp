/*
 * Builds the settings' Facebook row: its title follows isLogin, and choosing it makes one static
 * listener the manager's delegate before opening the sign-in, so a successful sign-in calls the
 * row's title refresher.
 */
#include "sharing/facebook/GRFacebookSettingsAccount.h"

#include "sharing/facebook/GRFacebookManager.h"
#include "sharing/facebook/GRFacebookManagerDelegate.h"

namespace {

// Hears the sign-in the row opened, for as long as the manager keeps it as its listener.
class RowListener : public GRFacebookManagerDelegate {
public:
    void setTitleChanged(std::function<void()> titleChanged) { m_titleChanged = std::move(titleChanged); }
    void loginSuccessed() override
    {
        if (m_titleChanged)
            m_titleChanged();
    }

private:
    std::function<void()> m_titleChanged;
};

RowListener &rowListener()
{
    // One function-local static serves every choose call; each call replaces the stored callback,
    // so only the latest row is refreshed.
    static RowListener listener;
    return listener;
}

} // namespace

QString GRFacebookSettingsAccount::title() const
{
    return GRFacebookManager::sharedFacebookManager().isLogin() ? QStringLiteral("Change Account")
                                                                : QStringLiteral("New Account");
}

void GRFacebookSettingsAccount::choose(ui::ViewController *, std::function<void()> titleChanged)
{
    GRFacebookManager &manager = GRFacebookManager::sharedFacebookManager();
    rowListener().setTitleChanged(std::move(titleChanged));
    // Takes the manager over from any send manager set before it, which then hears nothing more.
    manager.setDelegate(&rowListener());
    manager.showLoginDialog();
}
