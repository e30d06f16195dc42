/*
 * Runs the sliding split screen: a root view that holds up to four panes (tag list, item list,
 * reader, browser) and a vertical toolbar. layoutSubVC gets every frame from GRSplitLayout and
 * sets the stacking order; it runs again after panes are added or removed, on rotation, and when
 * the root's size changes. Pans on the toolbar, item list, reader and browser drag the item list
 * sideways. When a pan ends, GRSplitSnap picks where the list settles, applySnap bounces it there,
 * and runFollowUp updates the drag hint and page buttons once that animation finishes.
 * m_isPortrait must be current before layoutSubVC runs, because layoutSubVC reads it.
 */
#include "mainscreen/GRSlideSplitViewController.h"

#include "appearance/GROperationHintView.h"
#include "appearance/GRSplitViewToolbar.h"
#include "appearance/GRSwitchView.h"
#include "appearance/GRThemeManager.h"
#include "core/GRConfiguration.h"
#include "mainscreen/GRSlideSplitView.h"
#include "mainscreen/GRSplitLayout.h"
#include "platform/foundation/StringsTable.h"
#include "platform/system/Application.h"
#include "platform/ui/AnimationGroup.h"
#include "platform/ui/BasicAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KeyframeAnimation.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"

#include <QPainterPath>
#include <cmath>

namespace {

// One lock is shared by every instance; while it is empty or returns false, rotation is allowed.
std::function<bool()> &rotationLock()
{
    static std::function<bool()> lock;
    return lock;
}

const QString kPosition = QStringLiteral("position");

// Sizes of the full-screen overlays that must stay above the panes after a rotation.
bool isFullScreenOverlaySize(QSizeF size)
{
    static const QSizeF sizes[] = {{768, 1024}, {1024, 768}, {768, 1004}, {1024, 748}, {1024, 788}, {768, 1044}};
    for (const QSizeF &s : sizes)
        if (size == s)
            return true;
    return false;
}

bool isTableView(const ui::View *view)
{
    // Compares the most derived class name exactly, so a subclass of ui::TableView does not match.
    return qstrcmp(view->metaObject()->className(), "ui::TableView") == 0;
}

} // namespace

// The toolbar and its pan exist from construction, before loadView runs. The pan reports to this
// controller as its delegate, so the gesture rules below govern it. The drag hint reads the view
// and the orientation through lambdas, so it always sees their current values.
GRSlideSplitViewController::GRSlideSplitViewController(QObject *parent)
    : ui::ViewController(parent),
      m_animations([this](bool enabled) { setInteraction(enabled); }),
      m_dragHint(m_animations, [this] { return view(); }, [this] { return m_isPortrait; }),
      m_pageButtons(m_animations)
{
    m_toolbar = new GRSplitViewToolbar(QRectF());
    m_toolbar->setSplitVC(this);
    m_toolbarPan = new ui::PanGestureRecognizer;
    m_toolbarPan->addTarget(this, [this](ui::GestureRecognizer *g) { panOnToolbarGesture(g); });
    m_toolbarPan->setDelegate(this);
    m_toolbar->addGestureRecognizer(m_toolbarPan);
}

GRSlideSplitViewController::~GRSlideSplitViewController()
{
    // The toolbar's back pointer is cleared first. Once the toolbar has a parent widget, that
    // parent deletes it; otherwise nothing else owns it, so it is deleted here.
    m_toolbar->setSplitVC(nullptr);
    if (!m_toolbar->parentWidget())
        delete m_toolbar;
}

void GRSlideSplitViewController::setRotationLock(std::function<bool()> lock)
{
    rotationLock() = std::move(lock);
}

void GRSlideSplitViewController::loadView()
{
    // The root starts at 1024 by 748 and resizes with its container. Each resize lays out again
    // only when the size differs from the one last laid out.
    auto *root = new GRSlideSplitView(QRectF(0, 0, 1024, 748));
    root->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    root->onResize = [this] { relayoutIfResized(); };
    setView(root);
    m_isPortrait = sys::isPortrait(sys::Application::sharedApplication().statusBarOrientation());
}

void GRSlideSplitViewController::relayoutIfResized()
{
    if (view()->bounds().size() != m_laidOutSize)
        layoutSubVC();
}

// Panes ----------------------------------------------------------------------------------------

template <typename Pane>
void GRSlideSplitViewController::replacePane(QPointer<Pane> &slot, Pane *pane)
{
    // The early return for the same pane is needed: without it, the pane would be parented here
    // and then deleted as the old one. A replaced pane is deleted later only if this controller
    // still owns it.
    Pane *old = slot;
    if (old == pane)
        return;
    slot = pane;
    if (pane) {
        pane->setParent(this);
        pane->setSplitCoverViewController(this);
    }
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
    // The order is tag list, item list, reader, browser. Empty slots are skipped, and appearance
    // calls reach the panes in this order.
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
    // Without a loaded list this is an empty rect at x 0, so callers' tests of x > 0 and x < 0
    // both come out false.
    return m_itemList && m_itemList->isViewLoaded() ? m_itemList->view()->frame() : QRectF();
}

