// The item list's small views: the status row, the mark-these row, the day header, the pull-down
// header and the reader's pull-down indicator, drawn in the test theme where the look matters.
#include "appearance/theme/GRThemeManager.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/drawing/Font.h"
#include "reading/list/GRiPadItemListHeaderSection.h"
#include "reading/list/GRiPadItemPullDownView.h"
#include "reading/list/GRiPadLoadMoreTableViewCell.h"
#include "reading/list/GRiPadMarkTheseAsReadCell.h"
#include "reading/list/GRiPadPullDownView.h"
#include "support/QtPrinters.h"
#include "support/TestTheme.h"

#include <QFontMetricsF>
#include <QImage>
#include <QtMath>
#include <gtest/gtest.h>

namespace {

// Every frame and window in these tests uses this size, and the expected positions come from it:
// for example, the status title's width is 404 - 80 = 324, and its vertical centre is 132 / 2 =
// 66.
constexpr qreal kWidth = 404;
constexpr qreal kHeight = 132;

// A view alone in a window, probed pixel by pixel.
template <typename View>
struct Shown {
    // The arguments go straight to View's constructor. The view is made with new and parented to
    // the window, so the window deletes it. The window is sized and shown before any grab.
    template <typename... Args>
    explicit Shown(Args &&...args) : view(new View(std::forward<Args>(args)...))
    {
        view->setParent(&window);
        window.resize(int(kWidth), int(kHeight));
        window.show();
    }
    // A pending layout is run first, so the grab shows the latest state. The pixel's colour is
    // then mapped back to the theme key that painted it.
    QString painterAt(const testsupport::TestTheme &theme, QPointF point)
    {
        view->layoutIfNeeded();
        return theme.keyPainting(window.grab().toImage().pixelColor(point.toPoint()));
    }
    QWidget window;
    View *view;
};

} // namespace

TEST(GRItemListViews, TheStatusRowCentresItsLinesAndPlacesItsSpinnerByItsTitle)
{
    testsupport::TestTheme theme;
    Shown<GRiPadLoadMoreTableViewCell> row;
    row.view->setFrame(QRectF(0, 0, kWidth, kHeight));

    row.view->setStyle(GRiPadLoadMoreTableViewCell::LoadMore, "Load More Items", "more than 20 items", false);
    const QRectF title = row.view->titleRect();
    const QRectF detail = row.view->detailRect();
    EXPECT_EQ(title.x(), 40);
    EXPECT_EQ(title.width(), kWidth - 80);
    // The title and detail are centred as a pair: the title's top plus half of their combined
    // height must land on 66.
    EXPECT_DOUBLE_EQ(title.top() + (title.height() + detail.height()) / 2, kHeight / 2) << "both lines centred";
    EXPECT_EQ(detail.top(), title.bottom());
    EXPECT_FALSE(row.view->indicatorView()->isAnimating());
    // The background is probed at row 60. The row's top line and its very last line expect the top
    // separator colour, and the line above the last expects the bottom colour.
    EXPECT_EQ(row.painterAt(theme, {5, 60}), "itemlist_table_bg_color");
    EXPECT_EQ(row.painterAt(theme, {5, 0}), "itemlist_cell_separoter_top_color");
    EXPECT_EQ(row.painterAt(theme, {5, kHeight - 2}), "itemlist_cell_separoter_bottom_color");
    EXPECT_EQ(row.painterAt(theme, {5, kHeight - 1}), "itemlist_cell_separoter_top_color");

    // A Status row with animation on starts the spinner. With no detail text, the spinner's centre
    // is at x 202 - 120 = 82.
    row.view->setStyle(GRiPadLoadMoreTableViewCell::Status, "Loading items", QString(), true);
    row.view->layoutIfNeeded();
    EXPECT_TRUE(row.view->indicatorView()->isAnimating());
    EXPECT_EQ(row.view->indicatorView()->frame().center(), QPointF(kWidth / 2 - 120, kHeight / 2));
    EXPECT_DOUBLE_EQ(row.view->titleRect().center().y(), kHeight / 2) << "alone, the title is centred";
    // Once a detail line is present, the spinner's centre moves to x 30.
    row.view->setStyle(GRiPadLoadMoreTableViewCell::Status, "Loading More Items", "more than 20 items", true);
    row.view->layoutIfNeeded();
    EXPECT_EQ(row.view->indicatorView()->frame().center(), QPointF(30, kHeight / 2));

    // A long empty-list text wraps over centred lines within the row.
    const QString longText = QString("You have read all of the items shared by someone with a long name ").repeated(2);
    // The text repeats twice so that it wraps. Its height must be at least two lines of the bold
    // 17-point font and at most 132, and it stays centred on 66. No detail text means an empty
    // detail rect.
    row.view->setStyle(GRiPadLoadMoreTableViewCell::EmptyList, longText, QString(), false);
    const QRectF wrapped = row.view->titleRect();
    EXPECT_GE(wrapped.height(), 2 * QFontMetricsF(ui::Font::boldSystemFont(17)).height());
    EXPECT_LE(wrapped.height(), kHeight);
    EXPECT_DOUBLE_EQ(wrapped.center().y(), kHeight / 2);
    EXPECT_TRUE(row.view->detailRect().isEmpty());
}

