#pragma once

#include "platform/ui/views/View.h"

// The three-line edge under the subscription list's group buttons; the third line shows only
// while the list is at its top. Colours come from the theme at each redraw.
class GRiPadTaglistMenuBottonLineView : public ui::View {
    Q_OBJECT
public:
    using ui::View::View;
    bool isDrawBottomLine() const { return m_drawBottomLine; }
    void setIsDrawBottomLine(bool draw);

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    bool m_drawBottomLine = false;
};
