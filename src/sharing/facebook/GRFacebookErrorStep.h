#pragma once

#include "platform/foundation/Error.h"

#include <QString>

// What follows a failed REST call, by the service's error code: sign in again, ask for an
// extended permission, or an alert with a title and a message.
struct GRFacebookErrorStep {
    enum class Action { ShowLogin, AskPermission, Alert };

    static inline const QString PublishStreamPermission = QStringLiteral("publish_stream");
    static inline const QString ShareItemPermission = QStringLiteral("share_item");

    static GRFacebookErrorStep forError(const foundation::Error &error);

    Action action = Action::Alert;
    QString permission; // for AskPermission
    QString title;      // for Alert
    QString message;    // for Alert
};