TEST(GRItemListViews, TheMarkTheseRowLooksTheSameInEveryState)
{
    testsupport::TestTheme theme;
    Shown<GRiPadMarkTheseAsReadCell> row;
    row.view->setFrame(QRectF(0, 0, kWidth, kHeight));
    // The first grab is compared pixel for pixel with a grab taken after the row is both
    // highlighted and selected.
    const QImage normal = row.window.grab().toImage();
    row.view->setHighlighted(true);
    row.view->setSelected(true);
    EXPECT_EQ(row.window.grab().toImage(), normal);
    EXPECT_EQ(row.painterAt(theme, {5, 60}), "itemlist_table_bg_color");
}

TEST(GRItemListViews, TheDayHeaderDrawsItsBandInTheTopStyleWhileOnTop)
{
    for (int style : {GRThemeManager::DefaultStyle, GRThemeManager::BlackStyle}) {
        // Any failure carries the style number, since both styles run the same checks.
        SCOPED_TRACE(style);
        testsupport::TestTheme theme(style);
        // The header is 33 high inside a 132-high window, so rows 0 and 32 are the band's top and
        // bottom lines.
        Shown<GRiPadItemListHeaderSection> header(QRectF(0, 0, kWidth, 33));
        EXPECT_NE(header.painterAt(theme, {200, 15}), "itemlist_time_bg_color") << "nothing without a date";
        header.view->setDateString("Tuesday, December 1, 2026");
        // x 390 lies to the right of the date text, where only the band colour shows.
        EXPECT_EQ(header.painterAt(theme, {390, 15}), "itemlist_time_bg_color");
        EXPECT_EQ(header.painterAt(theme, {390, 0}), "itemlist_time_seperate_up_line_color");
        EXPECT_EQ(header.painterAt(theme, {390, 32}), "itemlist_time_seperate_down_line_color");

        // The date's text: its colour by whether the header is on top.
        const auto textColours = [&] {
            QSet<QString> keys;
            const QImage image = header.window.grab().toImage();
            for (int x = 60; x < 250; ++x)
                for (int y = 2; y < 31; ++y)
                    keys.insert(theme.keyPainting(image.pixelColor(x, y)));
            return keys;
        };
        EXPECT_TRUE(textColours().contains("itemlist_sectionview_date_text_color"));
        // After setIsTop, the top colour must appear and the plain date colour must be gone
        // entirely.
        header.view->setIsTop(true);
        EXPECT_TRUE(textColours().contains("itemlist_sectionview_top_date_text_color"));
        EXPECT_FALSE(textColours().contains("itemlist_sectionview_date_text_color"));
    }
}

