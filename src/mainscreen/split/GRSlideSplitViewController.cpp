/*
 * Lays out and coordinates the main screen's panes and toolbar. layoutSubVC() gets frames from
 * GRSplitLayout for the current size, orientation, reader state and browser full-screen state,
 * places each pane, sets the stacking order and refreshes the toolbar. It reruns on pane changes,
 * on rotation and when the root view is resized. addVC() and removeVC() swap panes and pass
 * animated cases to GRSplitPaneTransitions, while gestures and hand slides go through
 * GRSplitGestures and GRSplitPaneMover. These helpers report back through callbacks given at
 * construction: the tracker switches interaction, and the follow-ups show the drag hint and the
 * page buttons.
 */
#include "mainscreen/split/GRSlideSplitViewController.h"

#include "appearance/overlays/GROperationHintView.h"
#include "appearance/bars/GRSplitViewToolbar.h"
#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"
#include "mainscreen/split/GRSlideSplitView.h"
#include "mainscreen/split/GRSplitLayout.h"
#include "mainscreen/split/GRSplitShadows.h"
#include "platform/system/Application.h"
#include "platform/ui/views/View.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"

#include <algorithm>

namespace {

// The reader's swipe mode that turns pages with the toolbar's buttons (the other one swipes).
constexpr int kSingleWebViewSwipeMode = 1;

// A function-local static, so one lock serves every controller. It stays empty until
// setRotationLock() is called, and an empty lock never refuses a turn.
std::function<bool()> &rotationLock()
{
    static std::function<bool()> lock;
    return lock;
}

// Sizes of the full-screen overlays that must stay above the panes after a rotation.
bool isFullScreenOverlaySize(QSizeF size)
{
    static const QSizeF sizes[] = {{768, 1024}, {1024, 768}, {768, 1004}, {1024, 748}, {1024, 788}, {768, 1044}};
    for (const QSizeF &s : sizes)
        if (size == s)
            return true;
    return false;
}

} // namespace

// Members are built in declaration order. m_gestures takes the already built m_mover by reference,
// while the mover reaches the gestures only through a lambda that runs later.
GRSlideSplitViewController::GRSlideSplitViewController(QObject *parent)
    : ui::ViewController(parent),
      m_animations([this](bool enabled) { setInteraction(enabled); }),
      m_dragHint(m_animations, [this] { return view(); }, [this] { return m_isPortrait; }),
      m_pageButtons(m_animations),
      m_controls(this, {[this] { addButton(); }, [this] { refreshButton(); }, [this] { cancelRefreshButton(); },
                        [this] { settingButton(); }},
                 this),
      m_mover(*this, m_animations, [this](GRSplitPaneMover::FollowUp followUp) { runFollowUp(followUp); },
              [this] { m_gestures.ensureListTap(); }),
      m_gestures(*this, m_mover),
      m_transitions(*this, m_animations, [this] { runFollowUp(GRSplitPaneMover::FollowUp::ReaderCameForward); })
{
    // The toolbar is made without a parent; the root view takes it when layoutSubVC() first places
    // it.
    m_toolbar = new GRSplitViewToolbar(QRectF());
    m_toolbar->setSplitVC(this);
    m_gestures.attachToToolbar(m_toolbar);
    m_themeObservation = foundation::KeyValueObservation(&GRThemeManager::sharedInstance(), this,
                                                         QStringLiteral("themeStyle"));
}

GRSlideSplitViewController::~GRSlideSplitViewController()
{
    if (!m_toolbar)
        return;
    // The toolbar's back-pointer is cleared first. The toolbar is deleted here only when no view
    // has taken it; otherwise its parent view owns it.
    m_toolbar->setSplitVC(nullptr);
    if (!m_toolbar->parentWidget())
        delete m_toolbar.data();
}

void GRSlideSplitViewController::setRotationLock(std::function<bool()> lock)
{
    rotationLock() = std::move(lock);
}

void GRSlideSplitViewController::loadView()
{
    // The view starts at 1024 by 748. Autoresizing and onResize bring it to the window's real
    // size, and the layout follows.
    auto *root = new GRSlideSplitView(QRectF(0, 0, 1024, 748));
    root->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    root->onResize = [this] { relayoutIfResized(); };
    setView(root);
    // The orientation is read once here; afterwards only
    // willAnimateRotationToInterfaceOrientation() updates it.
    m_isPortrait = sys::isPortrait(sys::Application::sharedApplication().statusBarOrientation());
}

