// Defaults are registered when a version runs for the first time; the drag hints only on a
// device that never launched the application.
#include "AppDelegateTest.h"

#include "core/GRConfiguration.h"
#include "platform/foundation/Bundle.h"
#include "support/QtPrinters.h"

namespace {

using RegisterDefaultsTest = AppDelegateTest;

TEST_F(RegisterDefaultsTest, ANewVersionResetsTheFontAndOnlyAFirstLaunchAsksForTheDragHints)
{
    const QString bundleVersion =
        foundation::Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleVersion").toString();
    ASSERT_FALSE(bundleVersion.isEmpty());
    configureAccount();
    GRConfiguration *configuration = GRConfiguration::sharedInstance();

    // Each row gives the version stored before the run and whether the device launched before,
    // then the hints and font expected afterwards. Only a stored version equal to the bundle's
    // keeps the font; only a device never launched gets the hints.
    const struct {
        const char *launch;
        QVariant storedVersion;
        bool launchedBefore;
        bool hints;
        int fontSize;
        QString fontFamily;
    } cases[] = {
        {"a fresh install", QVariant(), false, true, 17, "Helvetica"},
        {"the same version again", bundleVersion, true, false, 20, "Georgia"},
        {"a new version", QStringLiteral("0.9"), true, false, 17, "Helvetica"},
    };
    for (const auto &c : cases) {
        // An empty QVariant stands for no version stored at all, as after a fresh install.
        configuration->setValue(c.storedVersion, "GRVersion");
        configuration->setAppLaunched(c.launchedBefore);
        // Hints off and font at 20 Georgia, the opposite of the defaults, so each expectation
        // shows whether registering changed the value. For example, 17 Helvetica after "a new
        // version" means the font was reset.
        configuration->setNeedHintForDragPane(false);
        configuration->setNeedHintForDragEdge(false);
        configuration->setFontSize(20);
        configuration->setFontFamily("Georgia");

        GRiPadAppDelegate::applicationRegisterDefaults();
        // Every case ends with the bundle's version stored.
        EXPECT_EQ(configuration->versionString(), bundleVersion) << c.launch;
        EXPECT_EQ(configuration->needHintForDragPane(), c.hints) << c.launch;
        EXPECT_EQ(configuration->needHintForDragEdge(), c.hints) << c.launch;
        EXPECT_EQ(configuration->fontSize(), c.fontSize) << c.launch;
        EXPECT_EQ(configuration->fontFamily(), c.fontFamily) << c.launch;
    }
}

} // namespace
