#pragma once

#include "appearance/cells/OWTableViewCellView.h"
#include "platform/ui/tables/TableViewCell.h"

#include <QPointer>

// The base of the fast list cells: a subclass draws everything the row shows in one pass,
// drawContentView(), on a single view that covers the cell above its standard content.
class GRCustomerTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit GRCustomerTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                     const QString &reuseIdentifier = QString());
    ~GRCustomerTableViewCell() override;

    OWTableViewCellView *customerContent() const { return m_customerContent; }

protected:
    // Draws the row in the cell's coordinates; the content view has the cell's bounds and starts
    // out clear, so nothing needs filling first. Called from the content view's drawing only.
    virtual void drawContentView(QPainter &painter, const QRectF &rect);

    void boundsSizeChanged(const QSizeF &oldSize) override;

private:
    friend class OWTableViewCellView;

    QPointer<OWTableViewCellView> m_customerContent;
};
