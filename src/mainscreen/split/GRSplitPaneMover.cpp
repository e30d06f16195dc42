/*
 * Carries out item-list moves for the gesture code and applies GRSplitSnap decisions. Each
 * animated move is a bounce on the list's layer tracked by the animation tracker, with the reader
 * and browser highlight, the shadows and, in portrait, the subscription list and list touches
 * changed alongside. When a bounce stops, the FollowUp chosen for it goes to the callback given at
 * construction. Drag steps move the list at once, with no animation.
 */
#include "mainscreen/split/GRSplitPaneMover.h"

#include "appearance/bars/GRSplitViewToolbar.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "mainscreen/split/GRSplitAnimationTracker.h"
#include "mainscreen/split/GRSplitShadows.h"
#include "platform/ui/animation/KeyframeAnimation.h"
#include "platform/ui/views/View.h"
#include "platform/ui/animation/ViewAnimation.h"

#include <cmath>

namespace {

// By name, so the main screen needs no table of its own; the list's tables may be subclasses.
bool isTableView(const ui::View *view)
{
    return view->inherits("ui::TableView");
}

} // namespace

GRSplitPaneMover::GRSplitPaneMover(GRSlideSplitViewController &split, GRSplitAnimationTracker &animations,
                                   std::function<void(FollowUp)> runFollowUp, std::function<void()> attachListTap)
    : m_split(split), m_animations(animations), m_runFollowUp(std::move(runFollowUp)),
      m_attachListTap(std::move(attachListTap))
{
}

void GRSplitPaneMover::highlight(bool on)
{
    if (GRSplitReaderPane *reader = m_split.itemVC())
        reader->setContentHighlighted(on);
    if (GRSplitBrowserPane *web = m_split.webVC())
        web->setContentHighlighted(on);
}

void GRSplitPaneMover::forwardShadows()
{
    GRSplitItemListPane *list = m_split.itemListVC();
    // Each shadow call gets the list's view, or null when there is no list.
    GRSplitShadows::forward(list ? list->view() : nullptr, m_split.toolbar());
}

void GRSplitPaneMover::openShadows()
{
    GRSplitItemListPane *list = m_split.itemListVC();
    GRSplitShadows::open(list ? list->view() : nullptr, m_split.toolbar());
}

void GRSplitPaneMover::setTableInteraction(bool enabled)
{
    if (GRSplitItemListPane *list = m_split.itemListVC())
        for (ui::View *sub : list->view()->subviews())
            if (isTableView(sub))
                sub->setUserInteractionEnabled(enabled);
}

void GRSplitPaneMover::enableListSubviews()
{
    if (GRSplitItemListPane *list = m_split.itemListVC())
        for (ui::View *sub : list->view()->subviews())
            sub->setUserInteractionEnabled(true);
}

void GRSplitPaneMover::foldTagList(bool collapse)
{
    if (GRSplitTagListPane *tags = m_split.tagListVC()) {
        ui::Layer &layer = tags->view()->layer();
        // Collapsing slides the subscription list to its forward-portrait place; opening slides it
        // back to its open place.
        const qreal x = collapse ? GRSplitSnap::kTagListForwardPortrait : GRSplitSnap::kTagListOpen;
        m_animations.slideLayer(layer, QPointF(x, layer.position().y()));
    }
    // With reader content the reader dims as the list collapses; without content the list's fake
    // edge shows instead.
    if (m_split.readerHasContent())
        highlight(collapse);
    else if (GRSplitItemListPane *list = m_split.itemListVC())
        list->showFakeEdge(collapse);
}

void GRSplitPaneMover::collapseExtras()
{
    foldTagList(true);
    // The callback given at construction adds the list's tap, so tapping the collapsed edge can
    // reopen it.
    m_attachListTap();
    setTableInteraction(false);
}

void GRSplitPaneMover::openExtras()
{
    foldTagList(false);
    // Adds no tap and removes none; only the touches come back.
    enableListSubviews();
}

void GRSplitPaneMover::bounceList(qreal through, qreal target, FollowUp followUp)
{
    GRSplitItemListPane *list = m_split.itemListVC();
    // Without a list nothing moves and no follow-up runs.
    if (!list)
        return;
    ui::Layer &layer = list->view()->layer();
    // From the presentation position, so a bounce that cuts into a drag or another bounce starts
    // where the list shows.
    const QPointF from = layer.presentationPosition();
    const qreal y = layer.position().y();
    // The follow-up runs when the bounce stops, whether or not it finished.
    m_animations.track(layer, m_animations.bounceAnimation(from, QPointF(through, y), QPointF(target, y)),
                       QStringLiteral("position"), [this, followUp] { m_runFollowUp(followUp); });
    // The layer's own position takes the target, where the list rests after the bounce.
    layer.setPosition(QPointF(target, y));
}

void GRSplitPaneMover::applySnap(const GRSplitSnap::Decision &decision)
{
    using Kind = GRSplitSnap::Kind;
    const bool portrait = m_split.isPortrait();
    switch (decision.kind) {
    case Kind::None:
        return;
    case Kind::BackToOpen:
        // Going back to open runs no follow-up and leaves the highlight, the extras and the
        // shadows as they are.
        bounceList(decision.through, decision.target, FollowUp::None);
        return;
    case Kind::BackToForward:
        bounceList(decision.through, decision.target, FollowUp::None);
        // Going back to forward runs no follow-up; with reader content it highlights again.
        if (m_split.readerHasContent())
            highlight(true);
        return;
    case Kind::Forward:
        bounceList(decision.through, decision.target, FollowUp::ReaderCameForward);
        // Portrait folds away the subscription list and the list's touches; landscape only
        // highlights, and only with reader content.
        if (portrait)
            collapseExtras();
        else if (m_split.readerHasContent())
            highlight(true);
        forwardShadows();
        return;
    case Kind::Open: {
        // Reader content is read before the bounce starts.
        const bool content = m_split.readerHasContent();
        bounceList(decision.through, decision.target, FollowUp::ListOpened);
        if (portrait)
            openExtras();
        else if (content)
            highlight(false);
        openShadows();
        return;
    }
    }
}

void GRSplitPaneMover::dragList(qreal dx, bool dimPanes)
{
    GRSplitItemListPane *list = m_split.itemListVC();
    if (!list)
        return;
    if (dimPanes) {
        // The dimming factor depends on the step, the list's right edge, the screen width, the
        // orientation and whether the reader is forward; it scales the angle given to both panes'
        // masks.
        const qreal f = GRSplitSnap::dimmingFactor(dx, m_split.listFrame().right(), m_split.view()->bounds().width(),
                                                   m_split.isPortrait(), m_split.readerForward());
        const qreal angle = f * std::asin(0.7);
        if (GRSplitReaderPane *reader = m_split.itemVC())
            reader->easeInOutMaskByAngel(angle);
        if (GRSplitBrowserPane *web = m_split.webVC())
            web->easeInOutMaskByAngel(angle);
    }
    ui::View *view = list->view();
    // Without animation the list follows each drag step at once.
    ui::ViewAnimation::withoutAnimation([&] { view->setCenter(view->center() + QPointF(dx, 0)); });
}
