#include "appearance/cells/GRCustomerTableViewCell.h"

#include "appearance/cells/OWTableViewCellView.h"

GRCustomerTableViewCell::GRCustomerTableViewCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier), m_customerContent(new OWTableViewCellView)
{
    // On the cell itself rather than its content view, so it lies above the standard content.
    addSubview(m_customerContent);
    m_customerContent->setFrame(bounds());
}

GRCustomerTableViewCell::~GRCustomerTableViewCell() = default;

void GRCustomerTableViewCell::drawContentView(QPainter &, const QRectF &) {}

void GRCustomerTableViewCell::boundsSizeChanged(const QSizeF &oldSize)
{
    ui::TableViewCell::boundsSizeChanged(oldSize);
    if (m_customerContent)
        m_customerContent->setFrame(bounds());
}