// The frame is always applied. The result is true only when the pane was newly added to the root,
// which layoutSubVC uses to restack the tag list.
bool GRSlideSplitViewController::place(ui::View *pane, const QRectF &frame)
{
    pane->setFrame(frame);
    if (pane->superview() == view())
        return false;
    view()->addSubview(pane);
    return true;
}

void GRSlideSplitViewController::drawShadowForView(ui::View *pane)
{
    ui::Layer &layer = pane->layer();
    layer.setShadowOffset(QSizeF(0, 0));
    layer.setShadowOpacity(0.7);
    layer.setShadowRadius(10);
    QPainterPath path;
    path.addRect(pane->bounds());
    layer.setShadowPath(path);
}

// Stacking from bottom to top: in landscape the tag list and then the reader, in portrait the
// reader and then the tag list; the item list above those; the browser just above the reader, or
// on top when full screen; the toolbar always last. Without a reader, only the toolbar is placed,
// plus the tag list in landscape.
void GRSlideSplitViewController::layoutSubVC()
{
    ui::View *main = view();
    m_laidOutSize = main->bounds().size();
    const bool full = m_web && m_web->isFullScreen();
    const GRSplitLayout::Frames f = GRSplitLayout::frames(m_laidOutSize, m_isPortrait, readerForward(), full);

    bool skipToToolbar = false;
    if (!m_isPortrait) {
        if (m_tagList) {
            place(m_tagList->view(), f.tagList);
            drawShadowForView(m_tagList->view());
        }
        skipToToolbar = !m_reader;
    } else {
        skipToToolbar = !m_reader;
    }

    if (!skipToToolbar) {
        const bool added = place(m_reader->view(), f.reader);
        if (!m_isPortrait && added && m_tagList)
            main->bringSubviewToFront(m_tagList->view());
        if (m_isPortrait && m_tagList) {
            place(m_tagList->view(), f.tagList);
            drawShadowForView(m_tagList->view());
            main->bringSubviewToFront(m_tagList->view());
        }
        if (m_itemList) {
            // With the reader forward in portrait, the list shows a fake edge, gets a tap
            // recognizer to reopen it, and has its table disabled. Otherwise every direct subview
            // of the list is enabled again.
            if (readerForward() && m_isPortrait) {
                m_itemList->showFakeEdge(true);
                ensureListTap();
                setTableInteraction(false);
            } else {
                m_itemList->showFakeEdge(false);
                removeListTaps();
                for (ui::View *sub : m_itemList->view()->subviews())
                    sub->setUserInteractionEnabled(true);
            }
            ui::View *list = m_itemList->view();
            place(list, f.itemList);
            drawShadowForView(list);
            // In these list positions (landscape x 0, portrait x negative), the lighter shadows
            // that forwardShadows also sets are used.
            if ((!m_isPortrait && f.itemList.x() == 0) || (m_isPortrait && f.itemList.x() < 0)) {
                list->layer().setShadowOpacity(0.5);
                list->layer().setShadowRadius(5);
                m_toolbar->layer().setShadowOpacity(0.5);
                m_toolbar->layer().setShadowRadius(2);
            }
            main->bringSubviewToFront(list);
        }
        if (m_web) {
            ui::View *web = m_web->view();
            web->setFrame(f.browser);
            if (!full) {
                // m_reader is non-null here, because skipToToolbar is false only when there is a
                // reader.
                main->insertSubviewAbove(web, m_reader->view());
            } else {
                // Full screen only updates the frames of the lists without adding them again, then
                // puts the browser above everything except the toolbar.
                if (m_tagList)
                    m_tagList->view()->setFrame(f.tagList);
                if (m_itemList)
                    m_itemList->view()->setFrame(f.itemList);
                main->addSubview(web);
                main->bringSubviewToFront(web);
            }
        }
    }

    place(m_toolbar, f.toolbar);
    updateToolbar();
    main->bringSubviewToFront(m_toolbar);
}

