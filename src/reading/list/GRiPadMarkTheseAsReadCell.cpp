/*
 * Draws a fixed, centred bold label over the list row background; the cell has no selection style
 * and repaints its content whenever its highlight or selection is set.
 */
#include "reading/list/GRiPadMarkTheseAsReadCell.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/drawing/Font.h"
#include "reading/list/GRListRowBackground.h"

GRiPadMarkTheseAsReadCell::GRiPadMarkTheseAsReadCell(const QString &reuseIdentifier)
    : GRCustomerTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    contentView()->setBackgroundColor(Qt::transparent);
}

void GRiPadMarkTheseAsReadCell::setHighlighted(bool highlighted, bool animated)
{
    GRCustomerTableViewCell::setHighlighted(highlighted, animated);
    // Repainting is skipped when no custom content view is present.
    if (customerContent())
        customerContent()->setNeedsDisplay();
}

void GRiPadMarkTheseAsReadCell::setSelected(bool selected, bool animated)
{
    GRCustomerTableViewCell::setSelected(selected, animated);
    if (customerContent())
        customerContent()->setNeedsDisplay();
}

void GRiPadMarkTheseAsReadCell::drawContentView(QPainter &painter, const QRectF &)
{
    const QSizeF size = bounds().size();
    GRListRowBackground::draw(painter, size);
    const QString text = foundation::localizedString(QStringLiteral("Mark These Items as Read"));
    const ui::TextStyle style = GRListRowBackground::textStyle(
        ui::Font::boldSystemFont(17), GRThemeManager::sharedInstance().itemlistLoadmoreCellTitleColor());
    // The label is centred on its measured size: text 200 wide in a 320-wide row starts at 60.
    const QSizeF textSize = ui::TextDrawing::sizeWithFont(text, style.font);
    ui::TextDrawing::drawText(painter, text,
                              QRectF(QPointF((size.width() - textSize.width()) / 2, (size.height() - textSize.height()) / 2),
                                     textSize),
                              style);
}
