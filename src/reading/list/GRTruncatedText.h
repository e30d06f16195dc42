#pragma once

#include "platform/ui/drawing/TextDrawing.h"

#include <QStringList>

// Text wrapped into a rectangle with as many lines as fit its height; when the text goes on beyond
// the last line, that line ends with an ellipsis.
namespace GRTruncatedText {
// The lines as they are drawn.
QStringList lines(const QString &text, const QFont &font, const QRectF &rect);
void draw(QPainter &painter, const QString &text, const QRectF &rect, const ui::TextStyle &style);
} // namespace GRTruncatedText