// Each pane kind is recognised by qobject_cast, stored through its setter, and laid out before any
// entry animation is built.
void GRSlideSplitViewController::addVC(GRiPadViewController *pane, bool animated)
{
    if (auto *tagList = qobject_cast<GRSplitTagListPane *>(pane)) {
        setTagListVC(tagList);
        layoutSubVC();
        updateShowNewAllButton(GRConfiguration::sharedInstance()->tagsShowType());
        return;
    }
    if (auto *list = qobject_cast<GRSplitItemListPane *>(pane)) {
        setItemListVC(list);
        layoutSubVC();
        list->viewWillAppear(animated);
        if (!animated) {
            list->viewDidAppear(false);
        } else {
            ui::Layer &layer = list->view()->layer();
            const qreal y = layer.position().y();
            const qreal W = view()->frame().width();
            QPointer<GRSplitItemListPane> appearing(list);
            // The list enters from beyond the right edge (e.g. W 1024 starts it at x 1226), passes
            // through 566 + bounceDistance(W - 364), and settles at 566.
            auto bounce = m_animations.bounceAnimation(QPointF(W + 202, y), QPointF(566 + bounceDistance(W - 364), y), QPointF(566, y));
            // viewDidAppear waits for the animation to finish; the QPointer skips the call if the
            // list was deleted in the meantime.
            m_animations.track(layer, bounce, kPosition, [appearing] {
                if (appearing)
                    appearing->viewDidAppear(true);
            });
            // The model position is set to the end value after tracking, so the layer's own
            // position matches where the animation ends.
            layer.setPosition(QPointF(566, y));
        }
        // ensurePan adds nothing when the view already has a pan delegated to this controller, so
        // repeated adds don't stack recognizers.
        ensurePan(list->view(), &GRSlideSplitViewController::panOnListGesture);
        if (m_reader)
            ensurePan(m_reader->view(), &GRSlideSplitViewController::panOnItemGesture);
        return;
    }
    if (auto *reader = qobject_cast<GRSplitReaderPane *>(pane)) {
        setItemVC(reader);
        layoutSubVC();
        // In portrait, the list slides in from x 566 and the tag list from 204 to their laid-out
        // positions. In landscape, the list bounces from 566 through 182 to 202 and keeps 202 as
        // its position. ReaderCameForward then shows the drag hint and, when allowed, the page
        // buttons, which is why this branch returns before the page-button check.
        if (animated && m_itemList) {
            ui::Layer &list = m_itemList->view()->layer();
            const QPointF listTo = list.position();
            std::shared_ptr<ui::Animation> listAnimation;
            if (m_isPortrait) {
                listAnimation = m_animations.slidingAnimation(QPointF(566, listTo.y()), listTo);
                if (m_tagList) {
                    ui::Layer &tags = m_tagList->view()->layer();
                    m_animations.track(tags, m_animations.slidingAnimation(QPointF(204, tags.position().y()), tags.position()), kPosition);
                }
            } else {
                listAnimation = m_animations.bounceAnimation(QPointF(566, listTo.y()), QPointF(182, listTo.y()), QPointF(202, listTo.y()));
                list.setPosition(QPointF(202, listTo.y()));
            }
            m_animations.track(list, listAnimation, kPosition, [this] { runFollowUp(FollowUp::ReaderCameForward); });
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
        ensurePan(web->view(), &GRSlideSplitViewController::panOnWebGesture);
    }
}

// Only item lists are removed; any other pane is ignored. layoutSubVC runs at once in both cases,
// so during a fade the fading list is still in its slot and still laid out.
void GRSlideSplitViewController::removeVC(GRiPadViewController *pane, bool animated)
{
    auto *list = qobject_cast<GRSplitItemListPane *>(pane);
    if (!list)
        return;
    list->viewWillDisappear(animated);
    if (animated) {
        ui::Layer &layer = list->view()->layer();
        // The fade is kept after it finishes and the layer's opacity is set to 0, so the list
        // stays invisible until the completion removes it.
        auto fade = ui::BasicAnimation::create(QStringLiteral("opacity"), 1.0, 0.0);
        fade->setCurve(ui::Curve::EaseIn);
        fade->setRemovedOnCompletion(false);
        // The list that faded is the one that goes, even when a newer list has taken its place.
        QPointer<GRSplitItemListPane> fading(list);
        m_animations.track(layer, fade, QStringLiteral("itemListRemove"), [this, fading] {
            if (!fading)
                return;
            fading->view()->layer().removeAnimationForKey(QStringLiteral("itemListRemove"));
            fading->viewDidDisappear(true);
            fading->view()->removeFromSuperview();
            if (m_itemList == fading)
                setItemListVC(nullptr);
            else if (fading->parent() == this)
                fading->deleteLater();
        });
        layer.setOpacity(0);
    } else {
        list->view()->removeFromSuperview();
        list->viewDidDisappear(false);
        if (m_itemList == list)
            setItemListVC(nullptr);
    }
    layoutSubVC();
}

void GRSlideSplitViewController::dismissWebVC()
{
    // The view is removed only when it is loaded; replacePane then deletes the browser if this
    // controller owns it.
    if (m_web && m_web->isViewLoaded())
        m_web->view()->removeFromSuperview();
    setWebVC(nullptr);
}

// The old positions are captured before layoutSubVC moves the layers, and each layer then animates
// from its old position to its new one. The new frames come from the browser's isFullScreen inside
// layoutSubVC. The full parameter only picks the animation: a plain slide, or a 0.25 s
// slide-and-bounds group when returning to normal size.
void GRSlideSplitViewController::scaleWebVCToFull(bool full)
{
    if (!m_web)
        return;
    ui::Layer &web = m_web->view()->layer();
    const QPointF webFrom = web.position();
    const QRectF webBounds = web.bounds();
    const QPointF toolbarFrom = m_toolbar->layer().position();
    const QPointF listFrom = m_itemList ? m_itemList->view()->layer().position() : QPointF();
    const QPointF tagsFrom = m_tagList ? m_tagList->view()->layer().position() : QPointF();
    layoutSubVC();
    m_web->layoutSubviews();
    if (full) {
        m_animations.track(web, m_animations.slidingAnimation(webFrom, web.position()), kPosition);
    } else {
        auto slide = m_animations.slidingAnimation(webFrom, web.position());
        slide->setDelegate(nullptr);
        auto bounds = ui::BasicAnimation::create(QStringLiteral("bounds"), webBounds, web.bounds());
        auto group = ui::AnimationGroup::create({slide, bounds});
        group->setDuration(0.25);
        m_animations.track(web, group, QStringLiteral("scaleNormal"));
    }
    m_animations.track(m_toolbar->layer(), m_animations.slidingAnimation(toolbarFrom, m_toolbar->layer().position()), kPosition);
    if (m_itemList) {
        ui::Layer &list = m_itemList->view()->layer();
        m_animations.track(list, m_animations.slidingAnimation(listFrom, list.position()), kPosition);
    }
    if (m_tagList) {
        ui::Layer &tags = m_tagList->view()->layer();
        m_animations.track(tags, m_animations.slidingAnimation(tagsFrom, tags.position()), kPosition);
    }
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
    // For example, a root height of 748 gives 45.
    return view()->bounds().height() >= 700 ? 45 : 30;
}

// Called on every layout: the buttons and the switch are made only once, added again only when
// they are not in the toolbar, and the button frames are recomputed each time. With H 748, the
// refresh button sits at y 748 + 7 - 44 - 13 = 698 and the settings button at 698 - 45 - 20 = 633.
void GRSlideSplitViewController::updateToolbar()
{
    ui::Layer &shadow = m_toolbar->layer();
    shadow.setShadowOffset(QSizeF(2, 0));
    shadow.setShadowOpacity(0.7);
    shadow.setShadowRadius(5);
    QPainterPath path;
    path.addRect(m_toolbar->bounds());
    shadow.setShadowPath(path);

    GRThemeManager &theme = GRThemeManager::sharedInstance();
    const qreal h = m_toolbar->frame().height();
    const qreal H = view()->bounds().height();
    auto makeButton = [this](QPointer<ui::Button> &slot, const ui::Image &image, void (GRSlideSplitViewController::*action)()) {
        if (!slot) {
            slot = new ui::Button;
            slot->setImage(image);
            slot->setShowsTouchWhenHighlighted(true);
            slot->addTarget(ui::ControlEvent::TouchUpInside, this, [this, action](ui::Control *) { (this->*action)(); });
        }
        if (slot->superview() != m_toolbar)
            m_toolbar->addSubview(slot);
    };

    makeButton(m_addButton, theme.gToolbarAddButtonImage(), &GRSlideSplitViewController::addButton);
    m_addButton->setFrame(QRectF(0, 0, 44, 44));

    if (!m_switch) {
        // The switch is placed at y 44 + 34 = 78, below the add button, and only when it is first
        // made.
        m_switch = new GRSwitchView(QRectF(0, m_addButton->frame().bottom() + 34, 44, 151));
        m_switch->setDelegate(this);
    }
    if (m_switch->superview() != m_toolbar)
        m_toolbar->addSubview(m_switch);

    m_pageButtons.install(m_toolbar, this, [this] { pageUp(); }, [this] { pageDown(); }, shouldDisplayPageButton());
    m_pageButtons.layout(h);
    // The page buttons are hidden whenever no reader is visible, even if install asked for them.
    if (!m_reader || !m_reader->viewIsVisible())
        displayPageButton(false, true);

    makeButton(m_refreshButton, theme.gToolbarRefreshButtonImage(), &GRSlideSplitViewController::refreshButton);
    m_refreshButton->setFrame(QRectF(0, H + 7 - 44 - 13, 44, 44));
    makeButton(m_cancelRefreshButton, theme.gToolbarCancelRefreshButtonImage(), &GRSlideSplitViewController::cancelRefreshButton);
    // Refresh and cancel share a frame, and updateRefreshButton shows exactly one of them.
    m_cancelRefreshButton->setFrame(m_refreshButton->frame());
    updateRefreshButton();
    makeButton(m_settingButton, theme.gToolbarSettingButtonImage(), &GRSlideSplitViewController::settingButton);
    m_settingButton->setFrame(QRectF(0, m_refreshButton->frame().top() - marginBetweenButtons() - 20, 44, 44));
}

// Toolbar actions forward to the tag list or the reader, and do nothing when that pane is absent.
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
    if (!m_refreshButton || !m_cancelRefreshButton)
        return;
    // An account status of 7 swaps the refresh button for the cancel button.
    const bool downloading = m_tagList && m_tagList->accountStatus() == 7;
    m_refreshButton->setViewHidden(downloading);
    m_cancelRefreshButton->setViewHidden(!downloading);
}

