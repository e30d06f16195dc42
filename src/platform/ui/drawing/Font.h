#pragma once

#include <QFont>
#include <QString>
#include <optional>

namespace ui {

// Fonts by the names the system uses ("Helvetica-Bold", "HelveticaNeue", "Georgia-Italic", …),
// mapped to installed families; sizes are in points (one point is one pixel of the window).
class Font
{
public:
    static QFont systemFont(qreal size);
    static QFont boldSystemFont(qreal size);
    // Empty for a name we do not know.
    static std::optional<QFont> named(const QString &name, qreal size);
    // The installed family standing in for a family name, empty when unknown.
    static QString familyFor(const QString &family);
};

} // namespace ui
