#include "sharing/common/GRShareAlerts.h"

#include "platform/foundation/StringsTable.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/AlertViewDelegate.h"

#include <QCoreApplication>

namespace {

// Deletes each alert once it has gone.
class AlertDisposal : public ui::AlertViewDelegate {
public:
    void alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int) override { alert->deleteLater(); }
};

AlertDisposal &disposal()
{
    static AlertDisposal instance;
    return instance;
}

} // namespace

ui::AlertView *GRShareAlerts::show(const QString &title, const QString &message)
{
    auto *alert = new ui::AlertView(title, message, &disposal(), foundation::localizedString(QStringLiteral("OK")));
    alert->setParent(QCoreApplication::instance());
    alert->show();
    return alert;
}

ui::AlertView *GRShareAlerts::showFailed(const QString &message)
{
    return show(foundation::localizedString(QStringLiteral("Failed")), message);
}
