/*
 * Scrolls its content by moving its own bounds origin, the content offset, within a range set by
 * the content size, the insets and its own size. A drag moves the offset straight from the pan's
 * translation, with a rubber band past the edges. Letting go, a paging step, a wheel step, an
 * animated offset, a scroll to top and an inset glide all run on the one ScrollAnimator, so
 * starting one stops another. Animator frames come back through applyContentOffset and motion ends
 * through motionFinished, and these two, with stopMotion, tell the delegate. Indicators show while
 * the content moves and fade afterwards.
 */
#include "platform/ui/tables/ScrollView.h"

#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/tables/ScrollIndicator.h"
#include "platform/ui/tables/ScrollPanGestureRecognizer.h"

#include <QApplication>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {

using Purpose = ScrollAnimator::Purpose;

// Seconds for animated offsets, scroll to top and paging; a wheel step takes kWheelDuration, and
// one wheel line moves kLinePoints.
constexpr double kScrollDuration = 0.3;
constexpr double kWheelDuration = 0.15;
constexpr qreal kLinePoints = 20.0;
// Faster than this (points per second) a paging drag goes on to the next page.
constexpr qreal kPageFlick = 300.0;
// The pull past an edge follows the mouse less and less: an ever longer drag nears a full view length.
constexpr qreal kResistance = 0.55;

// The shown pull for a raw pull o past an edge of a view L long is (1 − 1/(|o|·0.55/L + 1))·L,
// rising from 0 toward L. With L = 400 and o = 400 it shows about 142. A zero length shows none.
qreal resisted(qreal overscroll, qreal length)
{
    if (length <= 0)
        return 0;
    const qreal sign = overscroll < 0 ? -1 : 1;
    return sign * (1 - 1 / (std::abs(overscroll) * kResistance / length + 1)) * length;
}

qreal unresisted(qreal shown, qreal length)
{
    if (length <= 0)
        return 0;
    const qreal sign = shown < 0 ? -1 : 1;
    const qreal fraction = std::min<qreal>(std::abs(shown) / length, 0.99);
    return sign * (1 / (1 - fraction) - 1) * length / kResistance;
}

// The shown offset for a drag that would put the content at `raw`.
qreal dragged(qreal raw, qreal min, qreal max, qreal length, bool bounces)
{
    // Without bounces the offset stops at the edge.
    if (raw < min)
        return bounces ? min + resisted(raw - min, length) : min;
    if (raw > max)
        return bounces ? max + resisted(raw - max, length) : max;
    return raw;
}

// The inverse of dragged, so a drag that catches the content stretched past an edge resumes from
// the raw position that matches what is shown.
qreal undragged(qreal shown, qreal min, qreal max, qreal length)
{
    if (shown < min)
        return min + unresisted(shown - min, length);
    if (shown > max)
        return max + unresisted(shown - max, length);
    return shown;
}

// Picks the page nearest the offset, or, with a flick faster than kPageFlick, the page in the
// flick's direction. With a page of 320, offset 500 is 1.56 pages, which gives 640 at rest or 320
// for a flick at −400. The result is always clamped to the range, and a zero page only clamps.
qreal pageAlong(qreal offset, qreal velocity, qreal page, qreal min, qreal max)
{
    if (page <= 0)
        return std::clamp(offset, min, max);
    const qreal position = offset / page;
    const qreal base = std::floor(position);
    qreal target = position - base >= 0.5 ? base + 1 : base;
    if (std::abs(velocity) > kPageFlick)
        target = velocity > 0 ? base + 1 : base;
    return std::clamp(target * page, min, max);
}

} // namespace

// The animator's frames land in applyContentOffset and its ends in motionFinished; the pan's hooks
// feed touchDown, touchUp and the direction check.
ScrollView::ScrollView(const QRectF &frame)
    : View(frame),
      m_animator([this](const QPointF &offset) { applyContentOffset(offset); },
                 [this](Purpose purpose) { motionFinished(purpose); })
{
    ScrollPanGestureRecognizer::Hooks hooks;
    hooks.touchDown = [this] { touchDown(); };
    hooks.touchUp = [this] { touchUp(); };
    hooks.mayBeginAlong = [this](const QPointF &translation) { return mayBeginDragAlong(translation); };
    m_pan = new ScrollPanGestureRecognizer(std::move(hooks));
    m_pan->addTarget(this, [this](GestureRecognizer *pan) {
        switch (pan->state()) {
        case GestureState::Began:
        case GestureState::Changed:
            dragChanged();
            break;
        case GestureState::Ended:
            // Negated because the offset moves against the finger. A cancelled drag lets go with
            // no velocity, which leaves only a spring back.
            endDrag(-m_pan->velocityInView());
            break;
        case GestureState::Cancelled:
            endDrag(QPointF());
            break;
        default:
            break;
        }
    });
    addGestureRecognizer(m_pan);
}

