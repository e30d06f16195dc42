#pragma once

#include "platform/ui/tables/ScrollAnimator.h"
#include "platform/ui/tables/ScrollViewDelegate.h"
#include "platform/ui/views/EdgeInsets.h"
#include "platform/ui/views/View.h"

#include <QPointer>
#include <functional>

namespace ui {

class PanGestureRecognizer;
class ScrollIndicator;
class ScrollPanGestureRecognizer;

// A view whose subviews lie on content larger than itself, shown from the content offset (the origin
// of the bounds). The mouse drags the content, past the edges with resistance while dragged; let go,
// it coasts to a stop and springs back into range; paging stops it on whole pages. The wheel scrolls
// within range. Drags that start on a subview (a button, a row) still scroll once the mouse has
// moved a few points; a plain click stays with the subview. Every motion runs on the animation
// driver, so tests step it.
class ScrollView : public View
{
    Q_OBJECT
public:
    explicit ScrollView(const QRectF &frame = QRectF());
    ~ScrollView() override;

    ScrollViewDelegate *delegate() const;
    void setDelegate(ScrollViewDelegate *delegate);

    QPointF contentOffset() const { return bounds().topLeft(); }
    // Shows the content from `offset` (which may lie out of range) and stops any motion.
    void setContentOffset(const QPointF &offset);
    void setContentOffset(const QPointF &offset, bool animated);
    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF &size);
    // Extra room around the content; out of a drag or motion, an offset the new insets leave out of
    // range is brought back into it.
    EdgeInsets contentInset() const { return m_inset; }
    void setContentInset(const EdgeInsets &inset);
    // Changes the insets and glides the content over `duration` seconds to where they let it rest
    // (a pulled-down header sliding away), taking over from a motion under way. `completion` runs
    // once, with finished = false when another motion or a touch cut the glide short; at once when
    // there is nothing to glide or a touch holds the content (letting go brings it into range).
    void setContentInset(const EdgeInsets &inset, double duration, std::function<void(bool finished)> completion);
    // The range the offset rests in: from minus the top and left insets to where the end of the
    // content (and its insets) meets the far edge.
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;

    // Scrolls as little as needed for `rect` (in content coordinates) to be in view.
    void scrollRectToVisible(const QRectF &rect, bool animated);
    // Scrolls to the top, animated, when scrollsToTop is on and the delegate agrees.
    void scrollToTop();

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    // Drags and bounces along an axis even when the content fits.
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceVertical = on; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool on) { m_alwaysBounceHorizontal = on; }
    // Let go, the content settles on a multiple of the view's size.
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool on) { m_scrollsToTop = on; }
    // A drag moves along the axis it started along only.
    bool isDirectionalLockEnabled() const { return m_directionalLock; }
    void setDirectionalLockEnabled(bool on) { m_directionalLock = on; }
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVerticalIndicator = shows; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontalIndicator = shows; }
    // Shows the indicators a moment, telling the user there is more to scroll.
    void flashScrollIndicators();

    // A finger (the mouse button) is down on the content.
    bool isTracking() const { return m_tracking; }
    // The content follows the mouse.
    bool isDragging() const { return m_dragging; }
    // The content moves on its own after a drag (coasting, springing back, settling on a page) or
    // after the wheel.
    bool isDecelerating() const;
    // The touch now down stopped a motion: it is not meant as a click on the content.
    bool touchStoppedScrolling() const { return m_touchStoppedMotion; }

    PanGestureRecognizer *panGestureRecognizer() const;

protected:
    // Called on every change of the offset, before the delegate hears of it.
    virtual void contentOffsetChanged() {}
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    // Where the offset settles once nothing moves it: brought into range, unless a drag or motion
    // under way does that by itself.
    QPointF restingContentOffset() const;
    void keepContentOffsetInRange();

    void wheelEvent(QWheelEvent *event) override;

private:
    void applyContentOffset(const QPointF &offset);
    void stopMotion();
    void motionFinished(ScrollAnimator::Purpose purpose);
    // Hands the end of an inset glide to its completion.
    void endInsetGlide(bool finished);

    void touchDown();
    void touchUp();
    bool mayBeginDragAlong(const QPointF &translation) const;
    void dragChanged();
    void endDrag(const QPointF &velocity);
    void decelerate(const QPointF &velocity);
    QPointF pageFor(const QPointF &offset, const QPointF &velocity) const;
    QPointF clamped(const QPointF &offset) const;

    void showIndicators();
    void placeIndicators();
    void fadeIndicators();

    ScrollViewDelegate *m_delegate = nullptr;
    std::weak_ptr<bool> m_delegateAlive;
    QSizeF m_contentSize;
    EdgeInsets m_inset;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_pagingEnabled = false;
    bool m_scrollsToTop = true;
    bool m_directionalLock = false;
    bool m_showsVerticalIndicator = true;
    bool m_showsHorizontalIndicator = true;

    bool m_tracking = false;
    bool m_dragging = false;
    bool m_touchStoppedMotion = false;
    // Where the drag would have put the content without the resistance past the edges.
    QPointF m_dragOrigin;
    Qt::Orientations m_dragAxes;

    QPointer<ScrollPanGestureRecognizer> m_pan;
    ScrollAnimator m_animator;
    std::function<void(bool)> m_insetGlideCompletion;
    QPointer<ScrollIndicator> m_verticalIndicator;
    QPointer<ScrollIndicator> m_horizontalIndicator;
};

} // namespace ui