void GRSlideSplitViewController::relayoutIfResized()
{
    // layoutSubVC() records m_laidOutSize, so a layout pass at an unchanged size does not rerun
    // it. That includes passes caused by layoutSubVC()'s own frame changes.
    if (view()->bounds().size() != m_laidOutSize)
        layoutSubVC();
}

// Panes ----------------------------------------------------------------------------------------

template <typename Pane>
void GRSlideSplitViewController::replacePane(QPointer<Pane> &slot, Pane *pane)
{
    Pane *old = slot;
    // Setting the current pane again does nothing, so a setter never deletes its own pane.
    if (old == pane)
        return;
    slot = pane;
    if (pane) {
        pane->setParent(this);
        pane->setSplitCoverViewController(this);
    }
    // The old pane is deleted later only if it is still parented here; a pane moved elsewhere is
    // left to its new parent. Deferral keeps it alive until control returns to the event loop.
    if (old && old->parent() == this)
        old->deleteLater();
}

void GRSlideSplitViewController::setTagListVC(GRSplitTagListPane *pane)
{
    replacePane(m_tagList, pane);
}
void GRSlideSplitViewController::setItemListVC(GRSplitItemListPane *pane)
{
    replacePane(m_itemList, pane);
}
void GRSlideSplitViewController::setItemVC(GRSplitReaderPane *pane)
{
    replacePane(m_reader, pane);
}
void GRSlideSplitViewController::setWebVC(GRSplitBrowserPane *pane)
{
    replacePane(m_web, pane);
}

QList<GRiPadViewController *> GRSlideSplitViewController::allViewControllers() const
{
    QList<GRiPadViewController *> panes;
    // The order is subscription list, item list, reader, browser. Unset or destroyed panes are
    // skipped, so the list may be empty.
    for (GRiPadViewController *pane : std::initializer_list<GRiPadViewController *>{m_tagList, m_itemList, m_reader, m_web})
        if (pane)
            panes.append(pane);
    return panes;
}

bool GRSlideSplitViewController::readerHasContent() const
{
    return m_reader && m_reader->hasContent();
}

bool GRSlideSplitViewController::readerForward() const
{
    return readerHasContent() && m_reader->contentHighlighted();
}

QRectF GRSlideSplitViewController::listFrame() const
{
    return m_itemList && m_itemList->isViewLoaded() ? m_itemList->view()->frame() : QRectF();
}

bool GRSlideSplitViewController::place(ui::View *pane, const QRectF &frame)
{
    pane->setFrame(frame);
    // Returns true only when the view was just added, so callers can adjust stacking on that first
    // placement only.
    if (pane->superview() == view())
        return false;
    view()->addSubview(pane);
    return true;
}

void GRSlideSplitViewController::layoutSubVC()
{
    ui::View *main = view();
    m_laidOutSize = main->bounds().size();
    const bool full = m_web && m_web->isFullScreen();
    const GRSplitLayout::Frames f = GRSplitLayout::frames(m_laidOutSize, m_isPortrait, readerForward(), full);

    // In landscape the subscription list is placed before the reader, so it starts behind it.
    // Whenever the reader is newly added, the list is lifted above it.
    if (!m_isPortrait && m_tagList) {
        place(m_tagList->view(), f.tagList);
        GRSplitShadows::drawShadowForView(m_tagList->view());
    }
    // Without a reader only the landscape subscription list and the toolbar are placed.
    if (m_reader) {
        const bool added = place(m_reader->view(), f.reader);
        if (!m_isPortrait && added && m_tagList)
            main->bringSubviewToFront(m_tagList->view());
        // In portrait the subscription list is placed only when a reader exists, and it goes in
        // front of the reader.
        if (m_isPortrait && m_tagList) {
            place(m_tagList->view(), f.tagList);
            GRSplitShadows::drawShadowForView(m_tagList->view());
            main->bringSubviewToFront(m_tagList->view());
        }
        if (m_itemList)
            layoutItemList(f.itemList);
        if (m_web) {
            ui::View *web = m_web->view();
            web->setFrame(f.browser);
            // When not full screen, the browser goes just above the reader and below the item
            // list, which layoutItemList() raised. When full screen, the lists get their frames
            // again and the browser goes to the front, under only the toolbar placed next.
            if (!full) {
                main->insertSubviewAbove(web, m_reader->view());
            } else {
                if (m_tagList)
                    m_tagList->view()->setFrame(f.tagList);
                if (m_itemList)
                    m_itemList->view()->setFrame(f.itemList);
                main->addSubview(web);
                main->bringSubviewToFront(web);
            }
        }
    }

    // The toolbar is placed last and raised, so it stays above every pane, including a full-screen
    // browser.
    place(m_toolbar, f.toolbar);
    updateToolbar();
    main->bringSubviewToFront(m_toolbar);
}

