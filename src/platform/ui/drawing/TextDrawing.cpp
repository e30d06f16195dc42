/*
 * Measures, fits and draws text with QFontMetricsF and QPainter. drawText applies a TextStyle: it
 * wraps when asked, otherwise elides to the rectangle's width, then draws any shadow before the
 * text so the text covers it. The drawing functions save and restore the painter, so pen, font and
 * render hints do not leak back to the caller.
 */
#include "platform/ui/drawing/TextDrawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace ui {

QSizeF TextDrawing::sizeWithFont(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font);
    return QSizeF(metrics.horizontalAdvance(text), metrics.height());
}

QSizeF TextDrawing::sizeWithFont(const QString &text, const QFont &font, qreal width)
{
    const QFontMetricsF metrics(font);
    // The million-point height leaves room for every wrapped line to be counted. The result's
    // width is capped because a single unbreakable word can measure wider than the limit.
    const QRectF r = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft, text);
    return QSizeF(std::min(width, r.width()), r.height());
}

QString TextDrawing::elided(const QString &text, const QFont &font, qreal width, Qt::TextElideMode mode)
{
    return QFontMetricsF(font).elidedText(text, mode, width);
}

QFont TextDrawing::fittingFont(const QString &text, const QFont &font, qreal width, qreal minimumSize)
{
    QFont fitted = font;
    // The pixel size is used when set; otherwise the point size is rounded, and the first shrink
    // switches the font to pixel sizing.
    int size = font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF()));
    const int minimum = std::max(1, int(std::lround(minimumSize)));
    // The font shrinks one pixel per step. If the text still does not fit at the minimum, the
    // minimum-size font is returned; a font already at or below the minimum comes back unchanged.
    while (size > minimum && QFontMetricsF(fitted).horizontalAdvance(text) > width) {
        --size;
        fitted.setPixelSize(size);
    }
    return fitted;
}

void TextDrawing::drawText(QPainter &painter, const QString &text, const QRectF &rect, const TextStyle &style)
{
    painter.save();
    painter.setFont(style.font);
    int flags = int(style.alignment);
    QString shown = text;
    // Wrapping takes precedence, and elision applies only to single-line text.
    if (style.wraps)
        flags |= Qt::TextWordWrap;
    else if (style.elide != Qt::ElideNone)
        shown = elided(text, style.font, rect.width(), style.elide);
    // A shadow needs a valid, non-transparent colour and a non-zero offset.
    if (style.shadowColor.isValid() && style.shadowColor.alpha() > 0 && !style.shadowOffset.isNull()) {
        painter.setPen(style.shadowColor);
        painter.drawText(rect.translated(style.shadowOffset.width(), style.shadowOffset.height()), flags, shown);
    }
    painter.setPen(style.color);
    painter.drawText(rect, flags, shown);
    painter.restore();
}

void TextDrawing::drawAliasedLine(QPainter &painter, const QPointF &from, const QPointF &to, const QColor &color,
                                  qreal width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // Endpoints are floored to whole pixels, and flat caps keep the line from running past its
    // ends: (3.7, 10.2) to (20.9, 10.2) draws from (3, 10) to (20, 10).
    painter.drawLine(QPointF(std::floor(from.x()), std::floor(from.y())), QPointF(std::floor(to.x()), std::floor(to.y())));
    painter.restore();
}

} // namespace ui