void GRSlideSplitViewController::updateRefreshRelevantButton()
{
    if (!m_switch)
        return;
    // Missing panes count as status 0, so with no panes the switch is enabled.
    const int tagStatus = m_itemList ? m_itemList->tagStatus() : 0;
    const int accountStatus = m_tagList ? m_tagList->accountStatus() : 0;
    m_switch->setSwitchEnabled(tagStatus == 0 && (accountStatus == 0 || accountStatus == 7));
}

void GRSlideSplitViewController::updateShowNewAllButton(bool showNew)
{
    if (m_switch)
        m_switch->setOn(showNew, false);
}

void GRSlideSplitViewController::switchOn(bool on)
{
    GROperationHintView::sharedInstance().showNewItems(on, view());
    if (m_tagList)
        m_tagList->clickedShowNewButton(on);
    // Without an item list, the setting is written straight to the configuration.
    if (m_itemList)
        m_itemList->clickedShowNewButton(on);
    else
        GRConfiguration::sharedInstance()->setShowNewItems(on);
}

// Orientation ----------------------------------------------------------------------------------

bool GRSlideSplitViewController::shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation)
{
    return !(rotationLock() && rotationLock()());
}

void GRSlideSplitViewController::willRotateToInterfaceOrientation(sys::InterfaceOrientation, double)
{
    // Touches stay off from here until didRotateFromInterfaceOrientation turns them back on.
    view()->setUserInteractionEnabled(false);
}

