#pragma once

#include "appearance/theme/GRThemeKeys.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Observable.h"
#include "platform/ui/drawing/Image.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMutex>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// The one source of every colour, font, image, size and style string of the screens. A theme is
// a property-list file of the bundle, one per style; screens call the named accessor of a key and
// observe "themeStyle" to follow a change of theme.
//
// Main thread only, except stringForKey() (and the string accessors), which any thread may call:
// a reload swaps the whole dictionary, so a reader on another thread keeps the one it started with.
class GRThemeManager : public foundation::Observable {
public:
    enum Style { DefaultStyle = 0, BlackStyle = 1 };

    // Answers the style the configuration asks for.
    using StyleSource = std::function<int()>;

    // The process-wide manager over the main bundle and the configured style.
    static GRThemeManager &sharedInstance();

    // Loads the file of `configuredStyle()` from `bundle` at once.
    GRThemeManager(foundation::Bundle bundle, StyleSource configuredStyle);
    ~GRThemeManager() override;

    int themeStyle() const;
    // Loads the style's file and empties the cache, also when the style is unchanged; observers
    // of "themeStyle" hear of it once the new file is in place.
    void setThemeStyle(int style);
    // Loads the configured style only when it differs from the loaded one. A configured style
    // without a theme file counts as the default style, here and at creation.
    void reloadThemeConfig();

    // The loaded file: theme key to value; empty when the file is missing or unreadable.
    QVariantMap themeConfig() const;
    void setThemeConfig(const QVariantMap &config);

    void clearCaches();
    void didReceiveMemoryWarning();

    QVariant valueForKey(const QString &key) const override;

    // Typed lookups. A missing value gives a null string, an invalid colour, "Helvetica" 16,
    // a null image, the zero size.
    QString stringForKey(const QString &key) const;
    QColor colorForKey(const QString &key) const;
    std::optional<QFont> fontForKey(const QString &key) const;
    ui::Image imageForKey(const QString &key) const;
    QSizeF sizeForKey(const QString &key) const;

    // "r,g,b,a" on the 0 to 1 scale; missing parts are 0, 0, 0 and alpha 1; nothing is clamped.
    static QColor colorWithString(const QString &text);
    // "name,size": 16 points without a size, "Helvetica" without a name; no font for an unknown name.
    static std::optional<QFont> fontWithString(const QString &text);
    // "width,height"; any other number of parts is the zero size.
    static QSizeF sizeWithString(const QString &text);

    // Platform constants: bar style 0 default, 1 black, 2 black translucent; status bar style
    // 0 default, 1 black translucent, 2 black opaque; cell selection 0 none, 1 blue, 2 grey;
    // bubble position 1 top, 2 centre, 3 bottom; activity indicator style as a number.
    int barStyle() const;
    int statusBarStyle() const;
    int cellSelectionStyle() const;
    int itemsCellBubblePosition() const;
    int indicatorViewStyle() const;

#define GR_THEME_IMAGE_ACCESSOR(name, key) \
    ui::Image name() const { return imageForKey(QStringLiteral(key)); }
#define GR_THEME_COLOR_ACCESSOR(name, key) \
    QColor name() const { return colorForKey(QStringLiteral(key)); }
// An unknown font name gives the platform's default font, as a label shows it.
#define GR_THEME_FONT_ACCESSOR(name, key) \
    QFont name() const { return fontForKey(QStringLiteral(key)).value_or(QFont()); }
#define GR_THEME_SIZE_ACCESSOR(name, key) \
    QSizeF name() const { return sizeForKey(QStringLiteral(key)); }
#define GR_THEME_STRING_ACCESSOR(name, key) \
    QString name() const { return stringForKey(QStringLiteral(key)); }

    GR_THEME_IMAGE_KEYS(GR_THEME_IMAGE_ACCESSOR)
    GR_THEME_COLOR_KEYS(GR_THEME_COLOR_ACCESSOR)
    GR_THEME_FONT_KEYS(GR_THEME_FONT_ACCESSOR)
    GR_THEME_SIZE_KEYS(GR_THEME_SIZE_ACCESSOR)
    GR_THEME_STRING_KEYS(GR_THEME_STRING_ACCESSOR)

#undef GR_THEME_IMAGE_ACCESSOR
#undef GR_THEME_COLOR_ACCESSOR
#undef GR_THEME_FONT_ACCESSOR
#undef GR_THEME_SIZE_ACCESSOR
#undef GR_THEME_STRING_ACCESSOR

private:
    int configuredThemeStyle() const;
    void configWithTheme(int style);
    QVariant configValue(const QString &key) const;
    QString enumWord(const QString &key) const;

    foundation::Bundle m_bundle;
    StyleSource m_configuredStyle;
    int m_themeStyle = DefaultStyle;

    mutable QMutex m_configMutex; // guards m_themeConfig (the swap, not the values)
    QVariantMap m_themeConfig;

    // Parsed colours and fonts by key; main thread only.
    mutable QHash<QString, QVariant> m_caches;
};
