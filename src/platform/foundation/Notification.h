#pragma once

#include <QString>
#include <QVariantMap>

class QObject;

namespace foundation {

// A named broadcast with the object that sent it (may be null) and its user info.
struct Notification {
    QString name;
    QObject *object = nullptr;
    QVariantMap userInfo;
};

} // namespace foundation
