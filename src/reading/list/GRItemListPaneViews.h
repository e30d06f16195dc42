#pragma once

#include "platform/ui/tables/TableView.h"
#include "platform/ui/views/ImageView.h"
#include "reading/list/GRItemListMenuBar.h"
#include "reading/list/GRItemListSubscribeBar.h"
#include "reading/list/GRiPadPullDownView.h"

#include <QPointer>

class GRTag;

// The item list pane's views: the table with the pull-down header above its first row, the menu
// bar and the shadow strip under it, the edge strip, and a previewed feed's subscribe bar; where
// they go, what the menu shows for a tag, and how the theme dresses them.
class GRItemListPaneViews {
public:
    static constexpr qreal kTableTop = 8;
    static constexpr qreal kShadowOverlap = 4;
    static inline const QRectF kFakeEdgeFrame{364, 41, 40, 0};

    // Made in the pane's root view, the table asking the given source and delegate.
    void build(ui::View *root, ui::TableViewDataSource *source, ui::TableViewDelegate *delegate);
    ~GRItemListPaneViews();

    ui::TableView *table() const { return m_table; }
    GRiPadPullDownView *pullDownView() const { return m_pullDownView; }
    GRItemListMenuBar *menuBar() const { return m_menuBar; }
    ui::ImageView *shadowStrip() const { return m_shadowStrip; }
    ui::ImageView *fakeEdge() const { return m_fakeEdge; }
    GRItemListSubscribeBar *subscribeBar() const { return m_subscribeBar; }

    // A preview has no menu: its table fills the pane.
    void place(bool preview);
    void applyTheme();
    void showFakeEdge(bool show);
    // The icon and buttons the tag's kind allows; for recommended items the info button only
    // once a row is picked, and none of the two buttons for a folder of recommended feeds.
    void showMenuControls(const GRTag *tag, bool rowPicked, bool idle);
    void showFeedIcon(const GRTag *tag);
    // Made on first use, as the table's header.
    GRItemListSubscribeBar *subscribeBarForTable();

private:
    QPointer<ui::View> m_root;
    QPointer<ui::TableView> m_table;
    QPointer<GRiPadPullDownView> m_pullDownView;
    QPointer<GRItemListMenuBar> m_menuBar;
    QPointer<ui::ImageView> m_shadowStrip;
    QPointer<ui::ImageView> m_fakeEdge;
    QPointer<GRItemListSubscribeBar> m_subscribeBar;
};