ScrollView::~ScrollView() = default;

ScrollViewDelegate *ScrollView::delegate() const
{
    // Once the delegate's alive token expires this returns null, so each caller checks it.
    return m_delegateAlive.expired() ? nullptr : m_delegate;
}

void ScrollView::setDelegate(ScrollViewDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateAlive = delegate ? delegate->aliveToken() : std::weak_ptr<bool>();
}

PanGestureRecognizer *ScrollView::panGestureRecognizer() const
{
    return m_pan;
}

void ScrollView::setContentOffset(const QPointF &offset)
{
    // Stops any motion first, and a deceleration cut short is reported. The offset is not clamped.
    stopMotion();
    applyContentOffset(offset);
}

void ScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    stopMotion();
    // An animation to the current offset does nothing and reports no end.
    if (offset != contentOffset())
        m_animator.moveTo(contentOffset(), offset, kScrollDuration, Curve::EaseInOut, Purpose::Scroll);
}

void ScrollView::setContentSize(const QSizeF &size)
{
    m_contentSize = size;
    // The offset is left as it is; only the indicators follow the new size.
    placeIndicators();
}

void ScrollView::setContentInset(const EdgeInsets &inset)
{
    m_inset = inset;
    // Clamps into the new range unless a finger or a deceleration holds the content.
    keepContentOffsetInRange();
}

void ScrollView::setContentInset(const EdgeInsets &inset, double duration, std::function<void(bool)> completion)
{
    m_inset = inset;
    // A finger on the content keeps it; letting go brings it into the new range.
    if (m_tracking || m_dragging) {
        if (completion)
            completion(true);
        return;
    }
    // A motion under way aims at the old range: the glide takes over from it.
    stopMotion();
    const QPointF from = contentOffset();
    const QPointF to = clamped(from);
    // With no duration, or nothing to move, it jumps there and completes at once with true.
    if (duration <= 0 || to == from) {
        applyContentOffset(to);
        if (completion)
            completion(true);
        return;
    }
    // Completes with true from motionFinished, or with false when stopMotion or a wheel step cuts
    // the glide short.
    m_insetGlideCompletion = std::move(completion);
    m_animator.moveTo(from, to, duration, Curve::EaseInOut, Purpose::Scroll);
}

void ScrollView::endInsetGlide(bool finished)
{
    // The slot is cleared before the call, so a completion that starts another glide keeps its own
    // and no completion runs twice.
    if (std::function<void(bool)> completion = std::exchange(m_insetGlideCompletion, {}))
        completion(finished);
}

QPointF ScrollView::restingContentOffset() const
{
    // While the content is held or decelerating, the motion will settle the offset, so the current
    // one stands.
    if (m_tracking || m_dragging || isDecelerating())
        return contentOffset();
    return clamped(contentOffset());
}

void ScrollView::keepContentOffsetInRange()
{
    applyContentOffset(restingContentOffset());
}

QPointF ScrollView::minimumContentOffset() const
{
    return QPointF(-m_inset.left, -m_inset.top);
}

// The trailing edge, never before the leading one. Content 1000 high with insets of 64 top and 0
// bottom in a view 480 high gives y from −64 to 520; content 300 high gives −64 to −64.
QPointF ScrollView::maximumContentOffset() const
{
    const QSizeF size = bounds().size();
    const QPointF min = minimumContentOffset();
    return QPointF(std::max(min.x(), m_contentSize.width() + m_inset.right - size.width()),
                   std::max(min.y(), m_contentSize.height() + m_inset.bottom - size.height()));
}

QPointF ScrollView::clamped(const QPointF &offset) const
{
    const QPointF min = minimumContentOffset(), max = maximumContentOffset();
    return QPointF(std::clamp(offset.x(), min.x(), max.x()), std::clamp(offset.y(), min.y(), max.y()));
}

bool ScrollView::canScrollHorizontally() const
{
    // alwaysBounce lets a drag start even when there is no room to scroll.
    return m_alwaysBounceHorizontal || maximumContentOffset().x() > minimumContentOffset().x();
}

