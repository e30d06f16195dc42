/*
 * Shows and acts on whether the user defaults hold a Weibo token reply.
 */
#include "sharing/weibo/GRSinaWeiBoSettingsAccount.h"

#include "platform/foundation/StringsTable.h"
#include "sharing/common/GRShareAlerts.h"
#include "sharing/weibo/OAuthEngine.h"

QString GRSinaWeiBoSettingsAccount::title() const
{
    return OAuthEngine::accessTokenExisted() ? QStringLiteral("Clear Account") : QStringLiteral("No Account");
}

void GRSinaWeiBoSettingsAccount::choose(ui::ViewController *, std::function<void()>)
{
    if (!OAuthEngine::accessTokenExisted())
        return;
    // Goes through the current engine when one is set, so its in-memory token is dropped along
    // with the stored reply.
    OAuthEngine::resetCurrentAccessToken();
    GRShareAlerts::show(foundation::localizedString(QStringLiteral("title_when_cleared_account")),
                        foundation::localizedString(QStringLiteral("message_when_cleared_account")));
}