void GRSlideSplitViewController::willAnimateRotationToInterfaceOrientation(sys::InterfaceOrientation orientation,
                                                                          double duration)
{
    // The orientation is updated before layoutSubVC, which reads it.
    m_isPortrait = sys::isPortrait(orientation);
    layoutSubVC();
    // The hint follows according to whether the reader is highlighted or the list sits past the
    // left edge.
    m_dragHint.followRotation((m_reader && m_reader->contentHighlighted()) || listFrame().x() < 0);
    for (GRiPadViewController *pane : allViewControllers())
        pane->willAnimateRotationToInterfaceOrientation(orientation, duration);
    // Subviews with one of the listed overlay sizes are raised above the panes just laid out.
    for (ui::View *sub : view()->subviews())
        if (isFullScreenOverlaySize(sub->bounds().size()))
            view()->bringSubviewToFront(sub);
}

void GRSlideSplitViewController::didRotateFromInterfaceOrientation(sys::InterfaceOrientation)
{
    view()->setUserInteractionEnabled(true);
}

// Gestures -------------------------------------------------------------------------------------

GRSplitSnap::Context GRSlideSplitViewController::snapContext(qreal d) const
{
    // Callers pass the list centre's horizontal travel since the pan began. m_listPosition is set
    // only by panOnListGesture, so toolbar and reader pans reuse its last value.
    GRSplitSnap::Context c;
    c.portrait = m_isPortrait;
    c.readerExists = m_reader != nullptr;
    c.readerHasContent = readerHasContent();
    c.readerForward = readerForward();
    c.listPosition = m_listPosition;
    c.d = d;
    return c;
}

void GRSlideSplitViewController::highlight(bool on)
{
    if (m_reader)
        m_reader->setContentHighlighted(on);
    if (m_web)
        m_web->setContentHighlighted(on);
}

// forwardShadows lightens the shadows of the list and the toolbar. openShadows restores only
// opacity 0.7 and leaves the radii as they were set.
void GRSlideSplitViewController::forwardShadows()
{
    if (m_itemList) {
        m_itemList->view()->layer().setShadowOpacity(0.5);
        m_itemList->view()->layer().setShadowRadius(5);
    }
    m_toolbar->layer().setShadowOpacity(0.5);
    m_toolbar->layer().setShadowRadius(2);
}

void GRSlideSplitViewController::openShadows()
{
    if (m_itemList)
        m_itemList->view()->layer().setShadowOpacity(0.7);
    m_toolbar->layer().setShadowOpacity(0.7);
}

void GRSlideSplitViewController::setTableInteraction(bool enabled)
{
    if (!m_itemList)
        return;
    for (ui::View *sub : m_itemList->view()->subviews())
        if (isTableView(sub))
            sub->setUserInteractionEnabled(enabled);
}

void GRSlideSplitViewController::ensureListTap()
{
    if (!m_itemList)
        return;
    ui::View *list = m_itemList->view();
    // Any existing tap recognizer counts, so the list gets at most one tap recognizer from this
    // method.
    for (ui::GestureRecognizer *g : list->gestureRecognizers())
        if (qobject_cast<ui::TapGestureRecognizer *>(g))
            return;
    auto *tap = new ui::TapGestureRecognizer;
    // Taps reach tapGestureOnList, and gestureRecognizerShouldReceiveTouch passes only touches to
    // the right of x 364.
    tap->addTarget(this, [this](ui::GestureRecognizer *g) { tapGestureOnList(g); });
    tap->setDelegate(this);
    list->addGestureRecognizer(tap);
}

void GRSlideSplitViewController::removeListTaps()
{
    if (!m_itemList)
        return;
    // Removes every tap recognizer on the list, including ones that ensureListTap did not add.
    for (ui::GestureRecognizer *g : m_itemList->view()->gestureRecognizers())
        if (qobject_cast<ui::TapGestureRecognizer *>(g))
            m_itemList->view()->removeGestureRecognizer(g);
}

