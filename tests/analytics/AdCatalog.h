#pragma once

#include "analytics/AdResponseBuilder.h"

namespace analyticstest {

// A complete ad response as a test service would send it: pictures, one banner theme for both
// orientations, the "banner" hook with two ads (the first with a canvas), three canvas strip
// hooks with ads of their own, the strip's handle picture and the service's properties.
struct AdCatalog {
    static constexpr qint64 IconId = 10, PortraitBackgroundId = 20, LandscapeBackgroundId = 21, HandleId = 30,
                            RowIconId = 11;
    static constexpr quint8 BannerBlock = 1, StripBlock = 2, ThemeId = 1;
    static constexpr qint64 CanvasAdId = 101, StoreAdId = 102;
    static inline const QColor IconColor = QColor(220, 30, 30);
    static inline const QColor RowIconColor = QColor(30, 160, 30);
    static inline const QColor PortraitColor = QColor(30, 30, 200);
    static inline const QColor LandscapeColor = QColor(200, 200, 30);
    static inline const QColor HandleColor = QColor(250, 140, 0);
    static inline const QString Banner = QStringLiteral("banner");

    static AdResponseBuilder::Image image(qint64 id, QSize size, QColor color);
    // A banner background: the colour, with a clear square at the left where the icon shows.
    static AdResponseBuilder::Image background(qint64 id, QSize size, QColor color);
    static AdResponseBuilder::Theme theme();
    static AdResponseBuilder::ThemeExtension themeExtension();
    static QList<AdResponseBuilder::Ad> bannerAds();
    // The ads of the strip hooks "Tally_Canvas_Hook_1" … "_<count>", one each; the first has a canvas.
    static QList<AdResponseBuilder::Ad> stripAds(int count);
    // Every chunk above, then the end of the message.
    static AdResponseBuilder response(int stripAds = 3);
};

} // namespace analyticstest
