#pragma once

#include <QRectF>

namespace ui {

// How rows and sections come and go in a batch of table updates.
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle };

// Where a row that comes in starts, or a row that goes ends: its frame and alpha, for its place
// `row` in the table.
struct RowAnimationEnd
{
    QRectF frame;
    qreal alpha = 1.0;
};

RowAnimationEnd rowAnimationEnd(TableViewRowAnimation animation, const QRectF &row);

} // namespace ui
