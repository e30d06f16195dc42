// The drawn lines, fills and the reader's backdrop, probed in the test theme.
#include "appearance/cells/GRBackgroundTableView.h"
#include "appearance/theme/GRThemeManager.h"
#include "appearance/views/GRBackgroundView.h"
#include "appearance/views/GRiPadFeedInfoDivideLineView.h"
#include "appearance/views/GRiPadItemListTableBGShadowView.h"
#include "appearance/views/GRiPadTaglistMenuBottonLineView.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/views/ImageView.h"
#include "support/QtPrinters.h"
#include "support/TestTheme.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Grabs the view into an image and asks the test theme which key painted the pixel at x, y; an
// empty string is expected where no keyed colour was painted.
QString painterAt(const testsupport::TestTheme &theme, ui::View &view, int x, int y)
{
    return theme.keyPainting(view.grab().toImage().pixelColor(x, y));
}

TEST(DrawnLines, TheListEdgeDrawsItsThirdLineOnlyWhenAsked)
{
    testsupport::TestTheme theme;
    // Rows 1 and 2 hold the light and dark lines; row 3 stays unpainted until the bottom line is
    // turned on, and then reaches the last column, 99.
    GRiPadTaglistMenuBottonLineView edge(QRectF(0, 0, 100, 4));
    EXPECT_EQ(painterAt(theme, edge, 50, 1), QStringLiteral("taglist_menu_line_light_color"));
    EXPECT_EQ(painterAt(theme, edge, 50, 2), QStringLiteral("taglist_menu_line_dark_color"));
    EXPECT_EQ(painterAt(theme, edge, 50, 3), QString());
    edge.setIsDrawBottomLine(true);
    EXPECT_EQ(painterAt(theme, edge, 99, 3), QStringLiteral("taglist_menu_line_light_color"));
}

TEST(DrawnLines, TheDividerKeepsSevenPointsFromEachSide)
{
    testsupport::TestTheme theme;
    // On a 100 point width the lines cover x 7 to 92, leaving columns 0 to 6 and 93 to 99
    // unpainted, seven on each side.
    GRiPadFeedInfoDivideLineView divider(QRectF(0, 0, 100, 4));
    EXPECT_EQ(painterAt(theme, divider, 7, 1), QStringLiteral("feedInfoSeperateUpLineColor"));
    EXPECT_EQ(painterAt(theme, divider, 50, 2), QStringLiteral("feedInfoSeparateDownLineColor"));
    EXPECT_EQ(painterAt(theme, divider, 6, 1), QString());
    EXPECT_EQ(painterAt(theme, divider, 93, 1), QString());
}

TEST(DrawnLines, TheItemListFillFollowsTheTheme)
{
    // Both styles expect the same key, so the fill is read from the theme rather than fixed per
    // style.
    for (int style : {GRThemeManager::DefaultStyle, GRThemeManager::BlackStyle}) {
        testsupport::TestTheme theme(style);
        GRiPadItemListTableBGShadowView fill(QRectF(0, 0, 20, 20));
        EXPECT_EQ(painterAt(theme, fill, 10, 10), QStringLiteral("itemlist_table_bg_color")) << style;
    }
}

TEST(GRBackgroundView, TheLogoIsCentredInLandscapeAndInTheRightHalfInPortrait)
{
    // Landscape centres the 101 by 51 logo in 700 by 500: x = (700 - 101) / 2 = 299.5, rounded up
    // to 300, and y = (500 - 51) / 2 = 224.5, rounded up to 225.
    GRBackgroundView background(QRectF(0, 0, 700, 500));
    background.setLogoImage(ui::Image::fromPixmap(QPixmap(101, 51)));
    background.layoutSubviews();
    EXPECT_EQ(background.logoImageView()->frame(), QRectF(300, 225, 101, 51));

    // Portrait centres the logo in the right half: 350 + (350 - 101) / 2 = 474.5, rounded up to
    // 475.
    background.setPortrait(true);
    EXPECT_EQ(background.logoImageView()->frame(), QRectF(475, 225, 101, 51)) << "laid out at once";

    // A 500 wide logo gives 350 + (350 - 500) / 2 = 275, which is left of the half's start at 350.
    background.setLogoImage(ui::Image::fromPixmap(QPixmap(500, 51)));
    background.layoutSubviews();
    EXPECT_EQ(background.logoImageView()->frame().x(), 275) << "a wide logo is not clamped to the right half";

    background.setLogoHidden(true);
    EXPECT_TRUE(background.logoImageView()->isViewHidden());
}

