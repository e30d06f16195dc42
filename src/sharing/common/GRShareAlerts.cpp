/*
 * Builds one-button alerts with a localized OK and no delegate; each is handed to the application
 * to own once shown, and the pointer is returned to the caller.
 */
#include "sharing/common/GRShareAlerts.h"

#include "platform/foundation/StringsTable.h"
#include "platform/ui/controllers/AlertView.h"

ui::AlertView *GRShareAlerts::show(const QString &title, const QString &message)
{
    auto *alert = new ui::AlertView(title, message, nullptr, foundation::localizedString(QStringLiteral("OK")));
    alert->showOwnedByApplication();
    return alert;
}

ui::AlertView *GRShareAlerts::showFailed(const QString &message)
{
    return show(foundation::localizedString(QStringLiteral("Failed")), message);
}
