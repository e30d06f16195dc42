#pragma once

#include "platform/ui/views/View.h"

// A flat fill in the item list's table colour, read from the theme at each redraw.
class GRiPadItemListTableBGShadowView : public ui::View {
    Q_OBJECT
public:
    using ui::View::View;

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;
};
