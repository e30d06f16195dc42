/*
 * Paints the background of the list's status rows and builds the text style they write in. Both
 * functions read the shared theme each time they are called, so a theme change shows on the next
 * draw with nothing cached here.
 */
#include "reading/list/GRListRowBackground.h"

#include "appearance/theme/GRThemeManager.h"
#include "reading/list/GRListLines.h"

#include <QPainter>

namespace GRListRowBackground {

void draw(QPainter &painter, const QSizeF &size)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    const qreal w = size.width(), h = size.height();
    painter.fillRect(QRectF(QPointF(), size), theme.itemlistTableBgColor());
    // Because of the one-row shift in GRListLines, the top line lands on row 0 and the bottom pair
    // on the last two rows. For a height of 44 that is row 42 in the bottom colour and row 43 in
    // the top colour.
    GRListLines::drawAcross(painter, 1, w, theme.itemlistCellSeparoterTopColor());
    GRListLines::drawAcross(painter, h - 1, w, theme.itemlistCellSeparoterBottomColor());
    GRListLines::drawAcross(painter, h, w, theme.itemlistCellSeparoterTopColor());
}

ui::TextStyle textStyle(const QFont &font, const QColor &color)
{
    ui::TextStyle style;
    style.font = font;
    style.color = color;
    style.alignment = Qt::AlignHCenter | Qt::AlignTop;
    style.shadowColor = GRThemeManager::sharedInstance().itemlistCellTextShadowColor();
    // The shadow falls one point below the text.
    style.shadowOffset = QSizeF(0, 1);
    return style;
}

} // namespace GRListRowBackground
