#pragma once

#include "mainscreen/split/GRSplitPanes.h"

#include <QPointer>

namespace ui {
class Label;
}

// The item list pane of one tag, opened from the subscription list. So far it shows the tag's
// title over the list's backdrop: the items themselves are not listed yet.
class GRiPadItemListViewController : public GRSplitItemListPane {
    Q_OBJECT
public:
    using GRSplitItemListPane::GRSplitItemListPane;

    GRTag *anTag() const override { return m_tag; }
    void setAnTag(GRTag *tag) override;
    int tagStatus() const override;
    QVariantMap positionID() const override;
    void restorePostionWithIndexPathes(const QVariantList &) override {}
    bool hasStatusView() const override { return false; }
    void showFakeEdge(bool) override {}
    void clickedShowNewButton(bool) override {}

protected:
    void loadView() override;

private:
    void showTitle();

    GRTag *m_tag = nullptr;
    QPointer<ui::Label> m_titleLabel;
};
