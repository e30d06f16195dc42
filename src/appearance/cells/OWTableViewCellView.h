#pragma once

#include "platform/ui/views/View.h"

// The one drawn view of a GRCustomerTableViewCell: its drawing is the cell's drawContentView().
// Redrawing the cell repaints it too, since it covers the cell. Outside such a cell it draws nothing.
class OWTableViewCellView : public ui::View {
    Q_OBJECT
public:
    using ui::View::View;

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;
};
