/*
 * Draws a spinner of twelve spokes and advances it one step on each timer tick while animating.
 * The timer runs only while the view is both animating and actually on screen: start and show
 * events start it, and stop and hide events stop it. Hiding when stopped is handled through the
 * view's own hidden flag.
 */
#include "platform/ui/controls/ActivityIndicatorView.h"

#include <QPainter>

namespace ui {

namespace {

QSizeF sizeOf(ActivityIndicatorStyle style)
{
    // WhiteLarge is 37×37; the other styles are 20×20.
    return style == ActivityIndicatorStyle::WhiteLarge ? QSizeF(37, 37) : QSizeF(20, 20);
}

} // namespace

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : View(QRectF(QPointF(), sizeOf(style))), m_style(style)
{
    setUserInteractionEnabled(false);
    // Hidden until startAnimating().
    setViewHidden(true);
    // Twelve steps of 80 ms make one full turn in about 0.96 s.
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
}

void ActivityIndicatorView::setStyle(ActivityIndicatorStyle style)
{
    m_style = style;
    // The size changes around the same centre, so the spinner stays where it was placed.
    const QPointF centre = center();
    setBounds(QRectF(QPointF(), sizeOf(style)));
    setCenter(centre);
    update();
}

void ActivityIndicatorView::startAnimating()
{
    m_animating = true;
    setViewHidden(false);
    // If not yet on screen, showEvent starts the timer later.
    if (isVisible())
        m_timer.start();
}

void ActivityIndicatorView::stopAnimating()
{
    m_animating = false;
    m_timer.stop();
    if (m_hidesWhenStopped)
        setViewHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // While stopped, the new setting hides or shows the spinner right away.
    if (!m_animating)
        setViewHidden(hides);
}

void ActivityIndicatorView::showEvent(QShowEvent *event)
{
    View::showEvent(event);
    if (m_animating)
        m_timer.start();
}

void ActivityIndicatorView::hideEvent(QHideEvent *event)
{
    View::hideEvent(event);
    // No ticks or repaints while hidden.
    m_timer.stop();
}

void ActivityIndicatorView::drawRect(QPainter &painter, const QRectF &rect)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = m_style == ActivityIndicatorStyle::Gray ? QColor(128, 128, 128) : QColor(Qt::white);
    const qreal radius = std::min(rect.width(), rect.height()) / 2;
    painter.translate(rect.center());
    for (int i = 0; i < 12; ++i) {
        QColor spoke = base;
        // Alpha runs from 0.25 up to 1.0 around the circle. With step 3, spoke 3 gets (3−3+12)%12
        // = 0, so alpha 0.25, and spoke 2 gets 11, so alpha 1.0: the brightest spoke sits just
        // behind the current step.
        spoke.setAlphaF(0.25 + 0.75 * double((i - m_step + 12) % 12) / 11.0);
        // A 20-point view has radius 10, so each spoke is about 2.2 points wide.
        QPen pen(spoke, radius / 4.5, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        // Each spoke is drawn upward from half the radius to 0.9 of it, then the painter turns 30°
        // for the next, making 360° over twelve.
        painter.drawLine(QPointF(0, -radius * 0.5), QPointF(0, -radius * 0.9));
        painter.rotate(30);
    }
}

} // namespace ui
