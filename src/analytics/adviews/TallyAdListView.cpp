/*
 * Implements dragging and tapping for the strip on top of dragByYDisplacement. That method clamps
 * the top edge between the two limits and changes the page's height by exactly the distance the
 * strip moved.
 */
#include "analytics/adviews/TallyAdListView.h"

TallyAdListView::TallyAdListView(const QRectF &frame) : ui::View(frame)
{
}

void TallyAdListView::dragToYPosition(qreal y)
{
    dragByYDisplacement(y - frame().y());
}

void TallyAdListView::dragByYDisplacement(qreal dy)
{
    const QRectF old = frame();
    // Clamped to the lower limit first, then to the upper one. With limits of 100 and 400, a strip
    // at 300 dragged by 200 stops at 400, and the page grows by 100, not 200.
    const qreal y = std::max<qreal>(std::min<qreal>(old.y() + dy, m_lowerLocationLimit), m_upperLocationLimit);
    setFrame(QRectF(old.x(), y, old.width(), old.height()));
    if (m_webView)
        updateWebViewFrame(y - old.y());
}

void TallyAdListView::updateWebViewFrame(qreal dh)
{
    const QRectF page = m_webView->frame();
    m_webView->setFrame(QRectF(page.x(), page.y(), page.width(), page.height() + dh));
}

void TallyAdListView::touchesBegan(const QPointF &point)
{
    m_lastTouch = inSuperview(point);
}

void TallyAdListView::touchesMoved(const QPointF &point)
{
    const QPointF touch = inSuperview(point);
    dragByYDisplacement(touch.y() - m_lastTouch.y());
    m_lastTouch = touch;
    // Any move marks the touch as a drag, so its end is not treated as a tap.
    m_dragging = true;
}

void TallyAdListView::touchesEnded(const QPointF &point)
{
    if (m_dragging) {
        dragByYDisplacement(inSuperview(point).y() - m_lastTouch.y());
        m_dragging = false;
        return;
    }
    // A tap with no move: at the upper limit the strip goes to the lower one, and from anywhere
    // else it goes to the upper one.
    dragToYPosition(frame().y() == m_upperLocationLimit ? m_lowerLocationLimit : m_upperLocationLimit);
}

void TallyAdListView::touchesCancelled()
{
    m_dragging = false;
}

QPointF TallyAdListView::inSuperview(const QPointF &point) const
{
    return superview() ? convertPointToView(point, superview()) : point;
}
