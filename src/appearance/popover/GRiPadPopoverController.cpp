/*
 * Presents a content controller's view inside a GRPopoverContainerView added to a root view, and
 * takes it down again. present() builds the frame, registers with the window as its popover
 * delegate, and drives the appear calls and the fade-in; dismissPopoverAnimated() and
 * finishDismissal() run the reverse, unregistering first. Window mouse events pass through
 * shouldDeliveryEvent(), which starts the dismissal for presses and drags outside the frame.
 * Orientation notifications reposition the frame once the window has laid out again. Every call
 * into the content and every animation callback is followed by a check that the controller and the
 * same frame still exist, because content handlers may dismiss, replace or delete the popover.
 */
#include "appearance/popover/GRiPadPopoverController.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/system/Application.h"
#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/views/Window.h"

#include <QMouseEvent>

namespace {

// A null view, or one not inside a ui::Window, falls back to the key window, which may itself be
// null; callers check.
ui::Window *windowOf(ui::View *view)
{
    if (auto *window = view ? qobject_cast<ui::Window *>(view->window()) : nullptr)
        return window;
    return ui::Window::keyWindow();
}

// The bottom of the window in the view's coordinates: no frame hangs below it.
qreal windowBottomIn(ui::View *view)
{
    // The view must not be null. This maps the window's bottom-left corner into the view: for a
    // view whose top is 64 points below the top of a 1024-high window, the result is 960.
    QWidget *window = view->window();
    return view->mapFrom(window, QPointF(0, window->height())).y();
}

} // namespace

GRiPadPopoverController::GRiPadPopoverController(ui::ViewController *contentViewController, QObject *parent)
    : QObject(parent), m_orientation(sys::Application::sharedApplication().statusBarOrientation())
{
    // The observer lambda holds this, so the destructor must remove it. The orientation read above
    // is what the first turn is compared against.
    m_orientationObservation = foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(sys::Application::kDeviceOrientationDidChangeNotification), nullptr,
        [this](const foundation::Notification &) { deviceOrientationDidChange(); });
    setContentViewController(contentViewController);
}

GRiPadPopoverController::~GRiPadPopoverController()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(m_orientationObservation);
    // The window's delegate is cleared only while it still points here, so a newer popover
    // registered on the same window keeps its registration.
    if (ui::Window *window = windowOf(m_rootView); window && window->popoverDelegate() == this)
        window->setPopoverDelegate(nullptr);
    // The popover may go from inside its own content's handlers: what it holds goes later.
    if (m_view) {
        m_view->removeFromSuperview();
        m_view->deleteLater();
    }
    if (m_content) {
        // Detached first: as a child of this controller, it would otherwise be destroyed at once
        // by the QObject destructor instead of later.
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
}

void GRiPadPopoverController::setContentViewController(ui::ViewController *controller)
{
    // Setting the current controller again does nothing, so it is not scheduled for deletion while
    // still in use.
    if (m_content == controller)
        return;
    if (m_content)
        m_content->deleteLater();
    m_content = controller;
    // A null controller clears the content but keeps the previous content size.
    if (!controller)
        return;
    controller->setParent(this);
    // The size is read once here; a later change to the controller's popover size is seen only
    // through setPopoverContentSize.
    m_contentSize = controller->contentSizeForViewInPopover();
}

GRPopoverContainerViewProperties GRiPadPopoverController::defaultContainerViewProperties()
{
    // The properties are built from the theme at each call, so when none were set, a theme change
    // reaches the next presentation.
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    GRPopoverContainerViewProperties properties;
    properties.upArrowImageName = theme.popoverUpArrowImageString();
    properties.downArrowImageName = theme.popoverDownArrowImageString();
    properties.leftArrowImageName = theme.popoverLeftArrowImageString();
    properties.rightArrowImageName = theme.popoverRightArrowImageString();
    properties.topLeftImageName = theme.popoverTopLeftImageString();
    properties.topRightImageName = theme.popoverTopRightImageString();
    properties.bottomLeftImageName = theme.popoverBottomLeftImageString();
    properties.bottomRightImageName = theme.popoverBottomRightImageString();
    properties.topLineImageName = theme.popoverTopLineImageString();
    properties.leftLineImageName = theme.popoverLeftLineImageString();
    properties.rightLineImageName = theme.popoverRightLineImageString();
    properties.bottomLineImageName = theme.popoverBottomLineImageString();
    properties.contentBGColor = theme.popoverBGColor();
    properties.edgeMargin = 0;
    return properties;
}

// Presenting and dismissing

