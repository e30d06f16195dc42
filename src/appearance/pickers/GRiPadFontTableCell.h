#pragma once

#include "platform/ui/tables/TableViewCell.h"

// A row of the font chooser: a dot, filled for the family in force, and the family's sample
// picture; lit with the chooser's selection colour while pressed.
class GRiPadFontTableCell : public ui::TableViewCell {
    Q_OBJECT
public:
    GRiPadFontTableCell(ui::TableViewCellStyle style, const QString &reuseIdentifier);

    // The family's place in the chooser's list (0 to 6); another value shows no sample.
    int fontType() const { return m_fontType; }
    void setFontType(int type);
    QString fontString() const { return m_fontString; }
    void setFontString(const QString &family);

    void setHighlighted(bool highlighted, bool animated = false) override;
    void setSelected(bool selected, bool animated = false) override;

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    int m_fontType = 0;
    QString m_fontString;
};
