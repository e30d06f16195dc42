#pragma once

#include <QString>
#include <QVariantMap>

// What the settings screens ask of the application when an account row is chosen, added or
// deleted; the application delegate answers.
class GRAccountSwitcher {
public:
    virtual ~GRAccountSwitcher() = default;
    // Makes the account of the entry {"AccountEmail", "AccountPassword"} current and runs it; a
    // sign-in reply ("Auth") spares it a second sign-in.
    virtual void changeAccount(const QVariantMap &entry, const QVariantMap &loginInfo) = 0;
    // Drops the account's store and caches (and the current account, when it is that one).
    virtual void removeAccount(const QString &email) = 0;

    // The application's delegate, when it answers these.
    static GRAccountSwitcher *application();
};
