/*
 * Builds a banner theme on the generic record. Every archive key is an orientation prefix plus a
 * fixed suffix. The plain constructor fills every text style, dimension and picture location with
 * empty parts for both orientations. The two ad images are kept in plain members, outside the
 * archived map.
 */
#include "analytics/ads/TallyAdTheme.h"

namespace {

using Orientation = TallyAdTheme::Orientation;
// Both orientations, in the order that keys() and the plain constructor walk them.
constexpr Orientation Orientations[] = {Orientation::Portrait, Orientation::Landscape};

QString prefix(Orientation orientation)
{
    return orientation == Orientation::Portrait ? QStringLiteral("portrait") : QStringLiteral("landscape");
}

} // namespace

TallyAdTheme::TallyAdTheme(Construction) : TallyAdRecord(ClassName, keys())
{
}

TallyAdTheme::TallyAdTheme() : TallyAdTheme(Empty)
{
    for (const Orientation orientation : Orientations) {
        for (const Text text : {Text::AppName, Text::SellMessage, Text::Advertiser})
            setTextStyle(orientation, text, std::make_shared<TallyAdTextStyle>());
        for (const Dimension dimension : {Dimension::Ad, Dimension::AppImage})
            setDimension(orientation, dimension, std::make_shared<TallyAdDimension>());
        setAppImageLocation(orientation, std::make_shared<TallyAdLocation>());
    }
}

QStringList TallyAdTheme::keys()
{
    // Two shared keys, then seven per orientation, 16 in all; decodeFromCoder reads back only keys
    // listed here.
    QStringList keys{QStringLiteral("themeId"), QStringLiteral("sellMessage")};
    for (const Orientation orientation : Orientations) {
        keys.append(imageIdKey(orientation));
        for (const Text text : {Text::AppName, Text::SellMessage, Text::Advertiser})
            keys.append(textStyleKey(orientation, text));
        for (const Dimension dimension : {Dimension::Ad, Dimension::AppImage})
            keys.append(dimensionKey(orientation, dimension));
        keys.append(locationKey(orientation));
    }
    return keys;
}

void TallyAdTheme::setSellMessage(const QString &message)
{
    // A null message clears the field; an empty one is kept.
    setValue(QStringLiteral("sellMessage"), message.isNull() ? QVariant() : message);
}

const QImage &TallyAdTheme::adImage(Orientation orientation) const
{
    return orientation == Orientation::Portrait ? m_portraitAdImage : m_landscapeAdImage;
}

void TallyAdTheme::setAdImage(Orientation orientation, const QImage &image)
{
    (orientation == Orientation::Portrait ? m_portraitAdImage : m_landscapeAdImage) = image;
}

QString TallyAdTheme::textStyleKey(Orientation orientation, Text text)
{
    static const QString names[] = {QStringLiteral("AppName"), QStringLiteral("SellMessage"),
                                    QStringLiteral("Advertiser")};
    // Landscape and Advertiser give landscapeAdvertiserTextStyle. names is indexed by the enum's
    // value, so its order must follow the Text enum.
    return prefix(orientation) + names[int(text)] + QStringLiteral("TextStyle");
}

QString TallyAdTheme::dimensionKey(Orientation orientation, Dimension dimension)
{
    return prefix(orientation) + (dimension == Dimension::Ad ? QStringLiteral("AdDimension")
                                                             : QStringLiteral("AppImageDimension"));
}

QString TallyAdTheme::locationKey(Orientation orientation)
{
    return prefix(orientation) + QStringLiteral("AppImageLocation");
}

QString TallyAdTheme::imageIdKey(Orientation orientation)
{
    // Portrait gives portraitAdImageId; this key holds only the picture's id, not the image
    // itself.
    return prefix(orientation) + QStringLiteral("AdImageId");
}
