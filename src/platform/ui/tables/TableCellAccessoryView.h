#pragma once

#include "platform/ui/controls/Control.h"

namespace ui {

enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };

// The standard marks at the right of a row: the chevron that says the row leads on, the round
// button that opens a row's details (the only one that takes clicks), and the check mark.
class TableCellAccessoryView : public Control
{
    Q_OBJECT
public:
    explicit TableCellAccessoryView(TableViewCellAccessoryType type);

    TableViewCellAccessoryType type() const { return m_type; }
    // Drawn white on a selected row.
    void setInverted(bool inverted);

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    TableViewCellAccessoryType m_type;
    bool m_inverted = false;
};

} // namespace ui
