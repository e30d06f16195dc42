/*
 * Turns pans and taps on the main screen's toolbar, item list, reader and browser into moves of
 * the item list, carried out by the pane mover. Each pan passes through three phases: on Began it
 * either starts a flick bounce at once and sets m_panFlicked, or records the list's centre in
 * m_panStartCenter; on Changed it feeds the step since the last callback to the mover's drag; in
 * any later state it measures the travel from that centre and applies the decision GRSplitSnap
 * returns. As the recognisers' delegate it also decides which pans may begin, which touches reach
 * the list tap and the toolbar pan, and lets only the toolbar pan run alongside other recognisers.
 */
#include "mainscreen/split/GRSplitGestures.h"

#include "appearance/bars/GRSplitViewToolbar.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "mainscreen/split/GRSplitLayout.h"
#include "mainscreen/split/GRSplitPaneMover.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/gestures/Touch.h"
#include "platform/ui/views/View.h"

using FollowUp = GRSplitPaneMover::FollowUp;

GRSplitGestures::GRSplitGestures(GRSlideSplitViewController &split, GRSplitPaneMover &mover)
    : m_split(split), m_mover(mover)
{
}

void GRSplitGestures::attachToToolbar(ui::View *toolbar)
{
    // Kept so the delegate methods can tell the toolbar pan from the others.
    m_toolbarPan = new ui::PanGestureRecognizer;
    m_toolbarPan->addTarget(&m_split, [this](ui::GestureRecognizer *g) { panOnToolbarGesture(g); });
    m_toolbarPan->setDelegate(this);
    toolbar->addGestureRecognizer(m_toolbarPan);
}

void GRSplitGestures::attachToList(ui::View *list)
{
    ensurePan(list, &GRSplitGestures::panOnListGesture);
}

void GRSplitGestures::attachToReader(ui::View *reader)
{
    ensurePan(reader, &GRSplitGestures::panOnItemGesture);
}

void GRSplitGestures::attachToBrowser(ui::View *browser)
{
    ensurePan(browser, &GRSplitGestures::panOnItemGesture);
}

void GRSplitGestures::ensurePan(ui::View *target, Handler handler)
{
    // Any pan on the view with this delegate counts, whatever its handler, so repeated attach
    // calls add no second pan.
    for (ui::GestureRecognizer *g : target->gestureRecognizers())
        if (qobject_cast<ui::PanGestureRecognizer *>(g) && g->delegate() == this)
            return;
    auto *pan = new ui::PanGestureRecognizer;
    pan->addTarget(&m_split, [this, handler](ui::GestureRecognizer *g) { (this->*handler)(g); });
    pan->setDelegate(this);
    target->addGestureRecognizer(pan);
}

void GRSplitGestures::ensureListTap()
{
    GRSplitItemListPane *list = m_split.itemListVC();
    if (!list)
        return;
    // Any tap recogniser on the list view counts, not only one added here.
    for (ui::GestureRecognizer *g : list->view()->gestureRecognizers())
        if (qobject_cast<ui::TapGestureRecognizer *>(g))
            return;
    auto *tap = new ui::TapGestureRecognizer;
    tap->addTarget(&m_split, [this](ui::GestureRecognizer *g) { tapGestureOnList(g); });
    tap->setDelegate(this);
    list->view()->addGestureRecognizer(tap);
}

void GRSplitGestures::removeListTaps()
{
    GRSplitItemListPane *list = m_split.itemListVC();
    if (!list)
        return;
    // Removes every tap recogniser on the list view, including ones not added by this class.
    for (ui::GestureRecognizer *g : list->view()->gestureRecognizers())
        if (qobject_cast<ui::TapGestureRecognizer *>(g))
            list->view()->removeGestureRecognizer(g);
}

GRSplitSnap::Context GRSplitGestures::snapContext(qreal d) const
{
    GRSplitSnap::Context c;
    c.portrait = m_split.isPortrait();
    c.readerExists = m_split.itemVC() != nullptr;
    c.readerHasContent = m_split.readerHasContent();
    c.readerForward = m_split.readerForward();
    c.listPosition = m_listPosition;
    c.d = d;
    return c;
}

bool GRSplitGestures::listIsOpen() const
{
    const bool content = m_split.readerHasContent();
    // Without reader content the list counts as open only while its frame starts right of zero.
    return (content && !m_split.readerForward()) || (!content && m_split.listFrame().x() > 0);
}

qreal GRSplitGestures::travel() const
{
    // Positive when the list's centre has moved right since the pan began. Needs an item list;
    // each caller has checked for one.
    return m_split.itemListVC()->view()->center().x() - m_panStartCenter.x();
}

void GRSplitGestures::dragStep(ui::PanGestureRecognizer *pan, bool dimPanes)
{
    // The translation is read and then reset, so each step gives only the movement since the last
    // callback, which dragList adds to the list's centre.
    const qreal dx = pan->translationInView(m_split.view()).x();
    pan->setTranslation(QPointF(), m_split.view());
    m_mover.dragList(dx, dimPanes);
}