void GRSlideSplitViewController::ensurePan(ui::View *target, void (GRSlideSplitViewController::*action)(ui::GestureRecognizer *))
{
    // Only a pan delegated to this controller counts as already present; other pans on the view
    // are left alone.
    for (ui::GestureRecognizer *g : target->gestureRecognizers())
        if (qobject_cast<ui::PanGestureRecognizer *>(g) && g->delegate() == this)
            return;
    auto *pan = new ui::PanGestureRecognizer;
    pan->addTarget(this, [this, action](ui::GestureRecognizer *g) { (this->*action)(g); });
    pan->setDelegate(this);
    target->addGestureRecognizer(pan);
}

// Sets the portrait forward state: the tag list slides to its forward place, the reader is
// highlighted (or, without content, the list's fake edge is shown), and the list can be tapped but
// its table is disabled.
void GRSlideSplitViewController::collapseExtras()
{
    if (m_tagList) {
        ui::Layer &tags = m_tagList->view()->layer();
        m_animations.slideLayer(tags, QPointF(GRSplitSnap::kTagListForwardPortrait, tags.position().y()));
    }
    if (readerHasContent())
        highlight(true);
    else if (m_itemList)
        m_itemList->showFakeEdge(true);
    ensureListTap();
    setTableInteraction(false);
}

// The tap recognizer stays on the list; tapGestureOnList ignores taps once the list's x is no
// longer negative.
void GRSlideSplitViewController::openExtras()
{
    if (m_tagList) {
        ui::Layer &tags = m_tagList->view()->layer();
        m_animations.slideLayer(tags, QPointF(GRSplitSnap::kTagListOpen, tags.position().y()));
    }
    if (readerHasContent())
        highlight(false);
    else if (m_itemList)
        m_itemList->showFakeEdge(false);
    if (m_itemList)
        for (ui::View *sub : m_itemList->view()->subviews())
            sub->setUserInteractionEnabled(true);
}

void GRSlideSplitViewController::bounceList(qreal through, qreal target, FollowUp followUp)
{
    if (!m_itemList)
        return;
    ui::Layer &layer = m_itemList->view()->layer();
    // Starting from the presentation position lets an interrupted animation continue from where
    // the list is drawn instead of jumping.
    const QPointF from = layer.presentationPosition();
    const qreal y = layer.position().y();
    m_animations.track(layer, m_animations.bounceAnimation(from, QPointF(through, y), QPointF(target, y)), kPosition,
               [this, followUp] { runFollowUp(followUp); });
    // The model position is set to the target, so the list stays there after the bounce.
    layer.setPosition(QPointF(target, y));
}

void GRSlideSplitViewController::applySnap(const GRSplitSnap::Decision &decision)
{
    using Kind = GRSplitSnap::Kind;
    switch (decision.kind) {
    case Kind::None:
        return;
    case Kind::BackToOpen:
        bounceList(decision.through, decision.target, FollowUp::None);
        return;
    case Kind::BackToForward:
        bounceList(decision.through, decision.target, FollowUp::None);
        if (readerHasContent())
            highlight(true);
        return;
    case Kind::Forward:
        bounceList(decision.through, decision.target, FollowUp::ReaderCameForward);
        if (m_isPortrait)
            collapseExtras();
        else if (readerHasContent())
            highlight(true);
        forwardShadows();
        return;
    case Kind::Open: {
        const bool content = readerHasContent();
        bounceList(decision.through, decision.target, FollowUp::ListOpened);
        if (m_isPortrait)
            openExtras();
        else if (content)
            highlight(false);
        openShadows();
        return;
    }
    }
}

void GRSlideSplitViewController::dimWhileDragging(ui::PanGestureRecognizer *pan, bool dimPanes)
{
    // The translation is reset after each read, so dx is the movement since the previous update,
    // not since the pan began.
    const qreal dx = pan->translationInView(view()).x();
    pan->setTranslation(QPointF(), view());
    if (!m_itemList)
        return;
    if (dimPanes) {
        const qreal f = GRSplitSnap::dimmingFactor(dx, listFrame().right(), view()->bounds().width(), m_isPortrait,
                                                   readerForward());
        // A factor of 1 gives an angle of asin(0.7), about 0.775 radians.
        const qreal angle = f * std::asin(0.7);
        if (m_reader)
            m_reader->easeInOutMaskByAngel(angle);
        if (m_web)
            m_web->easeInOutMaskByAngel(angle);
    }
    ui::View *list = m_itemList->view();
    // The list moves by dx with implicit animation turned off, so it tracks the finger directly.
    ui::ViewAnimation::withoutAnimation([&] { list->setCenter(list->center() + QPointF(dx, 0)); });
}

