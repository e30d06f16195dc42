/*
 * Animates the main screen's pane changes after the layout has set new positions: each slide runs
 * from an earlier point to the layer's current position, and each bounce sets the layer's position
 * itself. Every animation goes through the shared tracker, so touches stay off while it runs, and
 * follow-ups such as the reader coming forward, a list appearing or a faded list being handed back
 * run when it stops. For full screen, places() must be taken before the layout changes and passed
 * to followFullScreen afterwards.
 */
#include "mainscreen/split/GRSplitPaneTransitions.h"

#include "appearance/bars/GRSplitViewToolbar.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "mainscreen/split/GRSplitAnimationTracker.h"
#include "mainscreen/split/GRSplitLayout.h"
#include "platform/ui/animation/AnimationGroup.h"
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/animation/KeyframeAnimation.h"
#include "platform/ui/views/View.h"

namespace {
const QString kPosition = QStringLiteral("position");
const QString kItemListRemove = QStringLiteral("itemListRemove");
} // namespace

GRSplitPaneTransitions::GRSplitPaneTransitions(GRSlideSplitViewController &split, GRSplitAnimationTracker &animations,
                                               std::function<void()> readerCameForward)
    : m_split(split), m_animations(animations), m_readerCameForward(std::move(readerCameForward))
{
}

void GRSplitPaneTransitions::slide(ui::Layer &layer, QPointF from)
{
    // Ends at the layer's current position, so it is called after the layout has moved the layer.
    m_animations.track(layer, m_animations.slidingAnimation(from, layer.position()), kPosition);
}

void GRSplitPaneTransitions::listEnters(GRSplitItemListPane *list)
{
    ui::Layer &layer = list->view()->layer();
    const qreal y = layer.position().y();
    // From just beyond the right edge.
    const qreal start = m_split.view()->frame().width() + GRSplitLayout::kItemListWidth / 2;
    const qreal open = GRSplitSnap::kOpen;
    // Guarded, so a list deleted before the bounce ends is not told it appeared.
    QPointer<GRSplitItemListPane> appearing(list);
    auto bounce = m_animations.bounceAnimation(
        QPointF(start, y), QPointF(open + GRSplitSnap::bounceDistance(start - open), y), QPointF(open, y));
    m_animations.track(layer, bounce, kPosition, [appearing] {
        if (appearing)
            appearing->viewDidAppear(true);
    });
    layer.setPosition(QPointF(open, y));
}

void GRSplitPaneTransitions::listsMakeWayForReader()
{
    // Needs an item list.
    ui::Layer &list = m_split.itemListVC()->view()->layer();
    const QPointF to = list.position();
    std::shared_ptr<ui::Animation> listAnimation;
    if (m_split.isPortrait()) {
        // Portrait: the list slides from open to the position the layout has already given it, and
        // the subscription list slides from its open place.
        listAnimation = m_animations.slidingAnimation(QPointF(GRSplitSnap::kOpen, to.y()), to);
        if (GRSplitTagListPane *tags = m_split.tagListVC()) {
            ui::Layer &layer = tags->view()->layer();
            slide(layer, QPointF(GRSplitSnap::kTagListOpen, layer.position().y()));
        }
    } else {
        const qreal forward = GRSplitSnap::kForwardLandscape;
        // Landscape: a bounce from open past the forward place by a fixed overshoot, after which
        // the position is set to forward here.
        listAnimation = m_animations.bounceAnimation(QPointF(GRSplitSnap::kOpen, to.y()),
                                                     QPointF(forward - GRSplitSnap::kFixedOvershoot, to.y()),
                                                     QPointF(forward, to.y()));
        list.setPosition(QPointF(forward, to.y()));
    }
    // The reader-came-forward callback runs when the list's animation stops.
    m_animations.track(list, listAnimation, kPosition, m_readerCameForward);
}

void GRSplitPaneTransitions::listFades(GRSplitItemListPane *list, std::function<void(GRSplitItemListPane *)> gone)
{
    ui::Layer &layer = list->view()->layer();
    auto fade = ui::BasicAnimation::create(QStringLiteral("opacity"), 1.0, 0.0);
    fade->setCurve(ui::Curve::EaseIn);
    // Kept after it ends, so the list stays faded until the stop action removes it under the same
    // key.
    fade->setRemovedOnCompletion(false);
    // The list that faded is the one that goes, even when a newer list has taken its place.
    QPointer<GRSplitItemListPane> fading(list);
    m_animations.track(layer, fade, kItemListRemove, [fading, gone = std::move(gone)] {
        if (!fading)
            return;
        fading->view()->layer().removeAnimationForKey(kItemListRemove);
        gone(fading);
    });
    // Opacity is set to zero as well, so the list stays invisible once the kept animation is
    // removed.
    layer.setOpacity(0);
}

GRSplitPaneTransitions::Places GRSplitPaneTransitions::places() const
{
    Places places;
    // Needs a browser pane; a missing list or subscription list leaves its place at (0, 0).
    const ui::Layer &web = m_split.webVC()->view()->layer();
    places.web = web.position();
    places.webBounds = web.bounds();
    places.toolbar = m_split.toolbar()->layer().position();
    if (GRSplitItemListPane *list = m_split.itemListVC())
        places.list = list->view()->layer().position();
    if (GRSplitTagListPane *tags = m_split.tagListVC())
        places.tags = tags->view()->layer().position();
    return places;
}

void GRSplitPaneTransitions::followFullScreen(bool full, const Places &before)
{
    ui::Layer &web = m_split.webVC()->view()->layer();
    if (full) {
        // Entering full screen slides only the browser's position; its bounds are not animated.
        slide(web, before.web);
    } else {
        auto move = m_animations.slidingAnimation(before.web, web.position());
        // Clears the delegate slidingAnimation set, so the group, whose delegate track sets, is
        // the one this tracker follows here.
        move->setDelegate(nullptr);
        auto bounds = ui::BasicAnimation::create(QStringLiteral("bounds"), before.webBounds, web.bounds());
        auto group = ui::AnimationGroup::create({move, bounds});
        // Position and bounds change together over the group's duration.
        group->setDuration(0.25);
        m_animations.track(web, group, QStringLiteral("scaleNormal"));
    }
    slide(m_split.toolbar()->layer(), before.toolbar);
    // A list that did not exist when the places were taken slides from (0, 0).
    if (GRSplitItemListPane *list = m_split.itemListVC())
        slide(list->view()->layer(), before.list);
    if (GRSplitTagListPane *tags = m_split.tagListVC())
        slide(tags->view()->layer(), before.tags);
}
