#pragma once

#include "platform/ui/views/View.h"

// The reader's toolbar strip: the theme's toolbar picture, or its toolbar colour without one.
class GRiPadItemViewCustomToolbar : public ui::View {
    Q_OBJECT
public:
    using ui::View::View;

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;
};