void GRSlideSplitViewController::layoutItemList(const QRectF &frame)
{
    // In portrait with the reader forward, the list shows a fake edge, takes a tap to come back,
    // and its table ignores touches. In every other case the edge and taps are removed and the
    // list's subviews are enabled.
    if (readerForward() && m_isPortrait) {
        m_itemList->showFakeEdge(true);
        m_gestures.ensureListTap();
        m_mover.setTableInteraction(false);
    } else {
        m_itemList->showFakeEdge(false);
        m_gestures.removeListTaps();
        m_mover.enableListSubviews();
    }
    ui::View *list = m_itemList->view();
    place(list, frame);
    GRSplitShadows::drawShadowForView(list);
    // The extra shadow treatment applies when the list touches the toolbar in landscape (x 0) or
    // is slid past the left edge in portrait (x below 0).
    if ((!m_isPortrait && frame.x() == 0) || (m_isPortrait && frame.x() < 0))
        GRSplitShadows::forward(list, m_toolbar);
    view()->bringSubviewToFront(list);
}

void GRSlideSplitViewController::addVC(GRiPadViewController *pane, bool animated)
{
    if (auto *tagList = qobject_cast<GRSplitTagListPane *>(pane)) {
        setTagListVC(tagList);
        layoutSubVC();
        // The switch takes the stored show type once the subscription list exists.
        updateShowNewAllButton(GRConfiguration::sharedInstance()->tagsShowType());
        return;
    }
    if (auto *list = qobject_cast<GRSplitItemListPane *>(pane)) {
        setItemListVC(list);
        layoutSubVC();
        list->viewWillAppear(animated);
        // Without animation, the appearance calls finish here; with animation, listEnters() takes
        // over the entrance.
        if (!animated) {
            list->viewDidAppear(false);
        } else {
            m_transitions.listEnters(list);
        }
        m_gestures.attachToList(list->view());
        // A new list means the reader's gestures are attached again as well.
        if (m_reader)
            m_gestures.attachToReader(m_reader->view());
        return;
    }
    if (auto *reader = qobject_cast<GRSplitReaderPane *>(pane)) {
        setItemVC(reader);
        layoutSubVC();
        // When an item list is present, the transitions object moves the lists aside and this path
        // does not show the page buttons. Otherwise they appear at once if the reader is forward
        // in page mode.
        if (animated && m_itemList) {
            m_transitions.listsMakeWayForReader();
            return;
        }
        if (shouldDisplayPageButton())
            displayPageButton(true, false);
        return;
    }
    if (auto *web = qobject_cast<GRSplitBrowserPane *>(pane)) {
        setWebVC(web);
        web->setContentHighlighted(true);
        layoutSubVC();
        web->viewWillAppear(animated);
        if (animated)
            web->animatedRepresent();
        web->viewDidAppear(animated);
        m_gestures.attachToBrowser(web->view());
    }
}

void GRSlideSplitViewController::removeVC(GRiPadViewController *pane, bool animated)
{
    // Only item lists are handled; any other pane passed here is ignored.
    auto *list = qobject_cast<GRSplitItemListPane *>(pane);
    if (!list)
        return;
    list->viewWillDisappear(animated);
    if (animated) {
        // The callback clears the slot only if the fading list is still the current one. If
        // another list replaced it meanwhile, the faded one is only deleted, and only while this
        // controller still owns it.
        m_transitions.listFades(list, [this](GRSplitItemListPane *fading) {
            fading->viewDidDisappear(true);
            fading->view()->removeFromSuperview();
            if (m_itemList == fading)
                setItemListVC(nullptr);
            else if (fading->parent() == this)
                fading->deleteLater();
        });
    } else {
        list->view()->removeFromSuperview();
        list->viewDidDisappear(false);
        if (m_itemList == list)
            setItemListVC(nullptr);
    }
    // This runs at once, before any fade finishes, so the other panes take their new frames while
    // the old list fades.
    layoutSubVC();
}