bool ScrollView::canScrollVertically() const
{
    return m_alwaysBounceVertical || maximumContentOffset().y() > minimumContentOffset().y();
}

bool ScrollView::isDecelerating() const
{
    // Paging moves and wheel steps count too, because they run with the Deceleration purpose.
    return m_animator.isRunning() && m_animator.purpose() == Purpose::Deceleration;
}

void ScrollView::scrollRectToVisible(const QRectF &rect, bool animated)
{
    const QSizeF size = bounds().size();
    QPointF target = contentOffset();
    // Per axis, the window runs from offset + before to offset + length − after. A rect that
    // starts before the window is aligned to its start; one that ends after it is aligned to its
    // end, but never past its start. With length 480 and no insets, y 500..560 seen from offset 0
    // gives 80.
    const auto axis = [](qreal &offset, qreal start, qreal end, qreal length, qreal before, qreal after) {
        if (start < offset + before)
            offset = start - before;
        else if (end > offset + length - after)
            offset = std::min(start - before, end - length + after);
    };
    axis(target.rx(), rect.left(), rect.right(), size.width(), m_inset.left, m_inset.right);
    axis(target.ry(), rect.top(), rect.bottom(), size.height(), m_inset.top, m_inset.bottom);
    setContentOffset(clamped(target), animated);
}

void ScrollView::scrollToTop()
{
    ScrollViewDelegate *d = delegate();
    if (!m_scrollsToTop || (d && !d->scrollViewShouldScrollToTop(this)))
        return;
    stopMotion();
    const QPointF top(contentOffset().x(), minimumContentOffset().y());
    // Already at the top: the delegate hears it at once, with no animation.
    if (top == contentOffset()) {
        motionFinished(Purpose::ScrollToTop);
        return;
    }
    m_animator.moveTo(contentOffset(), top, kScrollDuration, Curve::EaseInOut, Purpose::ScrollToTop);
}

void ScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    m_pan->setEnabled(enabled);
}

void ScrollView::applyContentOffset(const QPointF &offset)
{
    // An unchanged offset sends no didScroll.
    if (offset == contentOffset())
        return;
    setBounds(QRectF(offset, bounds().size()));
    contentOffsetChanged();
    placeIndicators();
    if (ScrollViewDelegate *d = delegate())
        d->scrollViewDidScroll(this);
}

void ScrollView::stopMotion()
{
    // Read before stop, which clears it. Only a deceleration cut short is reported, and an inset
    // glide ends unfinished.
    const bool decelerating = isDecelerating();
    m_animator.stop();
    endInsetGlide(false);
    if (decelerating) {
        fadeIndicators();
        if (ScrollViewDelegate *d = delegate())
            d->scrollViewDidEndDecelerating(this);
    }
}

void ScrollView::motionFinished(Purpose purpose)
{
    fadeIndicators();
    endInsetGlide(true);
    ScrollViewDelegate *d = delegate();
    if (!d)
        return;
    // The purpose picks which end the delegate hears about.
    switch (purpose) {
    case Purpose::Scroll:
        d->scrollViewDidEndScrollingAnimation(this);
        break;
    case Purpose::ScrollToTop:
        d->scrollViewDidScrollToTop(this);
        break;
    case Purpose::Deceleration:
        d->scrollViewDidEndDecelerating(this);
        break;
    }
}

void ScrollView::touchDown()
{
    m_tracking = true;
    // Notes whether this touch caught a running motion, before stopMotion ends it.
    m_touchStoppedMotion = m_animator.isRunning();
    stopMotion();
}

void ScrollView::touchUp()
{
    m_tracking = false;
    // A touch that caught the content while it sprang back lets it go on.
    if (!m_dragging && !m_animator.isRunning() && clamped(contentOffset()) != contentOffset())
        decelerate(QPointF());
}

bool ScrollView::mayBeginDragAlong(const QPointF &translation) const
{
    // The larger component decides; a tie, such as (10, 10), asks about the vertical axis.
    if (std::abs(translation.x()) > std::abs(translation.y()))
        return canScrollHorizontally();
    return canScrollVertically();
}

