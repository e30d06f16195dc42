/*
 * Draws the base view, then hands the painting to the enclosing GRCustomerTableViewCell when its
 * direct superview is one.
 */
#include "appearance/cells/OWTableViewCellView.h"

#include "appearance/cells/GRCustomerTableViewCell.h"

void OWTableViewCellView::drawRect(QPainter &painter, const QRectF &rect)
{
    ui::View::drawRect(painter, rect);
    if (auto *cell = qobject_cast<GRCustomerTableViewCell *>(superview()))
        cell->drawContentView(painter, rect);
}
