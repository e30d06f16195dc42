// The drawn lines, fills and the reader's backdrop, probed in the test theme.
#include "appearance/theme/GRThemeManager.h"
#include "appearance/views/GRBackgroundView.h"
#include "appearance/views/GRiPadFeedInfoDivideLineView.h"
#include "appearance/views/GRiPadItemListTableBGShadowView.h"
#include "appearance/views/GRiPadTaglistMenuBottonLineView.h"
#include "platform/ui/views/ImageView.h"
#include "support/QtPrinters.h"
#include "support/TestTheme.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

QString painterAt(const testsupport::TestTheme &theme, ui::View &view, int x, int y)
{
    return theme.keyPainting(view.grab().toImage().pixelColor(x, y));
}

TEST(DrawnLines, TheListEdgeDrawsItsThirdLineOnlyWhenAsked)
{
    testsupport::TestTheme theme;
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
    GRiPadFeedInfoDivideLineView divider(QRectF(0, 0, 100, 4));
    EXPECT_EQ(painterAt(theme, divider, 7, 1), QStringLiteral("feedInfoSeperateUpLineColor"));
    EXPECT_EQ(painterAt(theme, divider, 50, 2), QStringLiteral("feedInfoSeparateDownLineColor"));
    EXPECT_EQ(painterAt(theme, divider, 6, 1), QString());
    EXPECT_EQ(painterAt(theme, divider, 93, 1), QString());
}

TEST(DrawnLines, TheItemListFillFollowsTheTheme)
{
    for (int style : {GRThemeManager::DefaultStyle, GRThemeManager::BlackStyle}) {
        testsupport::TestTheme theme(style);
        GRiPadItemListTableBGShadowView fill(QRectF(0, 0, 20, 20));
        EXPECT_EQ(painterAt(theme, fill, 10, 10), QStringLiteral("itemlist_table_bg_color")) << style;
    }
}

TEST(GRBackgroundView, TheLogoIsCentredInLandscapeAndInTheRightHalfInPortrait)
{
    GRBackgroundView background(QRectF(0, 0, 700, 500));
    background.setLogoImage(ui::Image::fromPixmap(QPixmap(101, 51)));
    background.layoutSubviews();
    EXPECT_EQ(background.logoImageView()->frame(), QRectF(300, 225, 101, 51));

    background.setPortrait(true);
    EXPECT_EQ(background.logoImageView()->frame(), QRectF(475, 225, 101, 51)) << "laid out at once";

    background.setLogoImage(ui::Image::fromPixmap(QPixmap(500, 51)));
    background.layoutSubviews();
    EXPECT_EQ(background.logoImageView()->frame().x(), 275) << "a wide logo is not clamped to the right half";

    background.setLogoHidden(true);
    EXPECT_TRUE(background.logoImageView()->isViewHidden());
}

} // namespace
