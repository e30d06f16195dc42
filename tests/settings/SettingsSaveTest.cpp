// A settings screen's save: every pending change reaches the store, and the screens that observe a
// changed setting hear of it, the theme first; with nothing pending nothing is written or heard.
#include "SettingsTest.h"

#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"
#include "platform/foundation/KeyValueObservation.h"
#include "platform/foundation/KeyValueObserver.h"
#include "platform/foundation/NotificationCenter.h"
#include "settings/GRiPadSettingsMetadataSource.h"

#include <vector>

namespace {

// Records which observed properties were set, in order.
struct PropertyLog : foundation::KeyValueObserver {
    // Observes seven properties of the shared configuration and the theme manager's themeStyle,
    // each with this log as its observer.
    PropertyLog()
    {
        GRConfiguration *configuration = GRConfiguration::sharedInstance();
        for (const char *key : {"themeStyle", "showNewItems", "downloadImages", "downloadFullPost", "feedSortType",
                                "swipeMode", "fontSize"})
            observations.emplace_back(configuration, this, QString::fromLatin1(key));
        observations.emplace_back(&GRThemeManager::sharedInstance(), this, QStringLiteral("themeStyle"));
    }
    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                const foundation::KeyValueChange &, void *) override
    {
        // Notifications from the theme manager are prefixed with "theme ", so the log tells its
        // themeStyle apart from the configuration's.
        heard << (object == &GRThemeManager::sharedInstance() ? "theme " : "") + keyPath;
    }
    QStringList heard;
    std::vector<foundation::KeyValueObservation> observations;
};

class SettingsSaveTest : public SettingsTest {
protected:
    void TearDown() override
    {
        // The theme manager outlives the test: back to the default theme.
        GRConfiguration::sharedInstance()->setThemeStyle(0);
        GRThemeManager::sharedInstance().reloadThemeConfig();
        SettingsTest::TearDown();
    }
};

} // namespace

// Four pending keys map onto observed properties: GRTheme to themeStyle, GRDownloadImages,
// GRSwipeMode and GRFontSize. SomethingElse has no observer. The theme manager is heard first,
// then the configuration's properties in the order themeStyle, downloadImages, swipeMode,
// fontSize, not in the order they were recorded.
TEST_F(SettingsSaveTest, ASaveStoresEveryChangeAndAnnouncesEveryObservedOneThemeFirst)
{
    GRiPadSettingsMetadataSource source(files.filePath("Nowhere.plist"), GRConfiguration::sharedInstance());
    GRSettingsChangesRef pending = source.changedsettings();
    pending->record("GRSwipeMode", qint64(1));
    pending->record("GRDownloadImages", qint64(2));
    pending->record("GRFontSize", 21.6);
    pending->record("GRTheme", qint64(1));
    pending->record("SomethingElse", QString("kept"));

    PropertyLog log;
    source.save();
    EXPECT_EQ(log.heard, QStringList({"theme themeStyle", "themeStyle", "downloadImages", "swipeMode", "fontSize"}));
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    EXPECT_EQ(configuration->swipeMode(), 1);
    EXPECT_EQ(configuration->downloadImages(), 2);
    // The pending 21.6 is stored as the integer 21.
    EXPECT_EQ(configuration->valueForKey("GRFontSize"), QVariant(qint64(21))) << "announced as the integer it is read as";
    EXPECT_EQ(GRThemeManager::sharedInstance().themeStyle(), 1) << "the theme was reloaded";
    // A key that nothing observes is still stored.
    EXPECT_EQ(configuration->valueForKey("SomethingElse"), "kept");
    // A save empties the pending changes.
    EXPECT_TRUE(pending->isEmpty());
}

// Counts GRConfigurationDidChangeNotification posts during a save with nothing pending: none is
// expected, and no property is heard.
TEST_F(SettingsSaveTest, WithNothingPendingNothingIsWrittenOrAnnounced)
{
    GRiPadSettingsMetadataSource source(files.filePath("Nowhere.plist"), GRConfiguration::sharedInstance());
    PropertyLog log;
    int writes = 0;
    const auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        GRConfigurationDidChangeNotification, nullptr, [&](const foundation::Notification &) { ++writes; });
    source.save();
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(log.heard.isEmpty());
}
