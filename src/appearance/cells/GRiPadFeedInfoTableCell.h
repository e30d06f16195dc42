#pragma once

#include "platform/ui/drawing/Image.h"
#include "platform/ui/tables/TableViewCell.h"

#include <QColor>

// A row of the feed and folder info popover, drawn as part of a grouped box: the first row of a
// group opens it with the top picture, the last closes it with the bottom one, rows between are
// parted by two-tone lines, and side lines run down both edges. The address row draws nothing.
class GRiPadFeedInfoTableCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit GRiPadFeedInfoTableCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                     const QString &reuseIdentifier = QString());

    bool isDrawTopLine() const { return m_drawTopLine; }
    void setIsDrawTopLine(bool draw);
    bool isDrawBottomLine() const { return m_drawBottomLine; }
    void setIsDrawBottomLine(bool draw);
    bool isURLCell() const { return m_urlCell; }
    void setIsURLCell(bool urlCell);
    // Highlighting and selection change the fill and the text only in a selectable row.
    bool selectable() const { return m_selectable; }
    void setSelectable(bool selectable);
    // How far the drawn box stays in from both sides of the cell.
    qreal marginValue() const { return m_marginValue; }
    void setMarginValue(qreal margin);

    void setHighlighted(bool highlighted, bool animated = false) override;
    void setSelected(bool selected, bool animated = false) override;

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    void showState(bool on);
    bool isLit() const { return isHighlighted() || isSelected(); }
    QColor bgColor() const;
    QColor RLLineColor() const;
    ui::Image bgUpImage() const;
    ui::Image bgDownImage() const;

    bool m_drawTopLine = false;
    bool m_drawBottomLine = false;
    bool m_urlCell = false;
    bool m_selectable = true;
    qreal m_marginValue = 0;
};
