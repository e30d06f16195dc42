#pragma once

#include "platform/ui/drawing/TextDrawing.h"

// The face the list's status rows share: the list's colour, a line at the top and a two-tone line
// at the bottom; and the shadowed text style they write in.
namespace GRListRowBackground {
void draw(QPainter &painter, const QSizeF &size);
ui::TextStyle textStyle(const QFont &font, const QColor &color);
} // namespace GRListRowBackground
