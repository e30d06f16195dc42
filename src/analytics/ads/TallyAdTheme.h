#pragma once

#include "analytics/ads/TallyAdTextStyle.h"

#include <QImage>

// The banner layout of an ad slot for both orientations: a sell message, picture ids, three
// text styles per orientation, and the sizes and places of the ad and its picture. The two
// pictures themselves are not archived.
class TallyAdTheme : public TallyAdRecord {
public:
    static inline const QString ClassName = QStringLiteral("TallyAdTheme");

    enum class Orientation { Portrait, Landscape };
    enum class Text { AppName, SellMessage, Advertiser };
    enum class Dimension { Ad, AppImage };

    // With all six text styles, four dimensions and two locations, each empty.
    TallyAdTheme();
    explicit TallyAdTheme(Construction);

    QVariant themeId() const { return value(QStringLiteral("themeId")); }
    void setThemeId(const QVariant &id) { setValue(QStringLiteral("themeId"), id); }
    QString sellMessage() const { return text(QStringLiteral("sellMessage")); }
    void setSellMessage(const QString &message);
    QVariant adImageId(Orientation orientation) const { return value(imageIdKey(orientation)); }
    void setAdImageId(Orientation orientation, const QVariant &id) { setValue(imageIdKey(orientation), id); }

    std::shared_ptr<TallyAdTextStyle> textStyle(Orientation orientation, Text text) const
    {
        return part<TallyAdTextStyle>(textStyleKey(orientation, text));
    }
    void setTextStyle(Orientation orientation, Text text, std::shared_ptr<TallyAdTextStyle> style)
    {
        setPart(textStyleKey(orientation, text), std::move(style));
    }
    std::shared_ptr<TallyAdDimension> dimension(Orientation orientation, Dimension dimension) const
    {
        return part<TallyAdDimension>(dimensionKey(orientation, dimension));
    }
    void setDimension(Orientation orientation, Dimension dimension, std::shared_ptr<TallyAdDimension> value)
    {
        setPart(dimensionKey(orientation, dimension), std::move(value));
    }
    std::shared_ptr<TallyAdLocation> appImageLocation(Orientation orientation) const
    {
        return part<TallyAdLocation>(locationKey(orientation));
    }
    void setAppImageLocation(Orientation orientation, std::shared_ptr<TallyAdLocation> location)
    {
        setPart(locationKey(orientation), std::move(location));
    }

    const QImage &adImage(Orientation orientation) const;
    void setAdImage(Orientation orientation, const QImage &image);

    // "portraitAppNameTextStyle" and the like.
    static QString textStyleKey(Orientation orientation, Text text);
    static QString dimensionKey(Orientation orientation, Dimension dimension);
    static QString locationKey(Orientation orientation);
    static QString imageIdKey(Orientation orientation);

    static foundation::CodingPtr createFromCoder(foundation::KeyedUnarchiver &coder)
    {
        return decoded<TallyAdTheme>(coder);
    }

private:
    static QStringList keys();

    QImage m_portraitAdImage;
    QImage m_landscapeAdImage;
};
