/*
 * Declares a text style whose fields live in the record's map. The font size is stored as given,
 * the font as a text, location and dimension as archivable parts, and the colour through its own
 * getter and setter. createFromCoder rebuilds one from an archive, starting empty.
 */
#pragma once

#include "analytics/ads/TallyAdDimension.h"
#include "analytics/ads/TallyAdLocation.h"

#include <QColor>

// How one text of a banner is drawn. The colour is archived as its "#AARRGGBB" name.
class TallyAdTextStyle : public TallyAdRecord {
public:
    static inline const QString ClassName = QStringLiteral("TallyAdTextStyle");

    // With an empty location and an empty dimension.
    TallyAdTextStyle();
    explicit TallyAdTextStyle(Construction);

    QColor fontColor() const;
    void setFontColor(const QColor &color);
    QVariant fontSize() const { return value(QStringLiteral("fontSize")); }
    void setFontSize(const QVariant &size) { setValue(QStringLiteral("fontSize"), size); }
    QString font() const { return text(QStringLiteral("font")); }
    // A null font clears the field, while an empty but non-null font is stored.
    void setFont(const QString &font) { setValue(QStringLiteral("font"), font.isNull() ? QVariant() : font); }
    std::shared_ptr<TallyAdLocation> location() const { return part<TallyAdLocation>(QStringLiteral("location")); }
    void setLocation(std::shared_ptr<TallyAdLocation> location) { setPart(QStringLiteral("location"), std::move(location)); }
    std::shared_ptr<TallyAdDimension> dimension() const { return part<TallyAdDimension>(QStringLiteral("dimension")); }
    void setDimension(std::shared_ptr<TallyAdDimension> dimension)
    {
        setPart(QStringLiteral("dimension"), std::move(dimension));
    }

    static foundation::CodingPtr createFromCoder(foundation::KeyedUnarchiver &coder)
    {
        // The style starts empty, so only archived fields are set; parts the archive lacks stay
        // null.
        return decoded<TallyAdTextStyle>(coder);
    }
};
