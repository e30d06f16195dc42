#pragma once

#include <QString>

namespace ui {
class AlertView;
}

// The services' plain alerts: a title, a message and one button; each goes away once dismissed.
class GRShareAlerts {
public:
    static ui::AlertView *show(const QString &title, const QString &message);
    // "Failed" with the message, the alert of a send without network.
    static ui::AlertView *showFailed(const QString &message);
};