void GRSlideSplitViewController::dismissWebVC()
{
    if (m_web && m_web->isViewLoaded())
        m_web->view()->removeFromSuperview();
    setWebVC(nullptr);
}

void GRSlideSplitViewController::scaleWebVCToFull(bool full)
{
    if (!m_web)
        return;
    // The places are read before layoutSubVC() moves the panes, so followFullScreen() gets both
    // the old places and the new frames.
    const GRSplitPaneTransitions::Places before = m_transitions.places();
    layoutSubVC();
    m_web->layoutSubviews();
    m_transitions.followFullScreen(full, before);
}

void GRSlideSplitViewController::viewWillAppear(bool animated)
{
    for (GRiPadViewController *pane : allViewControllers())
        pane->viewWillAppear(animated);
}

void GRSlideSplitViewController::viewDidAppear(bool animated)
{
    for (GRiPadViewController *pane : allViewControllers())
        pane->viewDidAppear(animated);
}

// Toolbar --------------------------------------------------------------------------------------

qreal GRSlideSplitViewController::marginBetweenButtons()
{
    // Example: a view 748 points tall gets 45, and one 500 points tall gets 30.
    return view()->bounds().height() >= 700 ? 45 : 30;
}

void GRSlideSplitViewController::updateToolbar()
{
    GRSplitShadows::toolbar(m_toolbar);
    m_controls.place(m_toolbar, view()->bounds().height(), marginBetweenButtons());
    // install() uses pageUp, pageDown and the visibility only on its first call; later calls only
    // reattach the buttons.
    m_pageButtons.install(m_toolbar, this, [this] { pageUp(); }, [this] { pageDown(); }, shouldDisplayPageButton());
    m_pageButtons.layout(m_toolbar->frame().height());
    // The buttons fade out whenever there is no visible reader; display() returns early when they
    // are already hidden.
    if (!m_reader || !m_reader->viewIsVisible())
        displayPageButton(false, true);
    updateRefreshButton();
}

void GRSlideSplitViewController::observeValueForKeyPath(const QString &, foundation::Observable *,
                                                        const foundation::KeyValueChange &, void *)
{
    // Every notice from the observation redraws both groups of buttons; the key path and the
    // change are not read.
    m_controls.showTheme();
    m_pageButtons.showTheme();
}

void GRSlideSplitViewController::addButton()
{
    if (m_tagList)
        m_tagList->addSubscription();
}
void GRSlideSplitViewController::refreshButton()
{
    if (m_tagList)
        m_tagList->clickedRefreshButton();
}
void GRSlideSplitViewController::cancelRefreshButton()
{
    if (m_tagList)
        m_tagList->clickedCancelButton();
}
void GRSlideSplitViewController::settingButton()
{
    if (m_tagList)
        m_tagList->clickedSettingsButton();
}
void GRSlideSplitViewController::pageUp()
{
    if (m_reader)
        m_reader->pageUp();
}
void GRSlideSplitViewController::pageDown()
{
    if (m_reader)
        m_reader->pageDown();
}

void GRSlideSplitViewController::updateRefreshButton()
{
    // The refreshing look shows only while the account downloads items, and never without a
    // subscription list.
    m_controls.showRefreshing(m_tagList && m_tagList->accountStatus() == GRAccount::DownloadingItems);
}

void GRSlideSplitViewController::updateRefreshRelevantButton()
{
    // Not while the shown tag refreshes or the account syncs; a download of every item runs long and
    // leaves the switch free.
    const int tagStatus = m_itemList ? m_itemList->tagStatus() : GRTag::Idle;
    const int accountStatus = m_tagList ? m_tagList->accountStatus() : GRAccount::Idle;
    m_controls.setSwitchEnabled(tagStatus == GRTag::Idle
                                && (accountStatus == GRAccount::Idle || accountStatus == GRAccount::DownloadingItems));
}

void GRSlideSplitViewController::updateShowNewAllButton(bool showNew)
{
    m_controls.setSwitchOn(showNew);
}

