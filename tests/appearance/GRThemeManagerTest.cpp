/*
 * Tests the theme manager, which reads one property-list theme file per style from a bundle and
 * answers typed lookups from the loaded map: colours, sizes, fonts, strings, images and enum-like
 * words. The parsers are exercised directly as static functions. The manager tests build a
 * temporary bundle with ThemeFolder, pass a function returning the configured style, and watch the
 * themeStyle key through a key-value observer. Style 0 reads theme_default.plist and style 1
 * theme_black.plist. The tests pin the caching rules: parsed colours and fonts survive
 * setThemeConfig until a memory warning or a style load, while absent and unparsable values are
 * not kept.
 */
#include "appearance/theme/GRThemeManager.h"

#include "platform/foundation/Assert.h"
#include "platform/foundation/KeyValueObservation.h"
#include "platform/foundation/KeyValueObserver.h"
#include "platform/foundation/PropertyList.h"
#include "platform/system/Application.h"
#include "platform/ui/drawing/Font.h"

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

// A bundle folder holding the two theme files given.
class ThemeFolder {
public:
    // Both files are written as XML property lists into a fresh temporary directory, which
    // QTemporaryDir removes along with this object, so each test gets its own bundle.
    ThemeFolder(const QVariantMap &defaultTheme, const QVariantMap &blackTheme)
    {
        write(QStringLiteral("theme_default.plist"), defaultTheme);
        write(QStringLiteral("theme_black.plist"), blackTheme);
    }
    void write(const QString &name, const QVariantMap &theme)
    {
        // ASSERT_TRUE in a void helper returns only from this helper, so a failed write marks the
        // test failed but lets the caller carry on.
        ASSERT_TRUE(foundation::PropertyList::writeFile(theme, m_dir.filePath(name),
                                                        foundation::PropertyList::Format::Xml));
    }
    // The manager under test finds its theme files by name through this bundle.
    foundation::Bundle bundle() const { return foundation::Bundle(m_dir.path()); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// At each themeStyle notification it records the key path, the style the manager reports and its
// value for "k", so tests can check that observers are told after the new file is loaded.
struct StyleObserver : foundation::KeyValueObserver {
    QStringList keys;
    QList<int> stylesSeen;
    // Must be set before the observation starts, because the callback dereferences it.
    GRThemeManager *manager = nullptr;
    QString valueSeen;
    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *, const foundation::KeyValueChange &,
                                void *) override
    {
        keys << keyPath;
        stylesSeen << manager->themeStyle();
        valueSeen = manager->stringForKey(QStringLiteral("k"));
    }
};

// A one-entry theme under the key "k", the key the observer and most tests read.
QVariantMap themeWith(const QString &value)
{
    return {{QStringLiteral("k"), value}};
}

} // namespace

TEST(GRThemeManagerParsers, ColourText)
{
    struct Case {
        const char *text;
        float r, g, b, a;
    } cases[] = {
        {"1,0,0", 1, 0, 0, 1},          // opaque red
        {"0.5", 0.5f, 0, 0, 1},         // missing parts: 0, 0 and alpha 1
        {"0,0,0,0.5,7", 0, 0, 0, 0.5f}, // a fifth part is ignored
        {"255,255,255", 255, 255, 255, 1}, // not scaled from 0..255
        {" 0.2, 0.4 ,0.6", 0.2f, 0.4f, 0.6f, 1}, // blanks around numbers
        {"red,0.5", 0, 0.5f, 0, 1},     // text that is no number counts 0
        {"0.2;0.4", 0, 0, 0, 1},        // only "," separates
    };
    // Every case checks all four components, so a default that leaks into the wrong channel fails
    // too.
    for (const Case &c : cases) {
        const QColor colour = GRThemeManager::colorWithString(QString::fromLatin1(c.text));
        SCOPED_TRACE(c.text);
        // a colour keeps 16 bits per component
        EXPECT_NEAR(colour.redF(), c.r, 1e-4);
        EXPECT_NEAR(colour.greenF(), c.g, 1e-4);
        EXPECT_NEAR(colour.blueF(), c.b, 1e-4);
        EXPECT_NEAR(colour.alphaF(), c.a, 1e-4);
    }
}

