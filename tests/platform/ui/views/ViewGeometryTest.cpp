/*
 * Checks View geometry against the QWidget each View is built on. It covers how frame, centre,
 * bounds and widget geometry agree, how autoresizing masks share out a parent's size change, and
 * how the subview list orders views back to front. It also checks that many layout requests give
 * one layoutSubviews pass, that alpha and the hidden flag each hide the widget, and that a bounds
 * origin shifts every subview the way a scroll offset would.
 */
#include "platform/ui/views/View.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using ui::AutoresizingFlag;
using ui::View;

TEST(ViewGeometry, FrameCentreAndBoundsAgreeAndReachTheWidget)
{
    View parent(QRectF(0, 0, 1024, 748));
    auto *child = new View(QRectF(364, 0, 404, 748));
    parent.addSubview(child);
    // Centre = origin + half size: 364 + 404 / 2 = 566 and 0 + 748 / 2 = 374. Bounds keep the size
    // with a zero origin, and geometry is the same frame as an integer widget rectangle.
    EXPECT_EQ(child->center(), QPointF(566, 374));
    EXPECT_EQ(child->bounds(), QRectF(0, 0, 404, 748));
    EXPECT_EQ(child->geometry(), QRect(364, 0, 404, 748));

    // Moving the centre keeps the size, so x = -118 - 404 / 2 = -320. The widget follows even to a
    // negative, off-screen position.
    child->setCenter(QPointF(-118, 374));
    EXPECT_EQ(child->frame(), QRectF(-320, 0, 404, 748));
    EXPECT_EQ(child->geometry(), QRect(-320, 0, 404, 748));
}

// One autoresizing scenario. The name is printed when its case fails.
struct AutoresizeCase
{
    const char *name;
    ui::Autoresizing mask;
    QRectF before;
    QRectF after; // once the 1024×748 parent becomes 768×1004
};

TEST(ViewGeometry, AutoresizingSpreadsTheChangeOverFlexibleParts)
{
    // The parent loses 256 in width and gains 256 in height. Pinned right: 924 - 256 = 668. Pinned
    // bottom: 717 + 256 = 973. Centred: both margins are 462 long, so each takes half of -256,
    // giving 462 - 128 = 334.
    const AutoresizeCase cases[] = {
        {"fixed", AutoresizingFlag::None, QRectF(10, 10, 100, 100), QRectF(10, 10, 100, 100)},
        {"flexible size", AutoresizingFlag::FlexibleWidth | AutoresizingFlag::FlexibleHeight,
         QRectF(0, 0, 1024, 748), QRectF(0, 0, 768, 1004)},
        {"pinned right", AutoresizingFlag::FlexibleLeftMargin, QRectF(924, 0, 100, 44), QRectF(668, 0, 100, 44)},
        {"pinned bottom", AutoresizingFlag::FlexibleTopMargin, QRectF(0, 717, 320, 31), QRectF(0, 973, 320, 31)},
        // Both margins flexible: each takes its share of the change in proportion to its length.
        {"centred", AutoresizingFlag::FlexibleLeftMargin | AutoresizingFlag::FlexibleRightMargin,
         QRectF(462, 0, 100, 10), QRectF(334, 0, 100, 10)},
    };
    for (const AutoresizeCase &c : cases) {
        // A fresh parent per case keeps one case's resize from affecting the next.
        View parent(QRectF(0, 0, 1024, 748));
        auto *child = new View(c.before);
        child->setAutoresizingMask(c.mask);
        parent.addSubview(child);
        parent.setFrame(QRectF(0, 0, 768, 1004));
        EXPECT_EQ(child->frame(), c.after) << c.name;
    }
}

