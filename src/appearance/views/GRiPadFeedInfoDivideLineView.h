#pragma once

#include "platform/ui/views/View.h"

// The two-tone divider of the info popover and the rename and new-folder forms.
class GRiPadFeedInfoDivideLineView : public ui::View {
    Q_OBJECT
public:
    using ui::View::View;

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;
};