void ScrollView::dragChanged()
{
    const QPointF min = minimumContentOffset(), max = maximumContentOffset();
    const QSizeF size = bounds().size();
    if (!m_dragging) {
        m_dragging = true;
        const QPointF moved = m_pan->translationInView();
        m_dragAxes = {};
        // With directional lock the drag keeps to the axis it began along, and a tie goes to
        // horizontal. Without the lock every scrollable axis moves.
        if (canScrollHorizontally() && !(m_directionalLock && std::abs(moved.y()) > std::abs(moved.x())))
            m_dragAxes |= Qt::Horizontal;
        if (canScrollVertically() && !(m_directionalLock && std::abs(moved.x()) >= std::abs(moved.y())))
            m_dragAxes |= Qt::Vertical;
        // The content follows the mouse from where the drag began, less the distance it took to begin.
        const qreal length = std::hypot(moved.x(), moved.y());
        // A zero translation resets to zero, which avoids dividing by the length.
        m_pan->setTranslation(length > 0 ? moved * (1 - PanGestureRecognizer::kThreshold / length) : QPointF());
        const QPointF offset = contentOffset();
        m_dragOrigin = QPointF(undragged(offset.x(), min.x(), max.x(), size.width()),
                               undragged(offset.y(), min.y(), max.y(), size.height()));
        showIndicators();
        if (ScrollViewDelegate *d = delegate())
            d->scrollViewWillBeginDragging(this);
    }
    // Dragging down makes the translation positive, which lowers the offset and shows the content
    // above.
    const QPointF raw = m_dragOrigin - m_pan->translationInView();
    QPointF offset = contentOffset();
    if (m_dragAxes & Qt::Horizontal)
        offset.setX(dragged(raw.x(), min.x(), max.x(), size.width(), m_bounces));
    if (m_dragAxes & Qt::Vertical)
        offset.setY(dragged(raw.y(), min.y(), max.y(), size.height(), m_bounces));
    applyContentOffset(offset);
}

void ScrollView::endDrag(const QPointF &velocity)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    QPointF along;
    // The velocity is kept only along the axes the drag moved.
    if (m_dragAxes & Qt::Horizontal)
        along.setX(velocity.x());
    if (m_dragAxes & Qt::Vertical)
        along.setY(velocity.y());
    const QPointF offset = contentOffset();
    // The delegate is told whether motion follows. For paging that is whether the page differs;
    // otherwise it is whether either axis would coast or spring.
    const bool willDecelerate = m_pagingEnabled
        ? pageFor(offset, along) != offset
        : ScrollAxisMotion::release(offset.x(), along.x(), minimumContentOffset().x(), maximumContentOffset().x(), m_bounces).isMoving()
              || ScrollAxisMotion::release(offset.y(), along.y(), minimumContentOffset().y(), maximumContentOffset().y(), m_bounces).isMoving();
    if (ScrollViewDelegate *d = delegate())
        d->scrollViewDidEndDragging(this, willDecelerate);
    // The delegate may have changed the insets (a pull to refresh makes room): the motion uses them.
    if (willDecelerate)
        decelerate(along);
    else
        fadeIndicators();
}

void ScrollView::decelerate(const QPointF &velocity)
{
    const QPointF offset = contentOffset();
    if (m_pagingEnabled) {
        // A paging step eases out to the page over kScrollDuration; otherwise each axis gets its
        // own release motion.
        m_animator.moveTo(offset, pageFor(offset, velocity), kScrollDuration, Curve::EaseOut, Purpose::Deceleration);
    } else {
        const QPointF min = minimumContentOffset(), max = maximumContentOffset();
        m_animator.release(ScrollAxisMotion::release(offset.x(), velocity.x(), min.x(), max.x(), m_bounces),
                           ScrollAxisMotion::release(offset.y(), velocity.y(), min.y(), max.y(), m_bounces));
    }
    showIndicators();
    if (ScrollViewDelegate *d = delegate())
        d->scrollViewWillBeginDecelerating(this);
}

