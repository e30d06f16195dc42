#pragma once

#include "platform/ui/controls/Control.h"

namespace ui {

// The round red mark at the left of a deletable row while its table edits. A click asks for the
// delete confirmation; while the confirmation shows, the bar of the mark stands upright.
class TableCellEditingControl : public Control
{
    Q_OBJECT
public:
    static constexpr QSizeF kSize = QSizeF(29, 29);

    TableCellEditingControl();

    bool isConfirming() const { return m_confirming; }
    void setConfirming(bool confirming);

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    bool m_confirming = false;
};

} // namespace ui
