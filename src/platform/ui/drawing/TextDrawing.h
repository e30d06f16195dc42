#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace ui {

// How a piece of text is drawn: font, colour, alignment, what happens when it does not fit, and an
// optional hard shadow.
struct TextStyle
{
    QFont font;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::TextElideMode elide = Qt::ElideRight;
    bool wraps = false;
    QColor shadowColor;     // invalid or transparent: no shadow
    QSizeF shadowOffset;
};

// Measuring and drawing text the way the drawn views need it.
class TextDrawing
{
public:
    // Width and line height of one line.
    static QSizeF sizeWithFont(const QString &text, const QFont &font);
    // Size of the text wrapped at `width` points.
    static QSizeF sizeWithFont(const QString &text, const QFont &font, qreal width);
    // The text cut to `width` with an ellipsis at the end when it does not fit.
    static QString elided(const QString &text, const QFont &font, qreal width, Qt::TextElideMode mode = Qt::ElideRight);
    // The largest font size from `font`'s down to `minimumSize` that fits the text on one line.
    static QFont fittingFont(const QString &text, const QFont &font, qreal width, qreal minimumSize);

    static void drawText(QPainter &painter, const QString &text, const QRectF &rect, const TextStyle &style);
    // A one-point line without anti-aliasing, on whole pixels.
    static void drawAliasedLine(QPainter &painter, const QPointF &from, const QPointF &to, const QColor &color,
                                qreal width = 1.0);
};

} // namespace ui