QPointF ScrollView::pageFor(const QPointF &offset, const QPointF &velocity) const
{
    const QPointF min = minimumContentOffset(), max = maximumContentOffset();
    const QSizeF page = bounds().size();
    return QPointF(pageAlong(offset.x(), velocity.x(), page.width(), min.x(), max.x()),
                   pageAlong(offset.y(), velocity.y(), page.height(), min.y(), max.y()));
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    // Prefers the pixel delta. Otherwise 120 angle units make one notch of wheelScrollLines × 20
    // points, which is 60 with three lines.
    QPointF delta = event->pixelDelta().isNull()
        ? QPointF(event->angleDelta()) / 120.0 * (QApplication::wheelScrollLines() * kLinePoints)
        : QPointF(event->pixelDelta());
    // A plain wheel moves content that only scrolls sideways.
    if (!canScrollVertically() && delta.x() == 0)
        delta = QPointF(delta.y(), 0);
    // While a wheel step is under way, the next one aims from its target, so quick notches add up
    // instead of restarting from the moving offset.
    const bool wheeling = isDecelerating() && m_animator.isEased();
    const QPointF from = contentOffset();
    const QPointF target = clamped((wheeling ? m_animator.target() : from) - delta);
    // Ignored when scrolling is off, during a drag, or when the step would not move anything, so
    // Qt can pass the event on to the parent widget.
    if (!m_scrollEnabled || m_dragging || target == (wheeling ? m_animator.target() : from)) {
        event->ignore();
        return;
    }
    event->accept();
    endInsetGlide(false);
    const bool wasDecelerating = isDecelerating();
    // Replacing a step goes through the animator alone, so no didEndDecelerating comes between
    // steps, and willBeginDecelerating is sent only for the first step.
    m_animator.moveTo(from, target, kWheelDuration, Curve::EaseOut, Purpose::Deceleration);
    showIndicators();
    if (!wasDecelerating)
        if (ScrollViewDelegate *d = delegate())
            d->scrollViewWillBeginDecelerating(this);
}

void ScrollView::flashScrollIndicators()
{
    showIndicators();
    fadeIndicators();
}

void ScrollView::showIndicators()
{
    // Each indicator is made on first need, and only for a wanted axis; any fade under way is
    // removed and the bar is made fully opaque.
    const auto show = [](QPointer<ScrollIndicator> &indicator, Qt::Orientation orientation, bool wanted) {
        if (!wanted)
            return;
        if (!indicator)
            indicator = new ScrollIndicator(orientation);
        indicator->layer().removeAnimationForKey(QStringLiteral("opacity"));
        indicator->setAlpha(1);
    };
    show(m_verticalIndicator, Qt::Vertical, m_showsVerticalIndicator && canScrollVertically());
    show(m_horizontalIndicator, Qt::Horizontal, m_showsHorizontalIndicator && canScrollHorizontally());
    placeIndicators();
}

void ScrollView::placeIndicators()
{
    // Only bars that are still visible are placed. They are placed at the offset so they stay put
    // on screen, and the content length includes the insets.
    const QPointF offset = contentOffset(), min = minimumContentOffset(), max = maximumContentOffset();
    const QSizeF size = bounds().size();
    // Overscroll is the distance past either edge. Progress runs from 0 at min to 1 at max, and is
    // 0 when there is no range.
    const auto overscroll = [](qreal at, qreal lo, qreal hi) { return at < lo ? lo - at : at > hi ? at - hi : 0; };
    const auto progress = [](qreal at, qreal lo, qreal hi) { return hi > lo ? (at - lo) / (hi - lo) : 0; };
    constexpr qreal kMargin = 2;
    if (m_verticalIndicator && m_verticalIndicator->alpha() > 0) {
        const QRectF bar = ScrollIndicator::barAlong(
            kMargin, size.height() - 2 * kMargin, size.height(), m_contentSize.height() + m_inset.top + m_inset.bottom,
            progress(offset.y(), min.y(), max.y()), overscroll(offset.y(), min.y(), max.y()));
        // barAlong lays the bar out horizontally. For the vertical bar its x and width become y
        // and height, 1 point in from the right edge.
        m_verticalIndicator->setFrame(QRectF(offset.x() + size.width() - bar.height() - 1, offset.y() + bar.x(),
                                             bar.height(), bar.width()));
        addSubview(m_verticalIndicator);
    }
    if (m_horizontalIndicator && m_horizontalIndicator->alpha() > 0) {
        const QRectF bar = ScrollIndicator::barAlong(
            kMargin, size.width() - 2 * kMargin, size.width(), m_contentSize.width() + m_inset.left + m_inset.right,
            progress(offset.x(), min.x(), max.x()), overscroll(offset.x(), min.x(), max.x()));
        m_horizontalIndicator->setFrame(QRectF(offset.x() + bar.x(), offset.y() + size.height() - bar.height() - 1,
                                               bar.width(), bar.height()));
        addSubview(m_horizontalIndicator);
    }
}

void ScrollView::fadeIndicators()
{
    // Each bar animates to zero alpha; showIndicators removes that animation and restores full
    // alpha.
    for (ScrollIndicator *indicator : {m_verticalIndicator.data(), m_horizontalIndicator.data()})
        if (indicator)
            ViewAnimation::animate({0.3, 0.2, Curve::EaseOut}, [indicator] { indicator->setAlpha(0); });
}

} // namespace ui