TEST(GRItemListViews, ThePullDownHeaderGoesThroughItsStates)
{
    // After each animated change, settle is called before rotation or alpha is read.
    ui::ManualAnimationDriver driver;
    // The header is 65 high, with its frame above the content at y -65.
    GRiPadPullDownView header(QRectF(0, -65, kWidth, 65));
    const auto title = [&] { return header.titleLabel()->text(); };
    const auto arrow = [&] { return header.arrowLayer(); };
    EXPECT_EQ(title(), "Pull down to refresh...");
    EXPECT_EQ(header.detailLabel()->text(), QString());
    EXPECT_EQ(arrow()->frame().topLeft(), QPointF(65, 5));
    // The title starts 27 points right of the arrow's right edge, measured from the arrow's x of
    // 65.
    EXPECT_EQ(header.titleLabel()->frame().x(), 65 + arrow()->frame().width() + 27);

    // With both flags true, the arrow ends half a turn round (-π) and fully faded.
    header.setReadyToRefresh(true, true);
    driver.settle();
    EXPECT_TRUE(header.readyToRefresh());
    EXPECT_EQ(title(), "Release to refresh...");
    EXPECT_DOUBLE_EQ(arrow()->transformRotation(), -M_PI);
    EXPECT_EQ(arrow()->alpha(), 0);

    // Starting a refresh clears readyToRefresh.
    header.setRefreshing(true);
    driver.settle();
    EXPECT_TRUE(header.refreshing());
    EXPECT_FALSE(header.readyToRefresh());
    EXPECT_EQ(title(), "Loading...");
    EXPECT_EQ(arrow()->alpha(), 0);
    // Ending a refresh restores the pull title, the arrow's full alpha and zero rotation.
    header.setRefreshing(false);
    driver.settle();
    EXPECT_FALSE(header.refreshing());
    EXPECT_EQ(title(), "Pull down to refresh...");
    EXPECT_EQ(arrow()->alpha(), 1);
    EXPECT_DOUBLE_EQ(arrow()->transformRotation(), 0);

    // Checking for new items hides the arrow until the next pull past the line.
    header.setViewHidden(true);
    // This unhides the header and sets refreshing. Ending it clears refreshing but leaves the
    // title "Loading items" with the arrow at alpha 0, until setReadyToRefresh(true, false) brings
    // the arrow back.
    header.checkNewItems(true);
    EXPECT_FALSE(header.isViewHidden());
    EXPECT_TRUE(header.refreshing());
    header.checkNewItems(false);
    EXPECT_FALSE(header.refreshing());
    EXPECT_EQ(title(), "Loading items");
    EXPECT_EQ(arrow()->alpha(), 0);
    header.setReadyToRefresh(true, false);
    driver.settle();
    EXPECT_EQ(title(), "Release to refresh...");
    EXPECT_EQ(arrow()->alpha(), 1);

    // The text is shown after the "Last update: " prefix, and a null string leaves the previous
    // line in place.
    header.setLastUpdate("December 01, 10:30");
    EXPECT_EQ(header.detailLabel()->text(), "Last update: December 01, 10:30");
    header.setLastUpdate(QString());
    EXPECT_EQ(header.detailLabel()->text(), "Last update: December 01, 10:30") << "nil keeps the line";
}

TEST(GRItemListViews, TheReadersPullDownIndicatorPlacesItsPartsByItsWidth)
{
    ui::ManualAnimationDriver driver;
    // The second argument places the labels: y 20 and 40 when true, y 10 and 35 when false. At
    // width 768 the labels start at 768 / 2 - 150 = 234 and are 768 / 2 - 75 = 309 wide. The arrow
    // ends 10 points left of them.
    GRiPadItemPullDownView top(QRectF(0, 0, 768, 65), true);
    GRiPadItemPullDownView bottom(QRectF(0, 0, 768, 65), false);
    EXPECT_EQ(top.titleLabel()->frame(), QRectF(234, 20, 309, 20));
    EXPECT_EQ(top.detailLabel()->frame(), QRectF(234, 40, 309, 20));
    EXPECT_EQ(bottom.titleLabel()->frame(), QRectF(234, 10, 309, 20));
    EXPECT_EQ(bottom.detailLabel()->frame(), QRectF(234, 35, 309, 20));
    EXPECT_EQ(top.arrowLayer()->frame().right(), 224);
    EXPECT_EQ(top.arrowLayer()->frame().y(), 15);

    top.setTitle("Next item", "Its feed");
    EXPECT_EQ(top.titleLabel()->text(), "Next item");
    EXPECT_EQ(top.detailLabel()->text(), "Its feed");
    // After settling, the arrow is turned half round to -π.
    top.setArrowRotate(true);
    driver.settle();
    EXPECT_DOUBLE_EQ(top.arrowLayer()->transformRotation(), -M_PI);
    top.setArrowVisible(false);
    EXPECT_TRUE(top.arrowLayer()->isViewHidden());

    // Wider, the parts follow at the next layout.
    top.setFrame(QRectF(0, 0, 1024, 65));
    top.layoutIfNeeded();
    EXPECT_EQ(top.titleLabel()->frame(), QRectF(362, 20, 437, 20));
}