TEST(GRThemeManagerParsers, SizeText)
{
    struct Case {
        const char *text;
        QSizeF size;
    } cases[] = {
        {"3,-1", {3, -1}},
        {"0.5,2", {0.5, 2}},
        {"10", {0, 0}},    // one part
        {"1,2,3", {0, 0}}, // three parts
        {"", {0, 0}},
        {"a,4", {0, 4}},
    };
    // A size needs exactly two comma-separated parts; any other count gives 0 by 0, while an
    // unparsable part inside a pair counts as 0, so "a,4" gives 0 by 4.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GRThemeManager::sizeWithString(QString::fromLatin1(c.text)), c.size);
    }
    // A null string, unlike the empty one in the table, is checked separately and also gives 0 by
    // 0.
    EXPECT_EQ(GRThemeManager::sizeWithString(QString()), QSizeF(0, 0));
}

TEST(GRThemeManager, LoadsTheConfiguredStyleAndAnswersTypedLookups)
{
    ThemeFolder folder({{QStringLiteral("c"), QStringLiteral("0,1,0")},
                        {QStringLiteral("s"), QStringLiteral("2,-1")},
                        {QStringLiteral("t"), QStringLiteral("plain text")},
                        {QStringLiteral("empty"), QString()}},
                       {{QStringLiteral("c"), QStringLiteral("0,0,1")}});
    // The constructor asks the function for the style and loads the matching file, so style 1
    // answers the black file's blue.
    GRThemeManager black(folder.bundle(), [] { return 1; });
    EXPECT_EQ(black.themeStyle(), 1);
    EXPECT_EQ(black.colorForKey(QStringLiteral("c")), QColor::fromRgbF(0, 0, 1));

    // A second manager on the same bundle loads on its own, with its own style.
    GRThemeManager light(folder.bundle(), [] { return 0; });
    EXPECT_EQ(light.colorForKey(QStringLiteral("c")), QColor::fromRgbF(0, 1, 0));
    EXPECT_EQ(light.sizeForKey(QStringLiteral("s")), QSizeF(2, -1));
    EXPECT_EQ(light.stringForKey(QStringLiteral("t")), QStringLiteral("plain text"));

    // Missing values
    EXPECT_TRUE(light.stringForKey(QStringLiteral("absent")).isNull());
    // An absent key and an empty string value both give an invalid colour, so callers test isValid
    // rather than compare colours.
    EXPECT_FALSE(light.colorForKey(QStringLiteral("absent")).isValid());
    EXPECT_FALSE(light.colorForKey(QStringLiteral("empty")).isValid());
    // An absent size is 0 by 0, the same as an unparsable one, so the two cannot be told apart.
    EXPECT_EQ(light.sizeForKey(QStringLiteral("absent")), QSizeF(0, 0));
}