TEST(GRBackgroundView, TheLogoFadesOutBeforeItHidesAndAShowDuringTheFadeKeepsIt)
{
    ui::ManualAnimationDriver driver;
    GRBackgroundView background(QRectF(0, 0, 700, 500));
    ui::ImageView *logo = background.logoImageView();

    // Halfway through a 0.25 second fade the logo is still visible and only partly transparent.
    background.fadeLogo(true, 0.25);
    driver.advance(0.125);
    EXPECT_FALSE(logo->isViewHidden());
    EXPECT_GT(logo->layer().presentationOpacity(), 0);
    EXPECT_LT(logo->layer().presentationOpacity(), 1);
    driver.settle();
    EXPECT_TRUE(logo->isViewHidden());
    EXPECT_EQ(logo->alpha(), 1) << "ready to be shown again";

    // Back in from nothing, then a fade out cut short by either kind of show.
    background.fadeLogo(false, 0.25);
    EXPECT_FALSE(logo->isViewHidden());
    EXPECT_EQ(logo->layer().presentationOpacity(), 0);
    driver.settle();
    EXPECT_EQ(logo->layer().presentationOpacity(), 1);
    // Each kind of show cuts a fade-out short at 0.1 seconds, and the fade's completion must then
    // leave the logo visible and opaque.
    for (const auto &show : std::initializer_list<std::function<void()>>{
             [&] { background.fadeLogo(false, 0.25); }, [&] { background.setLogoHidden(false); }}) {
        background.fadeLogo(true, 0.25);
        driver.advance(0.1);
        show();
        driver.settle();
        EXPECT_FALSE(logo->isViewHidden());
        EXPECT_EQ(logo->layer().presentationOpacity(), 1);
    }
}

// A picture red but for a green first column, so each copy shows where it starts.
ui::Image markedPicture(int width)
{
    QImage pixels(width, 10, QImage::Format_ARGB32);
    pixels.fill(Qt::red);
    for (int y = 0; y < pixels.height(); ++y)
        pixels.setPixelColor(0, y, Qt::green);
    return ui::Image::fromPixmap(QPixmap::fromImage(pixels));
}

TEST(GRBackgroundTableView, ANarrowPictureIsTiledAndAWideOneCentredOnce)
{
    // A 199 wide picture is tiled from x 0, so copies start at 0, 199 and 398, and column 200 is
    // the second copy's red.
    GRBackgroundTableView table(QRectF(0, 0, 401, 300), markedPicture(199));
    QImage shot = table.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(199, 295), QColor(Qt::green)) << "the second copy starts right after the first";
    EXPECT_EQ(shot.pixelColor(398, 150), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(200, 150), QColor(Qt::red));

    // At 200 wide the picture is drawn once, covering x 101 to 300 and y 145 to 154.
    table.setBgImage(markedPicture(200));
    shot = table.grab().toImage();
    EXPECT_EQ(shot.pixelColor(101, 145), QColor(Qt::green)) << "at ceil(401/2 - 200/2), ceil(300/2 - 10/2)";
    EXPECT_EQ(shot.pixelColor(300, 154), QColor(Qt::red));
    // One pixel past each edge, and the corner, must show neither of the picture's colours.
    for (const QPoint outside : {QPoint(100, 145), QPoint(301, 150), QPoint(150, 144), QPoint(150, 155), QPoint(0, 0)}) {
        const QColor colour = shot.pixelColor(outside);
        EXPECT_TRUE(colour != QColor(Qt::red) && colour != QColor(Qt::green)) << outside.x() << "," << outside.y();
    }
}

} // namespace
