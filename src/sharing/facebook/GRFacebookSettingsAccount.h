#pragma once

#include "settings/GRSettingsServiceAccount.h"

// The settings' Facebook row: "Change Account" while a session is kept, else "New Account".
// Choosing it opens the Facebook sign-in; the kept session goes only when another one signs in,
// so a cancelled sign-in leaves it as it was. A sign-in that succeeds refreshes the row's title.
class GRFacebookSettingsAccount : public GRSettingsServiceAccount {
public:
    QString title() const override;
    void choose(ui::ViewController *screen, std::function<void()> titleChanged) override;
};
