/*
 * One share-list row that draws itself. The cell backgrounds are transparent and the stock
 * selection look is switched off, so drawRect paints the theme's highlight while the row is
 * selected or touched, then the row's bundle picture centred on top. Each setter whose state
 * drawRect reads asks for a repaint.
 */
#include "sharing/list/GRiPadServiceTableCell.h"

#include "appearance/theme/GRThemeManager.h"

#include <QPainter>
#include <cmath>

GRiPadServiceTableCell::GRiPadServiceTableCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
}

void GRiPadServiceTableCell::setImageTitle(const QString &title)
{
    m_imageTitle = title;
    update();
}

void GRiPadServiceTableCell::setSelected(bool selected, bool animated)
{
    ui::TableViewCell::setSelected(selected, animated);
    update();
}

void GRiPadServiceTableCell::setHighlighted(bool highlighted, bool animated)
{
    ui::TableViewCell::setHighlighted(highlighted, animated);
    update();
}

ui::Image GRiPadServiceTableCell::rowImage(const QString &row)
{
    return ui::Image::named(row + GRThemeManager::sharedInstance().sharemenuButtonTailString());
}

void GRiPadServiceTableCell::drawRect(QPainter &painter, const QRectF &rect)
{
    ui::TableViewCell::drawRect(painter, rect);
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    // The bounds start at the origin because drawing happens in the cell's own coordinates.
    const QRectF bounds(QPointF(), this->bounds().size());
    if (isSelected() || isHighlighted())
        painter.fillRect(bounds, theme.serviceCellSelectColor());
    const ui::Image image = rowImage(m_imageTitle);
    if (image.isNull())
        return;
    const QSizeF size = image.size();
    // ceil rounds to whole points: a 101 by 20 picture in a 208 by 35 cell lands at x 53.5→54 and
    // y 7.5→8.
    image.drawAtPoint(painter, QPointF(std::ceil(bounds.width() / 2 - size.width() / 2),
                                       std::ceil(bounds.height() / 2 - size.height() / 2)));
}
