#pragma once

#include "appearance/popover/GRPopoverContainerView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/system/InterfaceOrientation.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/views/WindowEventDelegate.h"

#include <QObject>
#include <QPointer>
#include <optional>

// The popover the screens draw themselves: a frame with an arrow (GRPopoverContainerView) beside
// an anchor rectangle inside a root view, holding the content controller's view. It fades in and
// out, follows turns of the interface, and closes (fading out) when a touch lands outside it; the
// touch still reaches what lies under it. The outside touches come from the root view's window,
// with which the shown popover registers.
//
// A screen makes one per use and keeps it while it shows; the popover owns its content
// controller. Dismissing one popover never touches another's registration, the end of an old fade
// never touches a newer frame, and a popover dismissed while it fades in never tells its content
// it appeared.
class GRiPadPopoverController : public QObject, public ui::WindowEventDelegate {
    Q_OBJECT
public:
    static constexpr double kFadeDuration = 0.2;
    static constexpr qreal kFadeInScale = 0.8;

    explicit GRiPadPopoverController(ui::ViewController *contentViewController = nullptr, QObject *parent = nullptr);
    ~GRiPadPopoverController() override;

    ui::ViewController *contentViewController() const { return m_content; }
    // The popover owns it from now on and lets the previous one go; its popover size becomes the
    // popover's content size.
    void setContentViewController(ui::ViewController *controller);
    QSizeF popoverContentSize() const { return m_contentSize; }
    void setPopoverContentSize(const QSizeF &size) { m_contentSize = size; }
    // Null: the theme's look at each presentation.
    const std::optional<GRPopoverContainerViewProperties> &containerViewProperties() const { return m_properties; }
    void setContainerViewProperties(const std::optional<GRPopoverContainerViewProperties> &properties)
    {
        m_properties = properties;
    }
    static GRPopoverContainerViewProperties defaultContainerViewProperties();

    // The frame while presented (also while it fades out), else null.
    GRPopoverContainerView *view() const { return m_view; }
    // From the presentation until the frame is gone.
    bool isPopoverVisible() const { return m_visible; }
    unsigned popoverArrowDirection() const { return m_arrowDirection; }
    ui::View *fromView() const { return m_fromView; }
    ui::View *rootView() const { return m_rootView; }

    // The rectangle is in the view's coordinates; the frame becomes the view's last subview.
    void presentPopoverFromRect(const QRectF &rect, ui::View *view, unsigned permittedArrowDirections, bool animated);
    // Anchored at a view: its place is found again when the interface turns.
    void presentPopoverFromView(ui::View *fromView, ui::View *view, unsigned permittedArrowDirections, bool animated);
    void dismissPopoverAnimated(bool animated);
    void repositionPopoverFromRect(const QRectF &rect, unsigned permittedArrowDirections);

    // A touch outside the shown frame closes it; only touches that began while it showed count.
    bool shouldDeliveryEvent(QEvent *event) override;

private:
    enum class State { Hidden, FadingIn, Shown, FadingOut };

    void present(const QRectF &rect, ui::View *view, unsigned permittedArrowDirections, bool animated);
    QRectF anchorRectOfFromView() const;
    bool touchesFromView(const QPointF &globalPosition) const;
    void fadeInEnded(const GRPopoverContainerView *frame);
    void finishDismissal(bool animated);
    void deviceOrientationDidChange();
    void repositionAfterTurn();

    QPointer<ui::ViewController> m_content;
    QSizeF m_contentSize;
    std::optional<GRPopoverContainerViewProperties> m_properties;
    QPointer<GRPopoverContainerView> m_view;
    State m_state = State::Hidden;
    bool m_visible = false;
    unsigned m_arrowDirection = GRPopoverArrowDirection::Unknown;
    sys::InterfaceOrientation m_orientation;
    QPointer<ui::View> m_fromView;
    QPointer<ui::View> m_rootView;
    QRectF m_fromRect;
    // A touch that began before the popover showed (the one that opened it) is not its business.
    bool m_followingTouch = false;
    foundation::NotificationCenter::ObserverToken m_orientationObservation = 0;
};
