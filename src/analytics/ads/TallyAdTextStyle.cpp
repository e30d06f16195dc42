/*
 * Builds a text style on the generic record with five archive keys. The plain constructor also
 * fills the location and dimension parts, and the colour is kept as a text name.
 */
#include "analytics/ads/TallyAdTextStyle.h"

namespace {
const QString FontColorKey = QStringLiteral("fontColor");
}

TallyAdTextStyle::TallyAdTextStyle(Construction)
    : TallyAdRecord(ClassName, {FontColorKey, QStringLiteral("fontSize"), QStringLiteral("font"),
                                QStringLiteral("location"), QStringLiteral("dimension")})
{
}

TallyAdTextStyle::TallyAdTextStyle() : TallyAdTextStyle(Empty)
{
    setLocation(std::make_shared<TallyAdLocation>());
    setDimension(std::make_shared<TallyAdDimension>());
}

QColor TallyAdTextStyle::fontColor() const
{
    const QString name = text(FontColorKey);
    // An unset colour gives an invalid QColor rather than parsing an empty name.
    return name.isEmpty() ? QColor() : QColor::fromString(name);
}

void TallyAdTextStyle::setFontColor(const QColor &color)
{
    setValue(FontColorKey, color.isValid() ? QVariant(color.name(QColor::HexArgb)) : QVariant());
}