void GRiPadPopoverController::presentPopoverFromRect(const QRectF &rect, ui::View *view,
                                                     unsigned permittedArrowDirections, bool animated)
{
    // Forgetting any anchor view makes turns reuse the given rectangle instead of looking a view
    // up again.
    m_fromView = nullptr;
    present(rect, view, permittedArrowDirections, animated);
}

void GRiPadPopoverController::present(const QRectF &rect, ui::View *view, unsigned permittedArrowDirections,
                                      bool animated)
{
    // Without a root view nothing changes, not even the registration.
    if (!view)
        return;
    m_rootView = view;
    // An earlier frame goes at once, without a fade, before the new one is built; a frame still
    // fading out is finished here as well.
    if (m_view)
        dismissPopoverAnimated(false);
    if (ui::Window *window = windowOf(view))
        window->setPopoverDelegate(this);
    // The display area is the root view's own bounds: its origin is zero and its size is the
    // frame's size, matching the rectangle's coordinates.
    const QRectF displayArea(QPointF(), view->frame().size());
    m_fromRect = rect;
    auto *frame = new GRPopoverContainerView(m_contentSize, rect, displayArea, permittedArrowDirections,
                                             m_properties.value_or(defaultContainerViewProperties()),
                                             windowBottomIn(view));
    m_arrowDirection = frame->arrowDirection();
    view->addSubview(frame);
    if (m_content)
        frame->setContentView(m_content->view());
    m_view = frame;
    m_visible = true;
    m_followingTouch = false;
    // The state is set before any content call, so a dismissal from viewWillAppear finds a
    // presented popover.
    m_state = animated ? State::FadingIn : State::Shown;

    const QPointer<GRiPadPopoverController> self(this);
    if (m_content)
        m_content->viewWillAppear(animated);
    // viewWillAppear may delete the controller, or dismiss or replace the frame. `self` is tested
    // first, so m_view is never read on a destroyed object.
    if (!self || m_view != frame)
        return;
    if (!animated) {
        if (m_content)
            m_content->viewDidAppear(false);
        return;
    }
    // The start pose is set without animation (alpha 0 at 0.8 scale), then the frame grows to full
    // size and opacity over 0.2 seconds.
    ui::ViewAnimation::withoutAnimation([frame] {
        frame->setAlpha(0);
        frame->setTransformScale(kFadeInScale);
    });
    const QPointer<GRPopoverContainerView> fading(frame);
    ui::ViewAnimation::animate(
        {kFadeDuration, 0, ui::Curve::EaseInOut},
        [frame] {
            frame->setAlpha(1);
            frame->setTransformScale(1);
        },
        [self, fading](bool) {
            if (self)
                self->fadeInEnded(fading);
        });
}

void GRiPadPopoverController::presentPopoverFromView(ui::View *fromView, ui::View *view,
                                                     unsigned permittedArrowDirections, bool animated)
{
    // Both are stored before the anchor is computed, because anchorRectOfFromView reads them.
    m_fromView = fromView;
    m_rootView = view;
    present(anchorRectOfFromView(), view, permittedArrowDirections, animated);
}

QRectF GRiPadPopoverController::anchorRectOfFromView() const
{
    // Without an anchor view, the last presented rectangle stands.
    if (!m_fromView)
        return m_fromRect;
    ui::View *superview = m_fromView->superview();
    // Inside the root view, the frame is converted from the superview's coordinates to the root's:
    // a button at (10, 5) in a toolbar at (0, 40) of the root gives (10, 45). Otherwise the frame
    // is used unchanged.
    if (m_rootView && superview && m_fromView->isDescendantOfView(m_rootView))
        return superview->convertRectToView(m_fromView->frame(), m_rootView);
    return m_fromView->frame();
}

void GRiPadPopoverController::fadeInEnded(const GRPopoverContainerView *frame)
{
    // A frame dismissed or replaced meanwhile has nothing to tell.
    if (!frame || frame != m_view || m_state != State::FadingIn)
        return;
    m_state = State::Shown;
    if (m_content)
        m_content->viewDidAppear(true);
}

void GRiPadPopoverController::dismissPopoverAnimated(bool animated)
{
    // Unregistering comes first and happens even when there is no frame.
    if (ui::Window *window = windowOf(m_rootView); window && window->popoverDelegate() == this)
        window->setPopoverDelegate(nullptr);
    if (!m_view) {
        m_visible = false;
        m_state = State::Hidden;
        return;
    }
    // A second animated dismissal during the fade-out changes nothing; a non-animated one cuts the
    // fade short.
    if (m_state == State::FadingOut) {
        if (!animated)
            finishDismissal(false);
        return;
    }
    m_state = State::FadingOut;
    const QPointer<GRiPadPopoverController> self(this);
    const QPointer<GRPopoverContainerView> frame(m_view);
    // viewWillDisappear may re-enter, present again or delete the controller, hence the check that
    // follows.
    if (m_content)
        m_content->viewWillDisappear(animated);
    if (!self || m_view != frame)
        return;
    if (!animated) {
        finishDismissal(false);
        return;
    }
    ui::ViewAnimation::animate(
        {kFadeDuration, 0, ui::Curve::EaseInOut}, [&] { frame->setAlpha(0); },
        [self, frame](bool) {
            // The dismissal finishes only while this frame is still the current one and still
            // fading out. A presentation during the fade has already finished it and installed a
            // new frame.
            if (self && frame && frame == self->m_view && self->m_state == State::FadingOut)
                self->finishDismissal(true);
        });
}

