#pragma once

#include "platform/ui/views/View.h"

// The in-app browser's toolbar: the theme's browser toolbar picture over the view's own drawing.
class GRiPadItemWebToolbarView : public ui::View {
    Q_OBJECT
public:
    using ui::View::View;

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;
};
