/*
 * Checks that painting the window background fills the whole window with the theme's landscape
 * backdrop under both the default and the black style. Three sample pixels, two corners and one in
 * the middle, are mapped back to the painting they came from.
 */
#include "mainscreen/split/GRWindowBackground.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/Window.h"
#include "support/TestTheme.h"

#include <gtest/gtest.h>

TEST(GRWindowBackground, TilesTheThemesBackdropOverTheWholeWindowInEitherTheme)
{
    for (int style : {GRThemeManager::DefaultStyle, GRThemeManager::BlackStyle}) {
        testsupport::TestTheme theme(style);
        ui::Window window;
        GRWindowBackground::paint(window);
        const QImage shot = window.grab().toImage();
        for (QPoint p : {QPoint(4, 4), QPoint(1020, 744), QPoint(600, 300)})
            EXPECT_EQ(theme.keyPainting(shot.pixelColor(p)), QStringLiteral("taglist_bg_image_landscape"))
                << style << " " << p.x() << "," << p.y();
    }
}
