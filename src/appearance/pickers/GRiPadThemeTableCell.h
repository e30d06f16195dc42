#pragma once

#include "platform/ui/drawing/Image.h"
#include "platform/ui/tables/TableViewCell.h"

// A row of the theme chooser: the picture of its theme style, with the check mark while that
// style is the one in force.
class GRiPadThemeTableCell : public ui::TableViewCell {
    Q_OBJECT
public:
    GRiPadThemeTableCell(ui::TableViewCellStyle style, const QString &reuseIdentifier);

    // 0 the default style; any other value shows the black one.
    int theme() const { return m_theme; }
    void setTheme(int theme);

    ui::Image bgImage() const;
    ui::Image checkmarkImage() const;

    void setHighlighted(bool highlighted, bool animated = false) override;
    void setSelected(bool selected, bool animated = false) override;

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    int m_theme = 0;
};
