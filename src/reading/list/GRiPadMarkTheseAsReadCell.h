#pragma once

#include "appearance/cells/GRCustomerTableViewCell.h"
#include "appearance/cells/OWTableViewCellView.h"

// The row under the item list's status row that marks the listed items read when picked; it looks
// the same in every state.
class GRiPadMarkTheseAsReadCell : public GRCustomerTableViewCell {
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("MarkTheseCellIdentifier");

    explicit GRiPadMarkTheseAsReadCell(const QString &reuseIdentifier = ReuseIdentifier);

    void setHighlighted(bool highlighted, bool animated = false) override;
    void setSelected(bool selected, bool animated = false) override;

protected:
    void drawContentView(QPainter &painter, const QRectF &rect) override;
};
