/*
 * Sizes and paints the marks drawn at a row's right edge. The constructor picks a fixed frame from
 * the type and lets only the detail button take input, and drawRect chooses the shape by type,
 * each centred on the rect it is given. One chevron helper serves both the plain indicator and the
 * detail button. The inverted flag turns the indicator and the check mark white.
 */
#include "platform/ui/tables/TableCellAccessoryView.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {

// The detail button gets 29 by 31 to hold its circle of radius 11; every other type, None
// included, gets 20 by 20.
QSizeF sizeFor(TableViewCellAccessoryType type)
{
    return type == TableViewCellAccessoryType::DetailDisclosureButton ? QSizeF(29, 31) : QSizeF(20, 20);
}

// Draws an open chevron pointing right: its tip lies `size / 2` right of `centre` and its arms
// reach `size` above and below it, so size 4.5 spans 4.5 wide and 9 tall. Mitre joins keep the tip
// sharp.
void drawChevron(QPainter &painter, const QPointF &centre, qreal size, const QColor &color, qreal width)
{
    QPainterPath path;
    path.moveTo(centre + QPointF(-size / 2, -size));
    path.lineTo(centre + QPointF(size / 2, 0));
    path.lineTo(centre + QPointF(-size / 2, size));
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace

TableCellAccessoryView::TableCellAccessoryView(TableViewCellAccessoryType type)
    : Control(QRectF(QPointF(), sizeFor(type))), m_type(type)
{
    // Only the detail button takes input; the other types only draw.
    setUserInteractionEnabled(type == TableViewCellAccessoryType::DetailDisclosureButton);
}

void TableCellAccessoryView::setInverted(bool inverted)
{
    m_inverted = inverted;
    update();
}

void TableCellAccessoryView::drawRect(QPainter &painter, const QRectF &rect)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = rect.center();
    switch (m_type) {
    case TableViewCellAccessoryType::DisclosureIndicator:
        drawChevron(painter, centre, 4.5, m_inverted ? QColor(Qt::white) : QColor(128, 128, 128), 3);
        break;
    case TableViewCellAccessoryType::DetailDisclosureButton: {
        const qreal radius = 11;
        painter.setPen(QPen(Qt::white, 2));
        // Darker blue while the button is pressed.
        painter.setBrush(isHighlighted() ? QColor(20, 80, 190) : QColor(36, 112, 216));
        painter.drawEllipse(centre, radius, radius);
        drawChevron(painter, centre + QPointF(1, 0), 4, Qt::white, 3);
        break;
    }
    case TableViewCellAccessoryType::Checkmark: {
        QPainterPath path;
        path.moveTo(centre + QPointF(-7, 0));
        path.lineTo(centre + QPointF(-2, 6));
        path.lineTo(centre + QPointF(7, -7));
        painter.setPen(QPen(m_inverted ? QColor(Qt::white) : QColor(50, 79, 133), 3, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        painter.drawPath(path);
        break;
    }
    // None draws nothing, yet it keeps its 20 by 20 frame.
    case TableViewCellAccessoryType::None:
        break;
    }
}

} // namespace ui
