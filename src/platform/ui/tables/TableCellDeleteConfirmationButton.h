#pragma once

#include "platform/ui/controls/Control.h"

namespace ui {

// The red button at the right of a row that commits its deletion, titled by the table's delegate
// ("Delete" unless it says otherwise) and as wide as its title needs.
class TableCellDeleteConfirmationButton : public Control
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 30;

    explicit TableCellDeleteConfirmationButton(const QString &title);

    QString title() const { return m_title; }

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    QString m_title;
};

} // namespace ui