TEST(GRThemeManager, MissingOrDamagedThemeFileLeavesEveryLookupAtItsDefault)
{
    // The black file starts empty and is then overwritten with an unterminated dict, so loading
    // style 1 meets a parse failure.
    ThemeFolder folder(themeWith(QStringLiteral("1,1,1")), {});
    QFile damaged(folder.path(QStringLiteral("theme_black.plist")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("<?xml version=\"1.0\"?><plist><dict><key>k</key>"); // truncated
    damaged.close();

    GRThemeManager manager(folder.bundle(), [] { return 1; });
    // A damaged file leaves the whole config empty rather than partly read.
    EXPECT_TRUE(manager.themeConfig().isEmpty());
    EXPECT_FALSE(manager.colorForKey(QStringLiteral("k")).isValid());
    // The enum lookups fall back to their defaults: bar style 0 and cell selection style 1.
    EXPECT_EQ(manager.barStyle(), 0);
    EXPECT_EQ(manager.cellSelectionStyle(), 1);

    // A missing file also gives an empty config, as a damaged one does.
    ASSERT_TRUE(QFile::remove(folder.path(QStringLiteral("theme_default.plist"))));
    manager.setThemeStyle(0);
    EXPECT_TRUE(manager.themeConfig().isEmpty());
}

TEST(GRThemeManager, AbsentColourIsNotCachedButParsedColoursAreUntilTheNextLoad)
{
    ThemeFolder folder(themeWith(QStringLiteral("1,0,0")), {});
    GRThemeManager manager(folder.bundle(), [] { return 0; });

    // An absent key is looked up first, so if misses were cached, the value added later for
    // "later" would stay hidden.
    EXPECT_FALSE(manager.colorForKey(QStringLiteral("later")).isValid());
    QVariantMap config = manager.themeConfig();
    config.insert(QStringLiteral("later"), QStringLiteral("0,0,1"));
    // "k" is changed before it is ever looked up, so its first parse sees the new config.
    config.insert(QStringLiteral("k"), QStringLiteral("0,1,0"));
    manager.setThemeConfig(config);

    EXPECT_EQ(manager.colorForKey(QStringLiteral("later")), QColor::fromRgbF(0, 0, 1));
    EXPECT_EQ(manager.colorForKey(QStringLiteral("k")), QColor::fromRgbF(0, 1, 0)) << "k was never looked up";

    manager.setThemeConfig(themeWith(QStringLiteral("1,1,1")));
    EXPECT_EQ(manager.colorForKey(QStringLiteral("k")), QColor::fromRgbF(0, 1, 0)) << "served from the cache";
    // A simulated memory warning through the shared application clears the colour cache, so the
    // next lookup parses white from the current config.
    sys::Application::sharedApplication().simulateMemoryWarning();
    EXPECT_EQ(manager.colorForKey(QStringLiteral("k")), QColor::fromRgbF(1, 1, 1));
}

TEST(GRThemeManager, SetThemeStyleAlwaysReloadsAndTellsObserversAfterTheLoad)
{
    ThemeFolder folder(themeWith(QStringLiteral("light")), themeWith(QStringLiteral("dark")));
    int configured = 0;
    // configured stays 0 throughout, yet setThemeStyle(1) loads the black file, so the explicit
    // style wins over the configured one.
    GRThemeManager manager(folder.bundle(), [&] { return configured; });
    StyleObserver observer;
    observer.manager = &manager;
    // The observation starts after construction, so the constructor's own load is not heard.
    foundation::KeyValueObservation observation(&manager, &observer, QStringLiteral("themeStyle"));

    manager.setThemeStyle(1);
    // The callback reads the style and "k" from inside the notification, so seeing 1 and "dark"
    // there shows the notification comes after the file is loaded.
    EXPECT_EQ(observer.stylesSeen, QList<int>{1});
    EXPECT_EQ(observer.valueSeen, QStringLiteral("dark")) << "observers must see the new file";

    // Same style again: the file is read again and observers hear of it.
    folder.write(QStringLiteral("theme_black.plist"), themeWith(QStringLiteral("darker")));
    manager.setThemeStyle(1);
    EXPECT_EQ(observer.stylesSeen.size(), 2);
    EXPECT_EQ(manager.stringForKey(QStringLiteral("k")), QStringLiteral("darker"));
}

TEST(GRThemeManager, ReloadThemeConfigActsOnlyWhenTheConfiguredStyleDiffers)
{
    ThemeFolder folder(themeWith(QStringLiteral("1,0,0")), themeWith(QStringLiteral("0,0,1")));
    int configured = 0;
    GRThemeManager manager(folder.bundle(), [&] { return configured; });
    StyleObserver observer;
    observer.manager = &manager;
    foundation::KeyValueObservation observation(&manager, &observer, QStringLiteral("themeStyle"));
    // The first lookup caches red before the default file changes on disk.
    EXPECT_EQ(manager.colorForKey(QStringLiteral("k")), QColor::fromRgbF(1, 0, 0));

    folder.write(QStringLiteral("theme_default.plist"), themeWith(QStringLiteral("0,1,0")));
    // The configured style still matches the loaded one, so reloadThemeConfig neither reads the
    // rewritten file nor notifies.
    manager.reloadThemeConfig();
    EXPECT_TRUE(observer.keys.isEmpty());
    EXPECT_EQ(manager.colorForKey(QStringLiteral("k")), QColor::fromRgbF(1, 0, 0)) << "no reload, cache kept";

    configured = 1;
    // Once the configured style differs, reloadThemeConfig loads the black file and sends one
    // themeStyle notification, and the cached red is dropped so that blue is parsed.
    manager.reloadThemeConfig();
    EXPECT_EQ(observer.keys, QStringList{QStringLiteral("themeStyle")});
    EXPECT_EQ(manager.themeStyle(), 1);
    EXPECT_EQ(manager.colorForKey(QStringLiteral("k")), QColor::fromRgbF(0, 0, 1)) << "colours read before the change";
}

TEST(GRThemeManager, AStoredStyleWithoutThemeFileLoadsTheDefaultTheme)
{
    ThemeFolder folder(themeWith(QStringLiteral("light")), themeWith(QStringLiteral("dark")));
    int configured = 7;
    // Configured style 7 has no theme file, so the constructor falls back to DefaultStyle and
    // reads its file.
    GRThemeManager manager(folder.bundle(), [&] { return configured; });
    EXPECT_EQ(manager.themeStyle(), GRThemeManager::DefaultStyle);
    EXPECT_EQ(manager.stringForKey(QStringLiteral("k")), QStringLiteral("light"));

    StyleObserver observer;
    observer.manager = &manager;
    foundation::KeyValueObservation observation(&manager, &observer, QStringLiteral("themeStyle"));
    manager.setThemeStyle(GRThemeManager::BlackStyle);
    // Style -1 has no file either; it differs from the current black style, so reloadThemeConfig
    // falls back to the default, and observers hear black and then default.
    configured = -1;
    manager.reloadThemeConfig();
    EXPECT_EQ(observer.stylesSeen, (QList<int>{GRThemeManager::BlackStyle, GRThemeManager::DefaultStyle}));
    EXPECT_EQ(manager.stringForKey(QStringLiteral("k")), QStringLiteral("light"));
}

TEST(GRThemeManager, StyleWithoutThemeFileIsAProgrammingError)
{
    // Both files exist but hold nothing, so styles 0 and 1 load; style 2 has no file at all.
    ThemeFolder folder({}, {});
    GRThemeManager manager(folder.bundle(), [] { return 0; });
    // The assertion handler is swapped for one that throws, so the failed assertion can be caught
    // as std::logic_error instead of ending the run.
    foundation::setAssertionHandler([](const char *condition, const char *, int) {
        throw std::logic_error(condition);
    });
    EXPECT_THROW(manager.setThemeStyle(2), std::logic_error);
    // Resetting the handler keeps the throwing one from applying to later tests.
    foundation::setAssertionHandler({});
}

TEST(GRThemeManager, EnumWords)
{
    struct Case {
        const char *key;
        const char *word; // nullptr: absent
        // A member pointer to the accessor under test lets one table cover several lookups that
        // share a signature.
        int (GRThemeManager::*lookup)() const;
        int expected;
    } cases[] = {
        {"bar_style", nullptr, &GRThemeManager::barStyle, 0},
        {"bar_style", "UIBarStyleBlack", &GRThemeManager::barStyle, 1},
        {"bar_style", "UIBarStyleBlackOpaque", &GRThemeManager::barStyle, 1},
        {"bar_style", "UIBarStyleBlackTranslucent", &GRThemeManager::barStyle, 2},
        {"bar_style", "uibarstyleblack", &GRThemeManager::barStyle, 0},
        {"status_bar_style", "UIStatusBarStyleBlackOpaque", &GRThemeManager::statusBarStyle, 2},
        {"status_bar_style", "UIStatusBarStyleBlackTranslucent", &GRThemeManager::statusBarStyle, 1},
        {"status_bar_style", "other", &GRThemeManager::statusBarStyle, 0},
        {"cell_selection_style", nullptr, &GRThemeManager::cellSelectionStyle, 1},
        {"cell_selection_style", "UITableViewCellSelectionStyleNone", &GRThemeManager::cellSelectionStyle, 0},
        {"cell_selection_style", "UITableViewCellSelectionStyleGray", &GRThemeManager::cellSelectionStyle, 2},
        {"items_cell_bubble_position", nullptr, &GRThemeManager::itemsCellBubblePosition, 2},
        {"items_cell_bubble_position", "top", &GRThemeManager::itemsCellBubblePosition, 1},
        {"items_cell_bubble_position", "bottom", &GRThemeManager::itemsCellBubblePosition, 3},
        {"pullDownView_indicatorView_style", nullptr, &GRThemeManager::indicatorViewStyle, 0},
        {"pullDownView_indicatorView_style", "2", &GRThemeManager::indicatorViewStyle, 2},
        {"pullDownView_indicatorView_style", "x", &GRThemeManager::indicatorViewStyle, 0},
    };
    ThemeFolder folder({}, {});
    GRThemeManager manager(folder.bundle(), [] { return 0; });
    // Each case replaces the whole config with only its key, or with an empty map for an absent
    // word, so no earlier case leaks in; words match case-sensitively, so "uibarstyleblack" falls
    // back to 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + (c.word ? c.word : "(absent)"));
        manager.setThemeConfig(c.word ? QVariantMap{{QString::fromLatin1(c.key), QString::fromLatin1(c.word)}}
                                      : QVariantMap());
        EXPECT_EQ((manager.*c.lookup)(), c.expected);
    }
    // Besides digit text, the indicator style is read from an integer value, while unparsable text
    // such as "x" gives 0.
    manager.setThemeConfig({{QStringLiteral("pullDownView_indicatorView_style"), qint64(1)}});
    EXPECT_EQ(manager.indicatorViewStyle(), 1) << "a number object";
}

TEST(GRThemeManager, StringLookupOffTheMainThreadSurvivesReloads)
{
    ThemeFolder folder(themeWith(QStringLiteral("light")), themeWith(QStringLiteral("dark")));
    GRThemeManager manager(folder.bundle(), [] { return 0; });
    // Atomics carry the stop flag and the failure count between the reader thread and the test
    // thread.
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        while (!done) {
            // A non-null value from the content-text accessor would leave value empty and count as
            // bad, so the test also relies on it staying null with these one-key themes.
            const QString value = manager.itemviewContentTextColor().isNull()
                                      ? manager.stringForKey(QStringLiteral("k"))
                                      : QString();
            // Any value other than the two whole strings, such as an empty or torn result, counts
            // as a failure.
            if (value != QStringLiteral("light") && value != QStringLiteral("dark"))
                ++bad;
        }
    });
    // Alternating styles 0 and 1 reloads the map on every call while the reader keeps looking up.
    for (int i = 0; i < 200; ++i)
        manager.setThemeStyle(i % 2);
    done = true;
    reader.join();
    EXPECT_EQ(bad, 0);
}

