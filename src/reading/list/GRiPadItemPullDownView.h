#pragma once

#include "platform/ui/views/View.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QPointer>

// The reader's indicator above (top) or below an item's page: an arrow and the title and source of
// the neighbouring item, shown while the user pulls past the page's end.
class GRiPadItemPullDownView : public ui::View {
    Q_OBJECT
public:
    static constexpr double kArrowTurnDuration = 0.25;

    GRiPadItemPullDownView(const QRectF &frame, bool isTop);

    bool topPullDown() const { return m_topPullDown; }
    void setTitle(const QString &title, const QString &sourceTitle);
    void setArrowVisible(bool visible);
    void setArrowRotate(bool rotate);
    void updateTheme();

    ui::ImageView *arrowLayer() const { return m_arrowLayer; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Label *detailLabel() const { return m_detailLabel; }

protected:
    void layoutSubviews() override;

private:
    void placeParts();

    bool m_topPullDown;
    QPointer<ui::ImageView> m_arrowLayer;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::Label> m_detailLabel;
};
