#pragma once

#include "platform/foundation/ClassRegistry.h"
#include "platform/ui/controllers/ViewController.h"

// The classes that settings files name: the screens their rows open ("GRiPadThemeViewController",
// "GRiPadFullTextSetViewController"), the row providers of "Class" groups ("GRAccountItems") and
// the custom cells ("GRAccountTitleCell"). A service that offers a settings screen of its own
// registers it here under its name; until then rows that name it open nothing.
using GRSettingsScreenRegistry = foundation::ClassRegistry<ui::ViewController>;

class GRSettingsClasses {
public:
    // Registers the settings screens' own classes; later calls change nothing.
    static void registerClasses();
};
