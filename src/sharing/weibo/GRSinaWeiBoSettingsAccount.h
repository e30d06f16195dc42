#pragma once

#include "settings/GRSettingsServiceAccount.h"

// The settings' Sina Weibo row: "Clear Account" while an access token is kept, which forgets it
// and says so; "No Account" otherwise, which does nothing (the composer signs in).
class GRSinaWeiBoSettingsAccount : public GRSettingsServiceAccount {
public:
    QString title() const override;
    void choose(ui::ViewController *screen, std::function<void()> titleChanged) override;
};
