#pragma once

#include "platform/ui/controls/Control.h"

namespace ui {

// The grip at the right of a movable row while its table edits. A touch that starts on it drags
// the row (the table follows it; the grip itself only draws).
class TableCellReorderControl : public Control
{
    Q_OBJECT
public:
    static constexpr QSizeF kSize = QSizeF(32, 30);

    TableCellReorderControl();

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;
};

} // namespace ui
