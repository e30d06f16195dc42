// The pager's background view: shown while no page is held, faded away when pages come.
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "reading/reader/GRPageView.h"
#include "reading/reader/GRPageViewDelegate.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

class BluePages : public GRPageViewDelegate {
public:
    int numberOfPagesInPageView(GRPageView *) override { return 3; }
    GRPage *pageViewPageAtIndex(GRPageView *pageView, int) override
    {
        GRPage *page = pageView->dequeueReusablePageWithIdentifier(QStringLiteral("blue"));
        if (!page)
            page = new GRPage(QStringLiteral("blue"));
        page->setBackgroundColor(Qt::blue);
        return page;
    }
};

class GRPageViewTest : public ::testing::Test {
protected:
    GRPageViewTest() : window(QRectF(0, 0, 200, 100)), pager(new GRPageView(QRectF(0, 0, 200, 100)))
    {
        window.addSubview(pager);
        pager->setDelegate(&pages);
        auto *background = new ui::View(QRectF());
        background->setBackgroundColor(Qt::red);
        pager->setBackgroundView(background);
        window.show();
    }

    QColor colourAtMiddle() { return window.grab().toImage().pixelColor(100, 50); }

    ui::ManualAnimationDriver driver;
    BluePages pages;
    ui::View window;
    GRPageView *pager;
};

TEST_F(GRPageViewTest, TheBackgroundFadesAwayWhenPagesCome)
{
    ASSERT_FALSE(pager->backgroundView()->isViewHidden()) << "no page held yet";
    ASSERT_EQ(colourAtMiddle(), QColor(Qt::red));

    pager->movePageAtIndex(0);
    EXPECT_TRUE(pager->backgroundView()->isViewHidden());
    driver.advance(0.125);
    const QColor middle = colourAtMiddle();
    EXPECT_GT(middle.red(), 0) << "the old look still shows through";
    EXPECT_GT(middle.blue(), 0);
    driver.advance(0.2);
    EXPECT_EQ(colourAtMiddle(), QColor(Qt::blue));
}

} // namespace