void GRiPadPopoverController::finishDismissal(bool animated)
{
    // m_view is cleared before viewDidDisappear, so a re-entrant present or dismiss finds no
    // frame; the local guarded pointer still reaches the old one.
    const QPointer<GRPopoverContainerView> frame = m_view;
    m_view = nullptr;
    m_visible = false;
    m_state = State::Hidden;
    if (m_content)
        m_content->viewDidDisappear(animated);
    if (!frame)
        return;
    // The content stays with its controller, ready for another frame.
    if (ui::View *content = frame->contentView(); content && content->superview() == frame)
        content->removeFromSuperview();
    frame->removeFromSuperview();
    frame->deleteLater();
}

// Outside touches and turns

bool GRiPadPopoverController::shouldDeliveryEvent(QEvent *event)
{
    const auto type = event->type();
    // Any event other than a mouse press, move or release passes through untouched, as does every
    // event while nothing is shown.
    if (!m_visible || !m_view
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return true;
    if (type == QEvent::MouseButtonPress) {
        // The control it came from toggles it with its own action; closing it here too would let
        // that action open a new one.
        m_followingTouch = !touchesFromView(static_cast<QMouseEvent *>(event)->globalPosition());
        if (!m_followingTouch)
            return true;
    } else if (!m_followingTouch) {
        return true;
    }
    // A release ends the followed touch but is still tested against the frame below.
    if (type == QEvent::MouseButtonRelease)
        m_followingTouch = false;
    const QPointF at = m_view->mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition());
    const QSizeF size = m_view->frame().size();
    // Edges count as inside. In a 300 by 200 frame, (300, 200) passes, while (310, 50) starts the
    // fade-out. Moves outside close the popover as presses do, and repeated calls during the fade
    // are absorbed by dismissPopoverAnimated.
    if (at.x() >= 0 && at.x() <= size.width() && at.y() >= 0 && at.y() <= size.height())
        return true;
    dismissPopoverAnimated(true);
    return false;
}

bool GRiPadPopoverController::touchesFromView(const QPointF &globalPosition) const
{
    if (!m_fromView || !m_fromView->isVisible())
        return false;
    // The global point is rounded to whole pixels before the test.
    return m_fromView->rect().contains(m_fromView->mapFromGlobal(globalPosition).toPoint());
}

void GRiPadPopoverController::repositionPopoverFromRect(const QRectF &rect, unsigned permittedArrowDirections)
{
    if (!m_view)
        return;
    ui::View *superview = m_view->superview();
    // Without a superview, the display area is empty and the height limit is zero.
    const QRectF displayArea(QPointF(), superview ? superview->frame().size() : QSizeF());
    m_view->updatePositionWithAnchorRect(rect, displayArea, permittedArrowDirections,
                                         superview ? windowBottomIn(superview) : displayArea.height());
    m_arrowDirection = m_view->arrowDirection();
}

void GRiPadPopoverController::deviceOrientationDidChange()
{
    // The frame is raised above its siblings on every orientation notification, even when the
    // orientation stays the same.
    if (m_view && m_view->superview())
        m_view->superview()->bringSubviewToFront(m_view);
    const sys::InterfaceOrientation orientation = sys::Application::sharedApplication().statusBarOrientation();
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    // The turn is told before the window lays its views out again: the anchor is found once it has.
    foundation::runOnMainThread(this, [this] { repositionAfterTurn(); });
}

void GRiPadPopoverController::repositionAfterTurn()
{
    if (!m_view)
        return;
    // The current arrow direction is passed as the only permitted one, so a turn keeps the arrow
    // on its side; Unknown has every bit set and permits all directions. A popover presented from
    // a rectangle keeps m_fromRect, because anchorRectOfFromView returns it unchanged.
    ui::ViewAnimation::animate({ui::Window::kRotationDuration, 0, ui::Curve::EaseInOut}, [this] {
        m_fromRect = anchorRectOfFromView();
        repositionPopoverFromRect(m_fromRect, m_arrowDirection);
    });
}