// The subview list runs back to front, so the last entry is drawn on top.
TEST(ViewGeometry, SubviewOrderRunsBackToFront)
{
    View parent(QRectF(0, 0, 100, 100));
    auto *a = new View, *b = new View, *c = new View;
    parent.addSubview(a);
    parent.addSubview(b);
    parent.addSubview(c);
    EXPECT_EQ(parent.subviews(), (QList<View *>{a, b, c}));
    // Bringing a to the front moves it to the end of the list.
    parent.bringSubviewToFront(a);
    EXPECT_EQ(parent.subviews(), (QList<View *>{b, c, a}));
    // Inserting a above b places a directly after b, taking it out of its old place.
    parent.insertSubviewAbove(a, b);
    EXPECT_EQ(parent.subviews(), (QList<View *>{b, a, c}));
    // Inserting c below b places c directly before b.
    parent.insertSubviewBelow(c, b);
    EXPECT_EQ(parent.subviews(), (QList<View *>{c, b, a}));
    b->removeFromSuperview();
    EXPECT_EQ(parent.subviews(), (QList<View *>{c, a}));
    EXPECT_EQ(b->superview(), nullptr);
    // Once removed, b has no superview, so the test deletes it itself.
    delete b;
}

// Counts layoutSubviews calls instead of laying anything out.
class CountingView : public View
{
public:
    int layouts = 0;
    void layoutSubviews() override { ++layouts; }
};

TEST(ViewGeometry, LayoutRunsOnceForManyRequestsAndOnSizeChanges)
{
    CountingView view;
    // Flushes any layout pending from construction, so the count starts from a settled view.
    view.layoutIfNeeded();
    view.layouts = 0;
    view.setNeedsLayout();
    view.setNeedsLayout();
    // Two requests before the flush result in a single pass.
    view.layoutIfNeeded();
    EXPECT_EQ(view.layouts, 1);
    view.setCenter(QPointF(50, 50)); // moving does not lay out
    view.layoutIfNeeded();
    EXPECT_EQ(view.layouts, 1);
    // A change of size, unlike a move, marks the view for layout.
    view.setFrame(QRectF(0, 0, 30, 40));
    view.layoutIfNeeded();
    EXPECT_EQ(view.layouts, 2);
}

TEST(ViewGeometry, HiddenAndTransparentViewsLeaveTheScreenButKeepTheirFlag)
{
    View parent(QRectF(0, 0, 100, 100));
    auto *child = new View(QRectF(0, 0, 10, 10));
    parent.addSubview(child);
    // The parent must be shown for the child's widget to report itself visible.
    parent.show();
    EXPECT_TRUE(child->isVisible());
    child->setAlpha(0);
    // Alpha 0 takes the widget off the screen, while the view's own hidden flag stays false.
    EXPECT_FALSE(child->isVisible());
    EXPECT_FALSE(child->isViewHidden());
    child->setAlpha(1);
    child->setViewHidden(true);
    EXPECT_FALSE(child->isVisible());
    child->setViewHidden(false);
    EXPECT_TRUE(child->isVisible());
}

TEST(ViewGeometry, BoundsOriginShiftsTheSubviewsAndTheirPoints)
{
    View parent(QRectF(0, 0, 100, 100));
    auto *content = new View(QRectF(0, 0, 100, 400));
    auto *row = new View(QRectF(0, 150, 100, 50));
    parent.addSubview(content);
    content->addSubview(row);

    // A bounds origin of y = 120 scrolls the content, so every subview's widget moves up by 120.
    content->setBounds(QRectF(0, 120, 100, 400));
    EXPECT_EQ(content->geometry(), QRect(0, 0, 100, 400)) << "the view itself stays where its frame is";
    // The row's frame y of 150 becomes widget y 150 - 120 = 30.
    EXPECT_EQ(row->geometry(), QRect(0, 30, 100, 50));
    EXPECT_EQ(row->frame(), QRectF(0, 150, 100, 50)) << "frames stay in the content's coordinates";
    // The conversion passes through the scrolled content: row (0, 0) maps to content (0, 150),
    // which is parent (0, 30).
    EXPECT_EQ(row->convertPointToView(QPointF(0, 0), &parent), QPointF(0, 30));

    // A subview added later lands in the scrolled coordinates too.
    auto *late = new View(QRectF(0, 200, 10, 10));
    content->addSubview(late);
    // 200 - 120 = 80: the offset applies to views added after it was set, too.
    EXPECT_EQ(late->geometry().topLeft(), QPoint(0, 80));
}
