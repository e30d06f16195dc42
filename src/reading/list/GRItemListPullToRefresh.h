#pragma once

#include <QPointer>
#include <functional>
#include <memory>

class GRTag;
class GRiPadPullDownView;

namespace ui {
class TableView;
}

// Pull to refresh on the item list: the header above the first row arms while the list is pulled
// past its height, a release there asks for the newest items, and the header's space stays open
// from the start of a fetch shown this way until its end, then slides shut.
class GRItemListPullToRefresh {
public:
    static constexpr double kBackDuration = 0.4;

    GRItemListPullToRefresh(ui::TableView *table, GRiPadPullDownView *pullDown);

    // `available`: the list may refresh by pulling now (a signed-in list of an ordinary tag).
    void willBeginDragging(const GRTag *tag, bool available, bool listEmpty);
    void didScroll(const GRTag *tag, qreal y);
    // Whether the release asks for a refresh.
    bool didEndDragging() const;
    // Opens the space and shows the fetch, or closes it; `closing` runs before the space slides
    // shut and `closed` once it has.
    void setRefreshingNewItems(bool refreshing, bool animated, const GRTag *tag, const std::function<void()> &closing,
                               std::function<void()> closed);
    bool isBackAnimation() const { return m_isBackAnimation; }

    // The last tag status seen by any list, shared by all of them.
    static int lastStatusSeen();
    static void resetLastStatusSeen();

private:
    QPointer<ui::TableView> m_table;
    QPointer<GRiPadPullDownView> m_pullDown;
    bool m_isBackAnimation = false;
    // The slide's end may come after this helper went.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
