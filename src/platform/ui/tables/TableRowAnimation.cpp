/*
 * Maps each row animation style to the frame and alpha a row has at the far end of its appearing
 * or disappearing animation, relative to its resting frame.
 */
#include "platform/ui/tables/TableRowAnimation.h"

namespace ui {

RowAnimationEnd rowAnimationEnd(TableViewRowAnimation animation, const QRectF &row)
{
    switch (animation) {
    case TableViewRowAnimation::Fade:
        return {row, 0.0};
    case TableViewRowAnimation::Right:
        // Left and Right slide the row by its own width and keep it opaque.
        return {row.translated(row.width(), 0), 1.0};
    case TableViewRowAnimation::Left:
        return {row.translated(-row.width(), 0), 1.0};
    case TableViewRowAnimation::Top:
        return {row.translated(0, -row.height()), 0.0};
    case TableViewRowAnimation::Bottom:
        return {row.translated(0, row.height()), 0.0};
    case TableViewRowAnimation::Middle:
        // Collapses the row to zero height at its vertical centre.
        return {QRectF(row.x(), row.center().y(), row.width(), 0), 0.0};
    case TableViewRowAnimation::None:
        break;
    }
    // None, and any value not listed, leaves the row in place and opaque, so nothing visibly
    // changes.
    return {row, 1.0};
}

} // namespace ui
