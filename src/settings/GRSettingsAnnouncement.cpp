/*
 * Keeps one ordered table of keys and announcers, and both functions walk it. So announcedKeys
 * lists exactly the keys that announce acts on, in table order, whatever the order of changedKeys.
 */
#include "settings/GRSettingsAnnouncement.h"

#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"

#include <functional>

namespace {

using Announcer = std::function<void(GRConfiguration &)>;

const QList<std::pair<QString, Announcer>> &announcers()
{
    // Built once, on first use. Its order is the announcement order; a key that is not in the
    // table is never announced.
    static const QList<std::pair<QString, Announcer>> list = {
        {QStringLiteral("GRTheme"),
         [](GRConfiguration &c) {
             // The theme configuration is reloaded before themeStyle is written back, so the
             // style's observers read the reloaded theme.
             GRThemeManager::sharedInstance().reloadThemeConfig();
             c.setThemeStyle(c.themeStyle());
         }},
        {QStringLiteral("kGRShowNewItems"), [](GRConfiguration &c) { c.setShowNewItems(c.showNewItems()); }},
        {QStringLiteral("GRDownloadImages"), [](GRConfiguration &c) { c.setDownloadImages(c.downloadImages()); }},
        {QStringLiteral("GRDownloadFullPost"), [](GRConfiguration &c) { c.setDownloadFullPost(c.downloadFullPost()); }},
        {QStringLiteral("GRSortFolderOrFeedType"), [](GRConfiguration &c) { c.setFeedSortType(c.feedSortType()); }},
        {QStringLiteral("GRSwipeMode"), [](GRConfiguration &c) { c.setSwipeMode(c.swipeMode()); }},
        {QStringLiteral("GRFontFamily"), [](GRConfiguration &c) { c.setFontFamily(c.fontFamily()); }},
        {QStringLiteral("GRFontSize"), [](GRConfiguration &c) { c.setFontSize(c.fontSize()); }},
        {QStringLiteral("GRLoadSummary"), [](GRConfiguration &c) { c.setLoadSummary(c.loadSummary()); }},
    };
    return list;
}

} // namespace

QStringList GRSettingsAnnouncement::announcedKeys(const QStringList &changedKeys)
{
    QStringList keys;
    // Each table key is added at most once, so duplicates in changedKeys change nothing. For
    // example, {"GRFontSize", "GRTheme", "GRFontSize"} gives {"GRTheme", "GRFontSize"}.
    for (const auto &[key, announcer] : announcers()) {
        if (changedKeys.contains(key))
            keys << key;
    }
    return keys;
}

void GRSettingsAnnouncement::announce(const QStringList &changedKeys)
{
    GRConfiguration &configuration = *GRConfiguration::sharedInstance();
    for (const auto &[key, announcer] : announcers()) {
        if (changedKeys.contains(key))
            announcer(configuration);
    }
}
