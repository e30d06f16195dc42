/*
 * Checks `GRSplitLayout::frames`, which turns window size, orientation, reader-forward and
 * full-screen flags into the frames of the five panes. The expected frames are checked for each
 * combination in a table, in landscape 1024×748 and portrait 768×1004.
 */
#include "mainscreen/split/GRSplitLayout.h"

#include <gtest/gtest.h>

namespace {

// One row gives the input state and the expected frame of each pane, so every pane is checked for
// every state.
struct LayoutCase
{
    const char *name;
    QSizeF size;
    bool portrait;
    bool readerForward;
    bool fullScreen;
    QRectF toolbar, tagList, itemList, reader, browser;
};

} // namespace

TEST(GRSplitLayout, FramesForEveryOrientationAndPaneState)
{
    const QSizeF land(1024, 748), port(768, 1004);
    // The toolbar is always 44 wide, the subscriptions 320 from x 44, and the open list 404 from x
    // 364. The landscape reader fills the rest (1024 - 364 = 660), while the portrait reader
    // starts at 44 (768 - 44 = 724). Collapsed in portrait, the list starts at -320 and shows 84 -
    // 44 = 40 points of edge. Full screen moves the side panes left of x 0.
    const LayoutCase cases[] = {
        {"landscape, list open", land, false, false, false, {0, 0, 44, 748}, {44, 0, 320, 748}, {364, 0, 404, 748},
         {364, 0, 660, 748}, {364, 0, 660, 748}},
        {"landscape, reader forward: the list covers the subscriptions", land, false, true, false, {0, 0, 44, 748},
         {44, 0, 320, 748}, {0, 0, 404, 748}, {364, 0, 660, 748}, {364, 0, 660, 748}},
        {"portrait, list open: the reader lies under both lists", port, true, false, false, {0, 0, 44, 1004},
         {44, 0, 320, 1004}, {364, 0, 404, 1004}, {44, 0, 724, 1004}, {44, 0, 724, 1004}},
        {"portrait, reader forward: only the list's edge shows", port, true, true, false, {0, 0, 44, 1004},
         {-276, 0, 320, 1004}, {-320, 0, 404, 1004}, {44, 0, 724, 1004}, {44, 0, 724, 1004}},
        {"landscape, full-screen browser", land, false, true, true, {-448, 0, 44, 748}, {-320, 0, 320, 748},
         {-404, 0, 404, 748}, {364, 0, 660, 748}, {0, 0, 1024, 748}},
        {"portrait, full-screen browser", port, true, false, true, {-448, 0, 44, 1004}, {-320, 0, 320, 1004},
         {-404, 0, 404, 1004}, {44, 0, 724, 1004}, {0, 0, 768, 1004}},
    };
    for (const LayoutCase &c : cases) {
        const auto f = GRSplitLayout::frames(c.size, c.portrait, c.readerForward, c.fullScreen);
        EXPECT_EQ(f.toolbar, c.toolbar) << c.name;
        EXPECT_EQ(f.tagList, c.tagList) << c.name;
        EXPECT_EQ(f.itemList, c.itemList) << c.name;
        EXPECT_EQ(f.reader, c.reader) << c.name;
        EXPECT_EQ(f.browser, c.browser) << c.name;
    }
}
