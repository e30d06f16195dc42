/*
 * Registers the settings screens, the row container and the custom cells under the names that
 * settings files use, once per process.
 */
#include "settings/GRSettingsClasses.h"

#include "settings/theme/GRiPadThemeViewController.h"
#include "settings/GRSettingItemsContainer.h"
#include "settings/accounts/GRAccountItems.h"
#include "settings/accounts/GRAccountTitleCell.h"
#include "settings/form/TestCustomCell.h"
#include "settings/fulltext/GRiPadFullTextSetViewController.h"

void GRSettingsClasses::registerClasses()
{
    // A function-local flag makes every later call return at once, so no name is registered twice.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    GRSettingsScreenRegistry &screens = GRSettingsScreenRegistry::shared();
    screens.registerClass<GRiPadThemeViewController>(QStringLiteral("GRiPadThemeViewController"));
    screens.registerClass<GRiPadFullTextSetViewController>(QStringLiteral("GRiPadFullTextSetViewController"));
    // This registry is the one GRSettingsSchema::addGroup uses to create a group's container from
    // its "Class".
    GRSettingItemsContainerRegistry::shared().registerClass<GRAccountItems>(QStringLiteral("GRAccountItems"));
    SettingsCellRegistry::shared().registerClass<GRAccountTitleCell>(QStringLiteral("GRAccountTitleCell"));
    SettingsCellRegistry::shared().registerClass<TestCustomCell>(QStringLiteral("TestCustomCell"));
}
