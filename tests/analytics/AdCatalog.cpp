/*
 * Builds the complete ad response that the ad tests serve, as an AdResponseBuilder filled chunk by
 * chunk. The helpers make each part of it: PNG pictures, one theme with its extension, the banner
 * block and the strip blocks. response() then puts them in the order the builder writes them, with
 * the hooks, the image codes and the properties last, and closes the message. Ids and colours come
 * from the AdCatalog constants, so tests can check a looked-up picture by sampling one pixel
 * against the colour it was made with.
 */
#include "analytics/AdCatalog.h"

#include <QBuffer>
#include <QImage>

namespace analyticstest {

using B = AdResponseBuilder;

// Width and height are taken from the same size used for the pixels, so the ad record's sizes
// always match its picture.
B::Image AdCatalog::image(qint64 id, QSize size, QColor color)
{
    return {.id = id, .data = B::picture(size, color), .width = size.width(), .height = size.height()};
}

// Drawn in ARGB32 and saved as PNG so the transparent pixels keep their alpha through the
// response.
B::Image AdCatalog::background(qint64 id, QSize size, QColor color)
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(color);
    // The inner loop stops at the height, not the width, so the clear area is a height-by-height
    // square at the left. For 320×48 that is x 0 to 47, and a pixel at x 100 keeps the background
    // colour.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.height(); ++x)
            picture.setPixelColor(x, y, Qt::transparent);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return {.id = id, .data = bytes, .width = size.width(), .height = size.height()};
}

// The theme carries only the portrait text faces; the landscape faces, sizes and positions come in
// themeExtension(), which is tied to this theme by the same ThemeId.
B::Theme AdCatalog::theme()
{
    return {.id = ThemeId,
            .sellMessage = QStringLiteral("Read everywhere"),
            .portraitImageId = PortraitBackgroundId,
            .landscapeImageId = LandscapeBackgroundId,
            .portraitFaces = {B::TextFace{"Helvetica", 11, 0xFFFFFFFF}, B::TextFace{"Helvetica-Bold", 14, 0xFFFFFF00},
                              B::TextFace{"Helvetica", 9, 0xFFC0C0C0}}};
}

// Each text list has three entries, one per text of the ad. The archive test reads 230 back as the
// landscape sell-message width, which is the first entry of landscapeTextSize.
B::ThemeExtension AdCatalog::themeExtension()
{
    return {.themeId = ThemeId,
            .landscapeFaces = {B::TextFace{"Helvetica", 10, 0xFF00FFFF}, B::TextFace{"Georgia", 13, 0xFFFF00FF},
                               B::TextFace{"Helvetica", 8, 0xFF808080}},
            .portraitAd = QSize(320, 48),
            .portraitAppImage = QSize(40, 40),
            .portraitAppImageAt = QPoint(4, 4),
            .landscapeAd = QSize(480, 32),
            .landscapeAppImage = QSize(28, 28),
            .landscapeAppImageAt = QPoint(2, 2),
            .portraitTextAt = {QPoint(50, 24), QPoint(50, 2), QPoint(200, 30)},
            .portraitTextSize = {QSize(260, 22), QSize(260, 20), QSize(110, 16)},
            .landscapeTextAt = {QPoint(240, 2), QPoint(36, 2), QPoint(36, 18)},
            .landscapeTextSize = {QSize(230, 28), QSize(190, 16), QSize(190, 12)}};
}

// The canvas ad (101, canvas 7) is first and carries the cookie bytes 0a ff, which the offer test
// expects to see as "ac=0aff". The store ad (102) has canvas 0 and no cookie. Both use the same
// icon picture.
QList<B::Ad> AdCatalog::bannerAds()
{
    return {{.adId = CanvasAdId, .projectId = 5001, .text = "Inkwell", .advertiser = "Quill Labs", .canvasId = 7,
             .imageId = IconId, .cookie = QByteArray::fromHex("0aff")},
            {.adId = StoreAdId, .projectId = 5002, .text = "Papyrus", .advertiser = "Reed & Co", .canvasId = 0,
             .imageId = IconId, .cookie = {}}};
}

// For count 3 this gives ad ids 201 to 203 and projects 6001 to 6003. Only row 1 gets a canvas
// (8), and every row uses the row icon.
QList<B::Ad> AdCatalog::stripAds(int count)
{
    QList<B::Ad> ads;
    for (int n = 1; n <= count; ++n)
        ads.append({.adId = 200 + n, .projectId = 6000 + n, .text = QStringLiteral("Row %1").arg(n),
                    .advertiser = "Strip", .canvasId = n == 1 ? 8 : 0, .imageId = RowIconId, .cookie = {}});
    return ads;
}

AdResponseBuilder AdCatalog::response(int stripAds)
{
    B builder;
    // Version 3 is the value the archive test reads back as versionId.
    builder.version(3)
        .images({image(IconId, QSize(40, 40), IconColor), image(RowIconId, QSize(40, 40), RowIconColor),
                 background(PortraitBackgroundId, QSize(320, 48), PortraitColor),
                 background(LandscapeBackgroundId, QSize(480, 32), LandscapeColor),
                 image(HandleId, QSize(320, 29), HandleColor)})
        .themes({theme()})
        .themeExtensions({themeExtension()})
        .adBlock(BannerBlock, bannerAds());
    QList<B::Hook> hooks{{Banner, BannerBlock, ThemeId}};
    // Each strip hook has a block of its own, so each row shows a different ad.
    const QList<B::Ad> rows = AdCatalog::stripAds(stripAds);
    for (int n = 1; n <= rows.size(); ++n) {
        // With StripBlock 2, the rows go into blocks 3, 4 and 5 for n = 1 to 3, so no strip block
        // collides with the banner block 1.
        builder.adBlock(quint8(StripBlock + n), {rows[n - 1]});
        hooks.append({QStringLiteral("Tally_Canvas_Hook_%1").arg(n), quint8(StripBlock + n), ThemeId});
    }
    // Image code 1 maps to the handle picture, which is what a lookup of code 1 returns as
    // HandleColor. endOfMessage comes last, after the empty properties chunk.
    builder.hooks(hooks).imageCodes({{HandleId, 1}}).properties({}).endOfMessage();
    return builder;
}

} // namespace analyticstest
