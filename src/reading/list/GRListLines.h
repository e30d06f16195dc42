#pragma once

#include <QColor>

class QPainter;

// The one-point lines of the list's drawn views. A line at y covers the pixel row just above y, so
// a line at y 1 is the first row and one at the view's height the last.
namespace GRListLines {
void drawAcross(QPainter &painter, qreal y, qreal width, const QColor &color);
}
