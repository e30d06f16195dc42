#pragma once

#include "platform/ui/drawing/Image.h"
#include "platform/ui/tables/TableViewCell.h"

// One row of the service list: the row's picture centred (the bundle picture named after the
// row and the theme's tail), over the theme's highlight while touched or selected.
class GRiPadServiceTableCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit GRiPadServiceTableCell(const QString &reuseIdentifier);

    QString imageTitle() const { return m_imageTitle; }
    void setImageTitle(const QString &title);

    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;

    // The row's picture, null when the bundle has none.
    static ui::Image rowImage(const QString &row);

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    QString m_imageTitle;
};
