/*
 * Draws an on/off switch as a rounded track with ON or OFF text beside a square knob, and flips it
 * when a touch ends inside its bounds. setOn() only stores the state and repaints, so code that
 * sets the state sends nothing; only the touch path sends ValueChanged, after flipping through
 * setOn().
 */
#include "platform/ui/controls/Switch.h"

#include "platform/ui/drawing/Font.h"

#include <QPainter>

namespace ui {

Switch::Switch(const QPointF &origin) : Control(QRectF(origin, QSizeF(kWidth, kHeight))) {}

void Switch::setOn(bool on, bool)
{
    m_on = on;
    update();
}

void Switch::touchesEnded(const QPointF &point)
{
    // The release counts as a tap only inside the bounds and only while enabled; failing either
    // leaves the state unchanged and sends no event.
    const bool inside = bounds().contains(point);
    Control::touchesEnded(point);
    if (inside && isEnabled()) {
        setOn(!m_on, true);
        sendActions(ControlEvent::ValueChanged);
    }
}

void Switch::drawRect(QPainter &painter, const QRectF &rect)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QColor(150, 150, 150));
    painter.setBrush(m_on ? QColor(0, 127, 234) : QColor(238, 238, 238));
    painter.drawRoundedRect(track, 5, 5);
    painter.setFont(Font::boldSystemFont(16));
    painter.setPen(m_on ? Qt::white : QColor(128, 128, 128));
    // The knob is a square as tall as the switch, and the text fills the rest: on puts the text at
    // the left and the knob at the right, off the reverse. For the 79 by 27 switch the text box is
    // 52 wide.
    const QRectF textRect = m_on ? QRectF(rect.left(), rect.top(), rect.width() - rect.height(), rect.height())
                                 : QRectF(rect.left() + rect.height(), rect.top(), rect.width() - rect.height(), rect.height());
    painter.drawText(textRect, Qt::AlignCenter, m_on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    const QRectF knob = m_on ? QRectF(rect.right() - rect.height(), rect.top(), rect.height(), rect.height())
                             : QRectF(rect.left(), rect.top(), rect.height(), rect.height());
    painter.setBrush(QColor(250, 250, 250));
    painter.setPen(QColor(150, 150, 150));
    painter.drawRoundedRect(knob.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    // A disabled switch keeps its normal drawing and is washed over with translucent white.
    if (!isEnabled())
        painter.fillRect(rect, QColor(255, 255, 255, 110));
}

} // namespace ui
