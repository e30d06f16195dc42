#pragma once

#include "mainscreen/taglist/GRiPadTableViewCellContent.h"
#include "platform/ui/tables/TableViewCell.h"

#include <QPointer>

class GRTag;

// One row of the subscription list: a cell whose whole face is one drawn content view
// (GRiPadTableViewCellContent) following the row's tag. Selection, highlight and editing pass to the
// content, which redraws; the home row and, while editing, the state rows never light up.
class GRiPadTagTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit GRiPadTagTableViewCell(const QString &reuseIdentifier);
    ~GRiPadTagTableViewCell() override;

    GRiPadTableViewCellContent *content() const { return m_content; }
    GRTag *aTag() const { return m_content->aTag(); }
    void setATag(GRTag *tag) { m_content->setATag(tag); }
    bool needShowSeparate() const { return m_content->needShowSeparate(); }
    // Redraws only on a change.
    void setNeedShowSeparate(bool show);
    bool needShowDeepBG() const { return m_content->needShowDeepBG(); }
    void setNeedShowDeepBG(bool show) { m_content->setNeedShowDeepBG(show); }

    void setFrame(const QRectF &frame) override;
    void prepareForReuse() override;
    void setHighlighted(bool highlighted, bool animated) override;
    void setSelected(bool selected, bool animated) override;
    void setEditing(bool editing, bool animated) override;

private:
    QPointer<GRiPadTableViewCellContent> m_content;
};
