/*
 * Loads a style's property-list theme from the bundle and answers typed lookups of its keys.
 * setThemeStyle() wraps each load in will-change and did-change notifications for "themeStyle" and
 * empties the parsed-value cache; reloadThemeConfig() does the same only when the configured style
 * differs from the loaded one. The dictionary is swapped whole under a mutex, so string reads on
 * other threads see one consistent dictionary. Colours and fonts parsed from it are cached by key
 * until the next style change or memory warning. Style words are mapped to platform numbers, each
 * table with its own default for an unknown word.
 */
#include "appearance/theme/GRThemeManager.h"

#include "core/GRConfiguration.h"

#include "platform/foundation/Assert.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "platform/system/Application.h"
#include "platform/ui/drawing/Font.h"

#include <QMutexLocker>

namespace {

const QString kThemeStyleKey = QStringLiteral("themeStyle");
const QString kDefaultFontName = QStringLiteral("Helvetica");
constexpr double kDefaultFontSize = 16;

// The theme file of each style.
QString plistFileForStyle(int style)
{
    // A style with no entry gives an empty name, which configuredThemeStyle reads as having no
    // theme of its own.
    static const QHash<int, QString> files = {
        {GRThemeManager::DefaultStyle, QStringLiteral("theme_default.plist")},
        {GRThemeManager::BlackStyle, QStringLiteral("theme_black.plist")},
    };
    return files.value(style);
}

// Theme values split at "," only; blanks around the parts are kept for the number reading,
// which skips them.
QStringList partsOf(const QString &text)
{
    // A null text has no parts, whereas an empty string would split into one empty part. A missing
    // font key therefore yields the default name rather than an empty one.
    if (text.isNull())
        return {};
    return text.split(QLatin1Char(','));
}

double numberOf(const QString &part)
{
    return foundation::doubleValue(part);
}

} // namespace

GRThemeManager &GRThemeManager::sharedInstance()
{
    // Built on the first call. The lambda asks the configuration each time the configured style is
    // needed, not just once.
    static GRThemeManager manager(foundation::Bundle::mainBundle(),
                                  [] { return GRConfiguration::sharedInstance()->themeStyle(); });
    return manager;
}

GRThemeManager::GRThemeManager(foundation::Bundle bundle, StyleSource configuredStyle)
    : m_bundle(std::move(bundle)), m_configuredStyle(std::move(configuredStyle))
{
    setThemeStyle(configuredThemeStyle());
    // Memory warnings drop only the parsed cache; the dictionary stays.
    foundation::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(sys::Application::kDidReceiveMemoryWarningNotification), nullptr,
        [this](const foundation::Notification &) { didReceiveMemoryWarning(); });
}

GRThemeManager::~GRThemeManager()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

int GRThemeManager::themeStyle() const
{
    return m_themeStyle;
}

void GRThemeManager::setThemeStyle(int style)
{
    // Observers are told before anything changes. The cache is emptied before the load, so no
    // colour or font from the old file survives, and the did-change notice follows once the new
    // dictionary is in place.
    willChangeValueForKey(kThemeStyleKey);
    m_themeStyle = style;
    clearCaches();
    configWithTheme(style);
    didChangeValueForKey(kThemeStyleKey);
}

int GRThemeManager::configuredThemeStyle() const
{
    // The setting comes from a file: a style without a theme of its own reads as the default.
    const int configured = m_configuredStyle();
    // For example, a configured 5 with no theme file gives DefaultStyle.
    return plistFileForStyle(configured).isEmpty() ? DefaultStyle : configured;
}

void GRThemeManager::reloadThemeConfig()
{
    const int configured = configuredThemeStyle();
    if (configured != m_themeStyle)
        setThemeStyle(configured);
}

void GRThemeManager::configWithTheme(int style)
{
    const QString plistFile = plistFileForStyle(style);
    // The configured path only ever passes styles that have a file; a direct setThemeStyle with
    // any other style reaches this assert.
    QF_ASSERT(!plistFile.isEmpty());
    // A missing or damaged file leaves no theme: every lookup then gives its missing-value result.
    const QVariant read = foundation::PropertyList::readFile(m_bundle.pathForResource(plistFile, {}));
    // Any top-level value other than a dictionary counts as no theme.
    setThemeConfig(read.typeId() == QMetaType::QVariantMap ? read.toMap() : QVariantMap());
}

QVariantMap GRThemeManager::themeConfig() const
{
    QMutexLocker locker(&m_configMutex);
    return m_themeConfig;
}

void GRThemeManager::setThemeConfig(const QVariantMap &config)
{
    QVariantMap old;
    {
        QMutexLocker locker(&m_configMutex);
        // The caches are not cleared here, so a direct call keeps colours and fonts parsed from
        // the previous dictionary until clearCaches runs. Only the swap happens under the lock, so
        // readers wait just for the swap.
        old = std::exchange(m_themeConfig, config);
    }
    // `old` is released here, outside the lock.
}

void GRThemeManager::clearCaches()
{
    m_caches.clear();
}

void GRThemeManager::didReceiveMemoryWarning()
{
    clearCaches();
}

QVariant GRThemeManager::valueForKey(const QString &key) const
{
    // The style is answered from the field, not through the base lookup.
    if (key == kThemeStyleKey)
        return m_themeStyle;
    return Observable::valueForKey(key);
}

QVariant GRThemeManager::configValue(const QString &key) const
{
    QMutexLocker locker(&m_configMutex);
    // A missing key gives an invalid QVariant.
    return m_themeConfig.value(key);
}