void GRSplitGestures::flickForwardInLandscape()
{
    // The flick is handled when the pan begins; the flag makes the rest of this pan do nothing.
    m_panFlicked = true;
    // Overshoots past the forward place by the bounce distance of a full leftward landscape
    // travel, then settles on it.
    m_mover.bounceList(GRSplitSnap::kForwardLandscape - GRSplitSnap::bounceDistance(-GRSplitSnap::kLandscapeTravel),
                       GRSplitSnap::kForwardLandscape, FollowUp::ReaderCameForward);
    if (m_split.readerHasContent())
        m_mover.highlight(true);
    m_mover.forwardShadows();
}

void GRSplitGestures::panOnToolbarGesture(ui::GestureRecognizer *recognizer)
{
    auto *pan = static_cast<ui::PanGestureRecognizer *>(recognizer);
    GRSplitItemListPane *list = m_split.itemListVC();
    const bool content = m_split.readerHasContent();
    switch (pan->state()) {
    case ui::GestureState::Began:
        // A pan that begins with the list open is ignored to its end.
        m_toolbarPanIgnored = listIsOpen();
        if (m_toolbarPanIgnored)
            return;
        // Without a list the drag steps find nothing to move, and the end of the pan returns
        // early.
        m_panStartCenter = list ? list->view()->center() : QPointF();
        pan->setTranslation(QPointF(), m_split.view());
        return;
    case ui::GestureState::Changed:
        // The reader and the browser dim during the drag only when the reader has content.
        if (!m_toolbarPanIgnored)
            dragStep(pan, content);
        return;
    default:
        // Any state other than Began and Changed ends the pan.
        if (m_toolbarPanIgnored || !list)
            return;
        m_mover.applySnap(GRSplitSnap::endOfPanOnToolbar(snapContext(travel())));
        return;
    }
}

void GRSplitGestures::panOnListGesture(ui::GestureRecognizer *recognizer)
{
    auto *pan = static_cast<ui::PanGestureRecognizer *>(recognizer);
    if (!m_split.itemListVC())
        return;
    if (pan->state() != ui::GestureState::Began) {
        followPanOnPane(pan, &GRSplitSnap::endOfPanOnList);
        return;
    }
    const bool content = m_split.readerHasContent();
    const bool atOpen = listIsOpen();
    // Recorded at the start so the snap at the end knows where the list stood.
    m_listPosition = atOpen ? GRSplitSnap::ListPosition::Open : GRSplitSnap::ListPosition::Forward;
    const qreal vx = pan->velocityInView(m_split.view()).x();
    // A leftward flick from open sends the list forward; portrait also folds away the subscription
    // list and shows only the list's edge.
    if (atOpen && vx < -GRSplitSnap::kFlickVelocity) {
        if (!m_split.isPortrait()) {
            flickForwardInLandscape();
            return;
        }
        m_panFlicked = true;
        m_mover.bounceList(GRSplitSnap::kForwardPortrait - GRSplitSnap::bounceDistance(-GRSplitSnap::kPortraitTravel),
                           GRSplitSnap::kForwardPortrait, FollowUp::ReaderCameForward);
        m_mover.collapseExtras();
        m_mover.forwardShadows();
        return;
    }
    // A rightward flick opens the list only in landscape; in portrait such a pan is dragged like
    // any other.
    if (!atOpen && !m_split.isPortrait() && vx > GRSplitSnap::kFlickVelocity) {
        m_panFlicked = true;
        m_mover.bounceList(GRSplitSnap::kOpen - GRSplitSnap::bounceDistance(GRSplitSnap::kLandscapeTravel), GRSplitSnap::kOpen,
                           FollowUp::ListOpened);
        if (content)
            m_mover.highlight(false);
        m_mover.openShadows();
        return;
    }
    startPanOnPane(pan);
}

void GRSplitGestures::panOnItemGesture(ui::GestureRecognizer *recognizer)
{
    auto *pan = static_cast<ui::PanGestureRecognizer *>(recognizer);
    if (!m_split.itemListVC())
        return;
    // Pans on the reader or browser only begin in landscape with the list right of zero, so a
    // leftward flick here always takes the landscape forward place.
    if (pan->state() != ui::GestureState::Began)
        followPanOnPane(pan, &GRSplitSnap::endOfPanOnReader);
    else if (pan->velocityInView(m_split.view()).x() < -GRSplitSnap::kFlickVelocity)
        flickForwardInLandscape();
    else
        startPanOnPane(pan);
}

void GRSplitGestures::startPanOnPane(ui::PanGestureRecognizer *pan)
{
    m_panStartCenter = m_split.itemListVC()->view()->center();
    pan->setTranslation(QPointF(), m_split.view());
}

