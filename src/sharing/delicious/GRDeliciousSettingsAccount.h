#pragma once

#include "settings/GRSettingsServiceAccount.h"

// The settings' Delicious row: "Change Account" while a classic account or a Yahoo ID is kept,
// else "New Account". Choosing it pushes the Delicious sign-in form on the settings' navigation
// (on a tablet); the kept account and default tag stay until another account signs in, and the
// row's title is refreshed when the form has gone.
class GRDeliciousSettingsAccount : public GRSettingsServiceAccount {
public:
    QString title() const override;
    void choose(ui::ViewController *screen, std::function<void()> titleChanged) override;
};
