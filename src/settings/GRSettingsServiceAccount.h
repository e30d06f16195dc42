#pragma once

#include "platform/foundation/ClassRegistry.h"

#include <QString>
#include <functional>

namespace ui {
class ViewController;
}

// A sharing service's account as an action row of the settings shows and changes it. Each service
// registers its kind under the "UseFor" of its row, so the settings know none of them by name; a
// row whose service registered nothing keeps its own title and does nothing.
class GRSettingsServiceAccount {
public:
    virtual ~GRSettingsServiceAccount() = default;

    // The row's title, as a strings-table key.
    virtual QString title() const = 0;
    // The user chose the row on the settings screen. `titleChanged` runs when the title changes
    // after the row has refreshed it (a sign-in that ends later); it may outlive the row.
    virtual void choose(ui::ViewController *screen, std::function<void()> titleChanged) = 0;
};

using GRSettingsServiceAccounts = foundation::ClassRegistry<GRSettingsServiceAccount>;