void GRSplitGestures::followPanOnPane(ui::PanGestureRecognizer *pan,
                                      GRSplitSnap::Decision (*endOfPan)(const GRSplitSnap::Context &))
{
    // Once flicked, Changed steps no longer drag the list.
    if (pan->state() == ui::GestureState::Changed) {
        if (!m_panFlicked)
            dragStep(pan, true);
        return;
    }
    // A flick already sent the list on its way when the pan began.
    if (m_panFlicked) {
        // Cleared here so the next pan starts unflicked.
        m_panFlicked = false;
        return;
    }
    // Travel example: a list centre that moved from 566 to 466 gives d = -100 for the snap rules.
    m_mover.applySnap(endOfPan(snapContext(travel())));
}

void GRSplitGestures::tapGestureOnItemView(ui::GestureRecognizer *recognizer)
{
    GRSplitReaderPane *reader = m_split.itemVC();
    // Only a landscape reader that has content and is not forward brings the list forward by a
    // tap.
    if (!reader || recognizer->view() != reader->view() || m_split.isPortrait() || !m_split.readerHasContent()
        || m_split.readerForward())
        return;
    bringForwardByTap(FollowUp::ReaderCameForward);
}

void GRSplitGestures::tapGestureOnWebView(ui::GestureRecognizer *recognizer)
{
    GRSplitBrowserPane *web = m_split.webVC();
    // A tap brings the list forward only while the browser is not yet highlighted; it runs no
    // follow-up.
    if (!web || recognizer->view() != web->view() || m_split.isPortrait() || web->contentHighlighted())
        return;
    bringForwardByTap(FollowUp::None);
}

void GRSplitGestures::bringForwardByTap(GRSplitPaneMover::FollowUp followUp)
{
    // Taps use a fixed overshoot, not one scaled to the travel.
    m_mover.bounceList(GRSplitSnap::kForwardLandscape - GRSplitSnap::kFixedOvershoot, GRSplitSnap::kForwardLandscape,
                       followUp);
    m_mover.highlight(true);
    m_mover.forwardShadows();
}

void GRSplitGestures::tapGestureOnList(ui::GestureRecognizer *recognizer)
{
    GRSplitItemListPane *list = m_split.itemListVC();
    // Only in portrait, with a reader, while the list is pushed left of zero to show just its
    // edge.
    if (!list || recognizer->view() != list->view() || !m_split.isPortrait() || !m_split.itemVC()
        || m_split.listFrame().x() >= 0)
        return;
    // Overshoots right of the open place, then settles back on it.
    m_mover.bounceList(GRSplitSnap::kOpen + GRSplitSnap::kFixedOvershoot, GRSplitSnap::kOpen, FollowUp::ListOpened);
    m_mover.openExtras();
    m_mover.openShadows();
}

bool GRSplitGestures::gestureRecognizerShouldBegin(ui::GestureRecognizer *recognizer)
{
    const bool isPan = qobject_cast<ui::PanGestureRecognizer *>(recognizer) != nullptr;
    ui::View *on = recognizer->view();
    GRSplitItemListPane *list = m_split.itemListVC();
    // The list's own drag setting decides whether a pan on it may start.
    if (isPan && list && on == list->view())
        return list->dragEnabled();
    const bool onReader = m_split.itemVC() && on == m_split.itemVC()->view();
    const bool onBrowser = m_split.webVC() && on == m_split.webVC()->view();
    // Pans on the reader or browser start only in landscape while the list stands right of zero.
    if (isPan && (onReader || onBrowser))
        return !m_split.isPortrait() && m_split.listFrame().x() > 0;
    return true;
}

bool GRSplitGestures::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer *recognizer, const ui::Touch &touch)
{
    GRSplitItemListPane *list = m_split.itemListVC();
    if (list && recognizer->view() == list->view() && qobject_cast<ui::TapGestureRecognizer *>(recognizer)) {
        // The collapsed list starts a subscription list's width left of the screen: only the edge
        // beside the toolbar takes the tap.
        const qreal besideToolbar = GRSplitLayout::kTagListWidth + GRSplitLayout::kToolbarWidth;
        // Example: 320 + 44 gives 364, so a tap at x 364 or less in the touch's view is turned
        // away.
        return touch.locationInView(touch.view).x() > besideToolbar;
    }
    if (recognizer != m_toolbarPan)
        return true;
    if (GRSwitchView *showNew = m_split.showNewSwitch()) {
        const qreal y = touch.locationInView(m_split.toolbar()).y();
        // Touches within the show-new switch's vertical span go to the switch, not to the toolbar
        // pan.
        if (y > showNew->frame().top() && y < showNew->frame().bottom())
            return false;
    }
    // The toolbar pan gets no touches while the list is open; the pan's own Began check does the
    // same.
    return !listIsOpen();
}

bool GRSplitGestures::gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer *recognizer,
                                                                     ui::GestureRecognizer *)
{
    // Only the toolbar pan runs at the same time as other recognisers; every other one answers no.
    return recognizer == m_toolbarPan;
}