void GRSlideSplitViewController::panOnToolbarGesture(ui::GestureRecognizer *recognizer)
{
    auto *pan = static_cast<ui::PanGestureRecognizer *>(recognizer);
    switch (pan->state()) {
    case ui::GestureState::Began:
        // Whether to ignore the pan is decided once, at Began, and holds for the whole gesture. It
        // is ignored while the reader has content that is not forward, or, without content, while
        // the list's x is positive.
        m_toolbarPanIgnored = (readerHasContent() && !readerForward()) || (!readerHasContent() && listFrame().x() > 0);
        if (m_toolbarPanIgnored)
            return;
        m_panStartCenter = m_itemList ? m_itemList->view()->center() : QPointF();
        pan->setTranslation(QPointF(), view());
        return;
    case ui::GestureState::Changed:
        // Panes are dimmed only when the reader has content; the list moves either way.
        if (!m_toolbarPanIgnored)
            dimWhileDragging(pan, readerHasContent());
        return;
    // Any other state ends the pan, and the list snaps according to its total travel from the
    // start centre.
    default:
        if (m_toolbarPanIgnored || !m_itemList)
            return;
        applySnap(GRSplitSnap::endOfPanOnToolbar(snapContext(m_itemList->view()->center().x() - m_panStartCenter.x())));
        return;
    }
}

void GRSlideSplitViewController::panOnListGesture(ui::GestureRecognizer *recognizer)
{
    auto *pan = static_cast<ui::PanGestureRecognizer *>(recognizer);
    if (!m_itemList)
        return;
    switch (pan->state()) {
    case ui::GestureState::Began: {
        const bool content = readerHasContent();
        // Open counts as 1 and anything else as 2 in the snap context.
        const bool atOpen = (content && !readerForward()) || (!content && listFrame().x() > 0);
        m_listPosition = atOpen ? 1 : 2;
        const qreal vx = pan->velocityInView(view()).x();
        // A fast leftward flick from open sends the list forward at once, and in portrait also
        // collapses the extras. m_panFlicked makes the rest of the gesture be ignored.
        if (atOpen && vx < -GRSplitSnap::kFlickVelocity) {
            m_panFlicked = true;
            if (m_isPortrait) {
                bounceList(GRSplitSnap::kForwardPortrait - bounceDistance(-684), GRSplitSnap::kForwardPortrait,
                           FollowUp::ReaderCameForward);
                collapseExtras();
            } else {
                bounceList(GRSplitSnap::kForwardLandscape - bounceDistance(-364), GRSplitSnap::kForwardLandscape,
                           FollowUp::ReaderCameForward);
                if (content)
                    highlight(true);
            }
            forwardShadows();
            return;
        }
        // A fast rightward flick opens the list only in landscape, and only when the list is not
        // already open.
        if (!atOpen && !m_isPortrait && vx > GRSplitSnap::kFlickVelocity) {
            m_panFlicked = true;
            bounceList(GRSplitSnap::kOpen - bounceDistance(364), GRSplitSnap::kOpen, FollowUp::ListOpened);
            if (content)
                highlight(false);
            openShadows();
            return;
        }
        startPanOnPane(pan);
        return;
    }
    default:
        followPanOnPane(pan, &GRSplitSnap::endOfPanOnList);
        return;
    }
}

// Browser pans behave exactly like reader pans.
void GRSlideSplitViewController::panOnWebGesture(ui::GestureRecognizer *recognizer)
{
    panOnItemGesture(recognizer);
}

void GRSlideSplitViewController::panOnItemGesture(ui::GestureRecognizer *recognizer)
{
    auto *pan = static_cast<ui::PanGestureRecognizer *>(recognizer);
    if (!m_itemList)
        return;
    switch (pan->state()) {
    case ui::GestureState::Began:
        // Only a leftward flick counts here, because gestureRecognizerShouldBegin already limits
        // these pans to landscape with the list's x positive.
        if (pan->velocityInView(view()).x() < -GRSplitSnap::kFlickVelocity) {
            m_panFlicked = true;
            bounceList(GRSplitSnap::kForwardLandscape - bounceDistance(-364), GRSplitSnap::kForwardLandscape,
                       FollowUp::ReaderCameForward);
            if (readerHasContent())
                highlight(true);
            forwardShadows();
            return;
        }
        startPanOnPane(pan);
        return;
    default:
        followPanOnPane(pan, &GRSplitSnap::endOfPanOnReader);
        return;
    }
}

void GRSlideSplitViewController::startPanOnPane(ui::PanGestureRecognizer *pan)
{
    // Resetting the translation here makes the first Changed delta start from this point.
    m_panStartCenter = m_itemList->view()->center();
    pan->setTranslation(QPointF(), view());
}

void GRSlideSplitViewController::followPanOnPane(ui::PanGestureRecognizer *pan,
                                                 GRSplitSnap::Decision (*endOfPan)(const GRSplitSnap::Context &))
{
    if (pan->state() == ui::GestureState::Changed) {
        if (!m_panFlicked)
            dimWhileDragging(pan, true);
        return;
    }
    // A flick already sent the list on its way when the pan began.
    if (m_panFlicked) {
        m_panFlicked = false;
        return;
    }
    // For example, a start centre x of 400 and a current x of 250 give a travel of -150.
    applySnap(endOfPan(snapContext(m_itemList->view()->center().x() - m_panStartCenter.x())));
}

