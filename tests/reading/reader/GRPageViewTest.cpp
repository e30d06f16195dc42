// The pager's fades: its background view, shown while no page is held, fades away when pages
// come; without one, a jump to another page cross-fades from the page left.
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "reading/reader/GRPageView.h"
#include "reading/reader/GRPageViewDelegate.h"

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Page 0 blue, page 1 green, page 2 yellow.
class ColouredPages : public GRPageViewDelegate {
public:
    int numberOfPagesInPageView(GRPageView *) override { return 3; }
    GRPage *pageViewPageAtIndex(GRPageView *pageView, int index) override
    {
        GRPage *page = pageView->dequeueReusablePageWithIdentifier(QStringLiteral("coloured"));
        if (!page)
            page = new GRPage(QStringLiteral("coloured"));
        page->setBackgroundColor(QList<QColor>{Qt::blue, Qt::green, Qt::yellow}.value(index));
        return page;
    }
};

class GRPageViewTest : public ::testing::Test {
protected:
    // The window and the pager are both 200 by 100, so (100, 50) in colourAtMiddle is the middle
    // of the page.
    GRPageViewTest() : window(QRectF(0, 0, 200, 100)), pager(new GRPageView(QRectF(0, 0, 200, 100)))
    {
        window.addSubview(pager);
        pager->setDelegate(&pages);
        auto *background = new ui::View(QRectF());
        background->setBackgroundColor(Qt::red);
        // A red background with an empty frame is shown whenever no page is held.
        pager->setBackgroundView(background);
        window.show();
    }

    QColor colourAtMiddle() { return window.grab().toImage().pixelColor(100, 50); }

    // Declared first, so it is constructed before any view and destroyed after them.
    ui::ManualAnimationDriver driver;
    ColouredPages pages;
    ui::View window;
    GRPageView *pager;
};

TEST_F(GRPageViewTest, TheBackgroundFadesAwayWhenPagesCome)
{
    ASSERT_FALSE(pager->backgroundView()->isViewHidden()) << "no page held yet";
    ASSERT_EQ(colourAtMiddle(), QColor(Qt::red));

    pager->movePageAtIndex(0);
    EXPECT_TRUE(pager->backgroundView()->isViewHidden());
    // After 0.125 the fade is under way, so the middle pixel blends red with blue.
    driver.advance(0.125);
    const QColor middle = colourAtMiddle();
    EXPECT_GT(middle.red(), 0) << "the old look still shows through";
    EXPECT_GT(middle.blue(), 0);
    // By 0.325 in all the fade is over and only the blue page is left.
    driver.advance(0.2);
    EXPECT_EQ(colourAtMiddle(), QColor(Qt::blue));
}

TEST_F(GRPageViewTest, WithoutABackgroundAJumpCrossFadesFromThePageLeftToThePageShown)
{
    pager->setBackgroundView(nullptr);
    // Flushes deferred deletions, so a background view removed with deleteLater is gone before the
    // first page comes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pager->movePageAtIndex(0);
    driver.settle();
    ASSERT_EQ(colourAtMiddle(), QColor(Qt::blue));

    pager->movePageAtIndex(2);
    // Before the driver moves on, the middle still shows page 0's blue.
    EXPECT_EQ(colourAtMiddle(), QColor(Qt::blue)) << "the fade starts from the page left";
    driver.advance(0.125);
    const QColor halfway = colourAtMiddle();
    EXPECT_GT(halfway.blue(), 0) << "the old look still shows through";
    EXPECT_GT(halfway.green(), 0);
    // By 0.275 in all the cross-fade has ended on page 2's yellow.
    driver.advance(0.15);
    EXPECT_EQ(colourAtMiddle(), QColor(Qt::yellow));
    // Deleting whatever the fade scheduled for removal leaves only the pager, the single subview
    // added in the constructor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.subviews().size(), 1) << "nothing is left over the pager";

    // Moving to the page on show changes nothing, so nothing fades.
    pager->movePageAtIndex(2);
    EXPECT_EQ(window.subviews().size(), 1);
}

} // namespace
