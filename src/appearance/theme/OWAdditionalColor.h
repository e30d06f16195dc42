#pragma once

#include <QColor>

// The fixed colours that do not come from the theme.
class OWAdditionalColor {
public:
    // The reader's page view before its first page.
    static QColor defaultWebViewBackgroundColor() { return QColor::fromRgbF(0.365f, 0.388f, 0.404f); }
    // Titles of active rows.
    static QColor blueTitleColor() { return QColor(27, 70, 142); }
    static QColor blackBarTitleColor() { return Qt::white; }
};
