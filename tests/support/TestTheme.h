#pragma once

// Screen tests: dresses the shared theme manager in the test theme of tests/fixtures/theme, where
// every colour key and every image key paints a colour of its own, and tells which key painted a
// pixel. Header-only, so only the tests that use it link the appearance library.
#include "appearance/theme/GRThemeManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/drawing/Image.h"

#include <QColor>
#include <QDir>
#include <QHash>
#include <QImage>

namespace testsupport {

class TestTheme {
public:
    // Style 0 paints with blue 200, style 1 with blue 100.
    explicit TestTheme(int style = GRThemeManager::DefaultStyle)
        : m_bundle(qEnvironmentVariable("QUILLFEED_FIXTURES") + QStringLiteral("/theme"))
    {
        GRThemeManager &theme = GRThemeManager::sharedInstance();
        m_saved = theme.themeConfig();
        const QString file = style == GRThemeManager::BlackStyle ? QStringLiteral("theme_black.plist")
                                                                 : QStringLiteral("theme_default.plist");
        m_config = foundation::PropertyList::readFile(QDir(m_bundle.bundlePath()).filePath(file)).toMap();
        ui::Image::setBundle(&m_bundle);
        theme.setThemeConfig(m_config);
        theme.clearCaches();
    }
    ~TestTheme()
    {
        ui::Image::setBundle(nullptr);
        GRThemeManager &theme = GRThemeManager::sharedInstance();
        theme.setThemeConfig(m_saved);
        theme.clearCaches();
    }
    TestTheme(const TestTheme &) = delete;
    TestTheme &operator=(const TestTheme &) = delete;

    // Takes a key out of the theme, as a theme file that lacks it.
    void remove(const QString &key)
    {
        m_config.remove(key);
        GRThemeManager::sharedInstance().setThemeConfig(m_config);
        GRThemeManager::sharedInstance().clearCaches();
    }

    // The colour or image key that paints `colour` (alpha ignored); empty when none does.
    QString keyPainting(const QColor &colour) const
    {
        if (m_painters.isEmpty())
            collectPainters();
        return m_painters.value(colour.rgb());
    }

private:
    void collectPainters() const
    {
        for (auto it = m_config.cbegin(); it != m_config.cend(); ++it) {
            const QString value = it.value().toString();
            if (value.endsWith(QStringLiteral(".png"))) {
                const ui::Image image = ui::Image::named(value);
                if (!image.isNull()) {
                    const QImage pixels = image.pixmap().toImage();
                    m_painters.insert(pixels.pixel(pixels.width() / 2, pixels.height() / 2) | 0xff000000u, it.key());
                }
            } else if (value.count(QLatin1Char(',')) == 2 && !value.contains(QLatin1Char(':'))) {
                m_painters.insert(GRThemeManager::colorWithString(value).rgb(), it.key());
            }
        }
    }

    foundation::Bundle m_bundle;
    QVariantMap m_saved;
    QVariantMap m_config;
    mutable QHash<QRgb, QString> m_painters;
};

} // namespace testsupport