TEST(GRThemeManagerParsers, FontText)
{
    // Families are compared through ui::Font::familyFor, so the expected family is whatever the
    // platform resolves the name to.
    const auto family = [](const char *name) { return ui::Font::familyFor(QString::fromLatin1(name)); };
    struct Case {
        const char *text; // nullptr: no text at all
        const char *family;
        double size;
    } cases[] = {
        {nullptr, "Helvetica", 16},
        {"Georgia", "Georgia", 16},
        {"Georgia,18,bold", "Georgia", 18},
        {"Helvetica-Bold,14", "Helvetica", 14},
    };
    // Null text gives the default font, Helvetica at 16 pixels; a name alone keeps size 16, and a
    // "-Bold" suffix is split off the family.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        const std::optional<QFont> font = GRThemeManager::fontWithString(c.text ? QString::fromLatin1(c.text) : QString());
        ASSERT_TRUE(font.has_value());
        EXPECT_EQ(font->family(), family(c.family));
        EXPECT_EQ(font->pixelSize(), c.size);
    }
    // The "-Bold" suffix becomes the bold flag.
    EXPECT_TRUE(GRThemeManager::fontWithString(QStringLiteral("Helvetica-Bold,14"))->bold());
    // A face the platform does not know, or an empty but non-null name, gives no font at all,
    // unlike null text, which gives the default.
    EXPECT_FALSE(GRThemeManager::fontWithString(QStringLiteral("NoSuchFace,12")).has_value());
    EXPECT_FALSE(GRThemeManager::fontWithString(QString(QLatin1String(""))).has_value()) << "an empty name";
}

