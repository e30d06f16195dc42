/*
 * Records a label's text settings and turns them into a TextStyle only at paint time. Every setter
 * stores its value and schedules a repaint, so shrinking, colour, wrapping and eliding are all
 * settled in drawRect.
 */
#include "platform/ui/views/Label.h"

#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/TextDrawing.h"

#include <QPainter>

namespace ui {

Label::Label(const QRectF &frame) : View(frame), m_font(Font::systemFont(17))
{
    setUserInteractionEnabled(false);
}

void Label::setText(const QString &text)
{
    m_text = text;
    update();
}
void Label::setFont(const QFont &font)
{
    m_font = font;
    update();
}
void Label::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}
void Label::setHighlightedTextColor(const QColor &color)
{
    m_highlightedTextColor = color;
    update();
}
void Label::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}
void Label::setShadowColor(const QColor &color)
{
    m_shadowColor = color;
    update();
}
void Label::setShadowOffset(const QSizeF &offset)
{
    m_shadowOffset = offset;
    update();
}
void Label::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}
void Label::setLineBreakMode(Qt::TextElideMode mode)
{
    m_elide = mode;
    update();
}
void Label::setNumberOfLines(int lines)
{
    m_lines = lines;
    update();
}
void Label::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_adjusts = adjusts;
    update();
}
void Label::setMinimumFontSize(qreal size)
{
    m_minimumFontSize = size;
    update();
}

QFont Label::fontInUse() const
{
    // Shrinking applies only to a single line: with any other numberOfLines the text wraps, and
    // the set font is returned unchanged. The width fitted is the current bounds width, so the
    // result follows the last layout.
    if (m_adjusts && m_lines == 1)
        return TextDrawing::fittingFont(m_text, m_font, bounds().width(), m_minimumFontSize);
    return m_font;
}

QSizeF Label::sizeThatFits() const
{
    // A single line is measured in the set font, not the shrunk one, so sizeToFit leaves room for
    // the full size.
    if (m_lines == 1)
        return TextDrawing::sizeWithFont(m_text, m_font);
    // A label still at zero width wraps against 1e6 points, which in effect measures the text
    // broken only at its own line breaks.
    return TextDrawing::sizeWithFont(m_text, m_font, bounds().width() > 0 ? bounds().width() : 1e6);
}

void Label::sizeToFit()
{
    const QRectF f = frame();
    setFrame(QRectF(f.topLeft(), sizeThatFits()));
}

void Label::drawRect(QPainter &painter, const QRectF &rect)
{
    TextStyle style;
    style.font = fontInUse();
    style.color = m_highlighted && m_highlightedTextColor.isValid() ? m_highlightedTextColor : m_textColor;
    // Only the horizontal part of the alignment is kept; the text is always centred vertically in
    // the rect.
    style.alignment = (m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    style.wraps = m_lines != 1;
    // Wrapped text is never elided; only a single line is cut.
    style.elide = m_lines == 1 ? m_elide : Qt::ElideNone;
    style.shadowColor = m_shadowColor;
    style.shadowOffset = m_shadowOffset;
    painter.setRenderHint(QPainter::TextAntialiasing);
    TextDrawing::drawText(painter, m_text, rect, style);
}

} // namespace ui
