/*
 * Draws one day header of the item list. With no date it draws nothing; otherwise it draws the
 * theme's time band with a line at the top and bottom, and the date text on it. setDateString and
 * setIsTop only store the value and ask for a redraw. drawRect reads the theme on each draw, so
 * the fonts and colours follow the current theme and the top flag.
 */
#include "reading/list/GRiPadItemListHeaderSection.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/ui/drawing/TextDrawing.h"
#include "reading/list/GRListLines.h"

#include <QPainter>
#include <cmath>

GRiPadItemListHeaderSection::GRiPadItemListHeaderSection(const QRectF &frame) : ui::View(frame) {}

void GRiPadItemListHeaderSection::setDateString(const QString &text)
{
    m_dateString = text;
    setNeedsLayout();
    setNeedsDisplay();
}

void GRiPadItemListHeaderSection::setIsTop(bool top)
{
    if (top == m_isTop)
        return;
    m_isTop = top;
    setNeedsDisplay();
}

void GRiPadItemListHeaderSection::drawRect(QPainter &painter, const QRectF &)
{
    // An empty date draws nothing at all, not even the band.
    if (m_dateString.isEmpty())
        return;
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    const qreal w = bounds().width(), h = bounds().height();
    painter.fillRect(QRectF(0, 0, w, h), theme.itemlistTimeBgColor());
    // The top line fills row 0 and the bottom line the last row; at the default 19-point height,
    // that is row 18.
    GRListLines::drawAcross(painter, 1, w, theme.itemlistTimeSeperateUpLineColor());
    GRListLines::drawAcross(painter, h, w, theme.itemlistTimeSeperateDownLineColor());

    ui::TextStyle style;
    style.font = m_isTop ? theme.itemlistSectionViewTopDateFont() : theme.itemlistSectionViewDateFont();
    style.color = m_isTop ? theme.itemlistSectionViewTopDateTextColor() : theme.itemlistSectionViewDateTextColor();
    style.shadowColor = m_isTop ? theme.itemlistSectionViewTopDateShadowColor() : theme.itemlistSectionViewDateShadowColor();
    style.shadowOffset = m_isTop ? theme.itemlistSectionViewTopDateShadowSize() : theme.itemlistSectionViewDateShadowSize();
    style.alignment = Qt::AlignLeft | Qt::AlignTop;
    const qreal textHeight = ui::TextDrawing::sizeWithFont(m_dateString, style.font).height();
    // The text starts 60 points in and is centred vertically, with its top truncated to a whole
    // point. For h of 19 and text 14 high, y is trunc(2.5), which is 2.
    ui::TextDrawing::drawText(painter, m_dateString, QRectF(60, std::trunc(h / 2 - textHeight / 2), w - 60, textHeight),
                              style);
}