TEST(GRThemeManager, FontsAreCachedButAnUnknownFontIsNot)
{
    ThemeFolder folder({{QStringLiteral("f"), QStringLiteral("NoSuchFace,12")}}, {});
    GRThemeManager manager(folder.bundle(), [] { return 0; });
    // An unknown face gives no font, while an absent key gives the default 16 pixel font.
    EXPECT_FALSE(manager.fontForKey(QStringLiteral("f")).has_value());
    const std::optional<QFont> absent = manager.fontForKey(QStringLiteral("absent"));
    ASSERT_TRUE(absent.has_value());
    EXPECT_EQ(absent->pixelSize(), 16);

    // Both keys now hold valid fonts: "f" is parsed afresh because its failure was not kept, while
    // "absent" keeps the default cached at its first lookup.
    manager.setThemeConfig({{QStringLiteral("f"), QStringLiteral("Georgia,20")},
                            {QStringLiteral("absent"), QStringLiteral("Georgia,30")}});
    EXPECT_EQ(manager.fontForKey(QStringLiteral("f"))->pixelSize(), 20) << "the unknown font was not cached";
    EXPECT_EQ(manager.fontForKey(QStringLiteral("absent"))->pixelSize(), 16) << "the default font was";
}

TEST(GRThemeManager, EveryAccessorGivesItsMissingValueWithAnEmptyTheme)
{
    ThemeFolder folder({}, {});
    GRThemeManager manager(folder.bundle(), [] { return 0; });
// Each checker takes an accessor name and its key from the key-list macros, ignores the key and
// tests the accessor's missing value; #name labels any failure with the accessor.
#define EXPECT_NULL_IMAGE(name, key) EXPECT_TRUE(manager.name().isNull()) << #name;
#define EXPECT_NO_COLOUR(name, key) EXPECT_FALSE(manager.name().isValid()) << #name;
#define EXPECT_DEFAULT_FONT(name, key) EXPECT_EQ(manager.name().pixelSize(), 16) << #name;
#define EXPECT_ZERO_SIZE(name, key) EXPECT_EQ(manager.name(), QSizeF(0, 0)) << #name;
#define EXPECT_NO_STRING(name, key) EXPECT_TRUE(manager.name().isNull()) << #name;
    // The key-list macros expand a checker once per accessor of each kind, so a key added to a
    // list is covered without editing this test.
    GR_THEME_IMAGE_KEYS(EXPECT_NULL_IMAGE)
    GR_THEME_COLOR_KEYS(EXPECT_NO_COLOUR)
    GR_THEME_FONT_KEYS(EXPECT_DEFAULT_FONT)
    GR_THEME_SIZE_KEYS(EXPECT_ZERO_SIZE)
    GR_THEME_STRING_KEYS(EXPECT_NO_STRING)
#undef EXPECT_NULL_IMAGE
#undef EXPECT_NO_COLOUR
#undef EXPECT_DEFAULT_FONT
#undef EXPECT_ZERO_SIZE
#undef EXPECT_NO_STRING
}

TEST(GRThemeManager, ShippedThemesAnswerEveryImageAndTwinAccessorsAgree)
{
    for (int style : {0, 1}) {
        // The main bundle supplies the shipped theme files, so both styles are checked against the
        // real themes.
        GRThemeManager manager(foundation::Bundle::mainBundle(), [style] { return style; });
#define EXPECT_IMAGE(name, key) EXPECT_FALSE(manager.name().isNull()) << #name;
        GR_THEME_IMAGE_KEYS(EXPECT_IMAGE)
#undef EXPECT_IMAGE
        EXPECT_EQ(manager.itemListHeadBgImage().pixmap().cacheKey(),
                  ui::Image::named(manager.itemListHeadBgImageString()).pixmap().cacheKey());
        // The general and the iPhone-suffixed accessors must return the same non-empty name.
        EXPECT_EQ(manager.fullpostSwitchLeftButton(), manager.fullpostSwitchLeftButtoniPhone());
        EXPECT_FALSE(manager.fullpostSwitchLeftButton().isEmpty());
    }
}
