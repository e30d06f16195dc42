#pragma once

#include "platform/ui/views/View.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QPointer>

// The pull-to-refresh header the item list keeps above its first row: an arrow that turns once the
// list is pulled far enough, a spinner while items load, a title line and the time of the last
// update.
class GRiPadPullDownView : public ui::View {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 65;
    static constexpr double kArrowTurnDuration = 0.25;

    explicit GRiPadPullDownView(const QRectF &frame);

    bool readyToRefresh() const { return m_readyToRefresh; }
    void setReadyToRefresh(bool ready, bool hideArrow);
    bool refreshing() const;
    void setRefreshing(bool refreshing);
    void checkNewItems(bool checking);
    // Null keeps the line as it is.
    void setLastUpdate(const QString &text);
    void updateTheme();

    ui::ImageView *arrowLayer() const { return m_arrowLayer; }
    ui::ActivityIndicatorView *indicatorView() const { return m_indicatorView; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Label *detailLabel() const { return m_detailLabel; }

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    void placeArrow(qreal y);

    bool m_readyToRefresh = false;
    QPointer<ui::ImageView> m_arrowLayer;
    QPointer<ui::ActivityIndicatorView> m_indicatorView;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::Label> m_detailLabel;
};