QString GRThemeManager::stringForKey(const QString &key) const
{
    const QVariant value = configValue(key);
    // A present value is converted to a string whatever its type.
    if (!value.isValid())
        return {};
    return foundation::stringValue(value);
}

QColor GRThemeManager::colorForKey(const QString &key) const
{
    const auto cached = m_caches.constFind(key);
    // A cache hit returns at once, so each key is parsed only once until clearCaches runs.
    if (cached != m_caches.cend())
        return cached->value<QColor>();
    const QString text = stringForKey(key);
    if (text.isEmpty())
        return {}; // not cached: a value added later is seen at the next call
    const QColor colour = colorWithString(text);
    m_caches.insert(key, colour);
    return colour;
}

std::optional<QFont> GRThemeManager::fontForKey(const QString &key) const
{
    const auto cached = m_caches.constFind(key);
    if (cached != m_caches.cend())
        return cached->value<QFont>();
    const std::optional<QFont> font = fontWithString(stringForKey(key));
    // Only a found font is cached, so an unknown name is looked up again at every call. A missing
    // key still reaches fontWithString and gets the default font.
    if (font)
        m_caches.insert(key, *font);
    return font;
}

ui::Image GRThemeManager::imageForKey(const QString &key) const
{
    // The platform's named-image cache keeps the pictures; the theme keeps none.
    const QString name = stringForKey(key);
    if (name.isEmpty())
        return {};
    return ui::Image::named(name);
}

QSizeF GRThemeManager::sizeForKey(const QString &key) const
{
    return sizeWithString(stringForKey(key));
}

QColor GRThemeManager::colorWithString(const QString &text)
{
    // Parts beyond the fourth are ignored, and missing ones keep these defaults: "1,0.5,0" gives
    // (1, 0.5, 0, 1), and a null text gives opaque black.
    float components[4] = {0, 0, 0, 1};
    const QStringList parts = partsOf(text);
    for (qsizetype i = 0; i < parts.size() && i < 4; ++i)
        components[i] = float(numberOf(parts[i]));
    // Values outside 0 to 1 pass unscaled (an extended colour), as the theme file says.
    return QColor::fromRgbF(components[0], components[1], components[2], components[3]);
}

std::optional<QFont> GRThemeManager::fontWithString(const QString &text)
{
    const QStringList parts = partsOf(text);
    // The name keeps any blanks around it, since only the size reading skips them. An empty first
    // part, as in ",12", gives an empty name, not the default.
    const QString name = parts.isEmpty() ? kDefaultFontName : parts[0];
    // The size passes through float, so it is rounded to float precision.
    const double size = parts.size() < 2 ? kDefaultFontSize : double(float(numberOf(parts[1])));
    return ui::Font::named(name, size);
}

QSizeF GRThemeManager::sizeWithString(const QString &text)
{
    const QStringList parts = partsOf(text);
    // "320,480" gives 320 by 480, while "320" or "1,2,3" gives the zero size; both numbers are
    // rounded to float precision.
    if (parts.size() != 2)
        return {0, 0};
    return {double(float(numberOf(parts[0]))), double(float(numberOf(parts[1])))};
}

QString GRThemeManager::enumWord(const QString &key) const
{
    const QVariant value = configValue(key);
    // Only a string value counts. Any other type gives an empty word, which every table below
    // misses, so that table's default applies.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

int GRThemeManager::barStyle() const
{
    static const QHash<QString, int> styles = {
        {QStringLiteral("UIBarStyleDefault"), 0},
        {QStringLiteral("UIBarStyleBlack"), 1},
        {QStringLiteral("UIBarStyleBlackOpaque"), 1},
        {QStringLiteral("UIBarStyleBlackTranslucent"), 2},
    };
    // An unknown word gives 0; the black and black-opaque words both give 1.
    return styles.value(enumWord(QStringLiteral("bar_style")), 0);
}

int GRThemeManager::statusBarStyle() const
{
    static const QHash<QString, int> styles = {
        {QStringLiteral("UIStatusBarStyleDefault"), 0},
        {QStringLiteral("UIStatusBarStyleBlackTranslucent"), 1},
        {QStringLiteral("UIStatusBarStyleBlackOpaque"), 2},
    };
    return styles.value(enumWord(QStringLiteral("status_bar_style")), 0);
}

int GRThemeManager::cellSelectionStyle() const
{
    static const QHash<QString, int> styles = {
        {QStringLiteral("UITableViewCellSelectionStyleNone"), 0},
        {QStringLiteral("UITableViewCellSelectionStyleBlue"), 1},
        {QStringLiteral("UITableViewCellSelectionStyleGray"), 2},
    };
    // An unknown word gives 1, the blue selection, rather than none.
    return styles.value(enumWord(QStringLiteral("cell_selection_style")), 1);
}

int GRThemeManager::itemsCellBubblePosition() const
{
    static const QHash<QString, int> positions = {
        {QStringLiteral("top"), 1},
        {QStringLiteral("center"), 2},
        {QStringLiteral("bottom"), 3},
    };
    // An unknown word gives 2, the centre.
    return positions.value(enumWord(QStringLiteral("items_cell_bubble_position")), 2);
}

int GRThemeManager::indicatorViewStyle() const
{
    // The only style here read as a number rather than a word.
    return int(foundation::integerValue(configValue(QStringLiteral("pullDownView_indicatorView_style"))));
}