void GRSlideSplitViewController::switchOn(bool on)
{
    GROperationHintView::sharedInstance().showNewItems(on, view());
    if (m_tagList)
        m_tagList->clickedShowNewButton(on);
    // An existing item list stores the show-new choice itself; without one, the setting goes
    // straight to the configuration.
    if (m_itemList)
        m_itemList->clickedShowNewButton(on);
    else
        GRConfiguration::sharedInstance()->setShowNewItems(on);
}

// Orientation ----------------------------------------------------------------------------------

bool GRSlideSplitViewController::shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation orientation)
{
    // A lock that answers true refuses every orientation before any pane is asked.
    if (rotationLock() && rotationLock()())
        return false;
    // The panes turn with the main screen: one amid a transition of its own holds the turn.
    const QList<GRiPadViewController *> panes = allViewControllers();
    // With no panes, all_of returns true, so the turn is allowed.
    return std::all_of(panes.begin(), panes.end(), [orientation](GRiPadViewController *pane) {
        return pane->shouldAutorotateToInterfaceOrientation(orientation);
    });
}

void GRSlideSplitViewController::willRotateToInterfaceOrientation(sys::InterfaceOrientation, double)
{
    // Interaction stays off from here until didRotateFromInterfaceOrientation().
    view()->setUserInteractionEnabled(false);
}

void GRSlideSplitViewController::willAnimateRotationToInterfaceOrientation(sys::InterfaceOrientation orientation,
                                                                          double duration)
{
    // This is set before the layout because the frames, the item list's handling and the drag
    // hint's picture and message all read m_isPortrait.
    m_isPortrait = sys::isPortrait(orientation);
    layoutSubVC();
    // The hint is due when the reader is highlighted or the item list is slid left past the screen
    // edge.
    m_dragHint.followRotation((m_reader && m_reader->contentHighlighted()) || listFrame().x() < 0);
    for (GRiPadViewController *pane : allViewControllers())
        pane->willAnimateRotationToInterfaceOrientation(orientation, duration);
    // Once the panes have been laid out and told of the turn, views with one of the listed
    // full-screen sizes are lifted above them, in subview order.
    for (ui::View *sub : view()->subviews())
        if (isFullScreenOverlaySize(sub->bounds().size()))
            view()->bringSubviewToFront(sub);
}

void GRSlideSplitViewController::didRotateFromInterfaceOrientation(sys::InterfaceOrientation)
{
    view()->setUserInteractionEnabled(true);
}

// Gestures -------------------------------------------------------------------------------------

void GRSlideSplitViewController::tapGestureOnItemView(ui::GestureRecognizer *recognizer)
{
    m_gestures.tapGestureOnItemView(recognizer);
}

void GRSlideSplitViewController::tapGestureOnWebView(ui::GestureRecognizer *recognizer)
{
    m_gestures.tapGestureOnWebView(recognizer);
}

// Animations -----------------------------------------------------------------------------------

void GRSlideSplitViewController::setInteraction(bool enabled)
{
    // Only the root view and its direct subviews are switched; this is the callback handed to
    // m_animations.
    view()->setUserInteractionEnabled(enabled);
    for (ui::View *sub : view()->subviews())
        sub->setUserInteractionEnabled(enabled);
}

void GRSlideSplitViewController::runFollowUp(GRSplitPaneMover::FollowUp followUp)
{
    using FollowUp = GRSplitPaneMover::FollowUp;
    switch (followUp) {
    case FollowUp::None:
        return;
    // After the reader comes forward, the hint shows if its orientation still needs it, and in
    // page mode the page buttons fade in.
    case FollowUp::ReaderCameForward:
        m_dragHint.show(true);
        if (shouldDisplayPageButton())
            displayPageButton(true, true);
        return;
    case FollowUp::ListOpened:
        // Opening the list fades the page buttons out.
        displayPageButton(false, true);
        return;
    }
}

// Page buttons -------------------------------------------------------------------

bool GRSlideSplitViewController::shouldDisplayPageButton() const
{
    // Needs both the reader forward and the configuration's swipe mode equal to
    // kSingleWebViewSwipeMode; the mode is read on every call.
    return readerForward() && GRConfiguration::sharedInstance()->swipeMode() == kSingleWebViewSwipeMode;
}

void GRSlideSplitViewController::displayPageButton(bool show, bool animated)
{
    m_pageButtons.display(show, animated);
}