void GRSlideSplitViewController::tapGestureOnItemView(ui::GestureRecognizer *recognizer)
{
    // Acts only in landscape, when the reader has content that is not yet forward.
    if (!m_reader || recognizer->view() != m_reader->view() || m_isPortrait || !readerHasContent() || readerForward())
        return;
    bounceList(182, GRSplitSnap::kForwardLandscape, FollowUp::ReaderCameForward);
    highlight(true);
    forwardShadows();
}

void GRSlideSplitViewController::tapGestureOnWebView(ui::GestureRecognizer *recognizer)
{
    // There is no follow-up here, so bringing the browser forward leaves the drag hint and page
    // buttons as they were.
    if (!m_web || recognizer->view() != m_web->view() || m_isPortrait || m_web->contentHighlighted())
        return;
    bounceList(182, GRSplitSnap::kForwardLandscape, FollowUp::None);
    highlight(true);
    forwardShadows();
}

void GRSlideSplitViewController::tapGestureOnList(ui::GestureRecognizer *recognizer)
{
    // Acts only in portrait, with a reader present and the list past the left edge. The list
    // bounces through 586 to kOpen, reversing what collapseExtras set.
    if (!m_itemList || recognizer->view() != m_itemList->view() || !m_isPortrait || !m_reader || listFrame().x() >= 0)
        return;
    const bool content = readerHasContent();
    bounceList(586, GRSplitSnap::kOpen, FollowUp::ListOpened);
    if (m_tagList) {
        ui::Layer &tags = m_tagList->view()->layer();
        m_animations.slideLayer(tags, QPointF(GRSplitSnap::kTagListOpen, tags.position().y()));
    }
    if (content)
        highlight(false);
    else
        m_itemList->showFakeEdge(false);
    openShadows();
    for (ui::View *sub : m_itemList->view()->subviews())
        sub->setUserInteractionEnabled(true);
}

bool GRSlideSplitViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer *recognizer)
{
    const bool isPan = qobject_cast<ui::PanGestureRecognizer *>(recognizer) != nullptr;
    ui::View *on = recognizer->view();
    // List pans obey the list's dragEnabled. Reader and browser pans start only in landscape with
    // the list's x positive. The toolbar pan and taps always start.
    if (isPan && m_itemList && on == m_itemList->view())
        return m_itemList->dragEnabled();
    if (isPan && ((m_reader && on == m_reader->view()) || (m_web && on == m_web->view())))
        return !m_isPortrait && listFrame().x() > 0;
    return true;
}

bool GRSlideSplitViewController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer *recognizer,
                                                                     const ui::Touch &touch)
{
    ui::View *on = recognizer->view();
    // List taps count only to the right of x 364, in the touched view's coordinates.
    if (m_itemList && on == m_itemList->view() && qobject_cast<ui::TapGestureRecognizer *>(recognizer))
        return touch.locationInView(touch.view).x() > 364;
    if (recognizer == m_toolbarPan) {
        // Touches over the switch's vertical span are refused so the switch keeps them. The rest
        // mirrors the Began test of panOnToolbarGesture, and an empty list frame at x 0 is
        // accepted.
        if (m_switch) {
            const qreal y = touch.locationInView(m_toolbar).y();
            if (y > m_switch->frame().top() && y < m_switch->frame().bottom())
                return false;
        }
        if (readerHasContent() && !readerForward())
            return false;
        if (readerForward())
            return true;
        return listFrame().x() <= 0;
    }
    return true;
}

bool GRSlideSplitViewController::gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer *recognizer,
                                                                                ui::GestureRecognizer *)
{
    // Only the toolbar pan, when it is the first recognizer, runs alongside others.
    return recognizer == m_toolbarPan;
}

// Animations -----------------------------------------------------------------------------------

void GRSlideSplitViewController::setInteraction(bool enabled)
{
    // Reaches only the root and its direct subviews.
    view()->setUserInteractionEnabled(enabled);
    for (ui::View *sub : view()->subviews())
        sub->setUserInteractionEnabled(enabled);
}

void GRSlideSplitViewController::runFollowUp(FollowUp followUp)
{
    switch (followUp) {
    case FollowUp::None:
        return;
    case FollowUp::ReaderCameForward:
        m_dragHint.show(true);
        // The page buttons appear, animated, only when shouldDisplayPageButton allows it.
        if (shouldDisplayPageButton())
            displayPageButton(true, true);
        return;
    case FollowUp::ListOpened:
        displayPageButton(false, true);
        return;
    }
}

// Page buttons -------------------------------------------------------------------

bool GRSlideSplitViewController::shouldDisplayPageButton() const
{
    return readerForward() && GRConfiguration::sharedInstance()->swipeMode() == 1;
}

void GRSlideSplitViewController::displayPageButton(bool show, bool animated)
{
    m_pageButtons.display(show, animated);
}
