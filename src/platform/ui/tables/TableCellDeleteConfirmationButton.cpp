/*
 * Builds and paints the red confirmation button. The constructor fixes the frame once, from the
 * title's measured width in the bold 14-point font. drawRect fills a vertical red gradient, darker
 * while pressed, and centres the title over it in white.
 */
#include "platform/ui/tables/TableCellDeleteConfirmationButton.h"

#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/TextDrawing.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>

namespace ui {

namespace {

constexpr qreal kPadding = 10;
constexpr qreal kMinimumWidth = 64;

QFont titleFont()
{
    return Font::boldSystemFont(14);
}

} // namespace

// The width is the title's width rounded up plus 10 points on each side, and never less than 64: a
// title 50.2 wide gives 51 + 20 = 71.
TableCellDeleteConfirmationButton::TableCellDeleteConfirmationButton(const QString &title)
    : Control(QRectF(0, 0,
                     std::max(kMinimumWidth, std::ceil(TextDrawing::sizeWithFont(title, titleFont()).width()) + 2 * kPadding),
                     kHeight)),
      m_title(title)
{
}

void TableCellDeleteConfirmationButton::drawRect(QPainter &painter, const QRectF &rect)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, isHighlighted() ? QColor(160, 20, 20) : QColor(230, 80, 80));
    fill.setColorAt(1, isHighlighted() ? QColor(120, 0, 0) : QColor(190, 20, 20));
    painter.setPen(QPen(QColor(120, 10, 10), 1));
    painter.setBrush(fill);
    // The half-point inset lays the 1-point border on whole pixels, so the frame's edges do not
    // clip it.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    TextStyle style;
    style.font = titleFont();
    style.color = Qt::white;
    style.alignment = Qt::AlignCenter;
    TextDrawing::drawText(painter, m_title, rect, style);
}

} // namespace ui
