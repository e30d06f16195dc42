/*
 * Drives the table's pull-down header through the drag, scroll and refresh events the list passes
 * in. willBeginDragging hides or shows the header. didScroll arms it past its height and opens or
 * closes the top inset during a newer-items fetch. didEndDragging reports whether to refresh, and
 * setRefreshingNewItems opens the inset for a fetch or slides it shut. A file-level status shared
 * by every instance remembers the last tag status seen, so a list that sees Idle can tell which
 * kind of fetch just ended.
 */
#include "reading/list/GRItemListPullToRefresh.h"

#include "platform/ui/tables/TableView.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRiPadPullDownView.h"

namespace {
// Starts Idle; only setRefreshingNewItems and resetLastStatusSeen write it.
int g_lastStatusSeen = GRTag::Idle;
}

int GRItemListPullToRefresh::lastStatusSeen()
{
    return g_lastStatusSeen;
}

void GRItemListPullToRefresh::resetLastStatusSeen()
{
    g_lastStatusSeen = GRTag::Idle;
}

GRItemListPullToRefresh::GRItemListPullToRefresh(ui::TableView *table, GRiPadPullDownView *pullDown)
    : m_table(table), m_pullDown(pullDown)
{
}

void GRItemListPullToRefresh::willBeginDragging(const GRTag *tag, bool available, bool listEmpty)
{
    if (!m_pullDown)
        return;
    // An unavailable list always hides the header, and a header already refreshing stays shown.
    // Otherwise a missing or busy tag, an empty list, or sortType 1 hides it.
    bool hidden = !available;
    if (!hidden && !m_pullDown->refreshing())
        hidden = !tag || tag->status() != GRTag::Idle || listEmpty || tag->sortType() == 1;
    m_pullDown->setViewHidden(hidden);
}

void GRItemListPullToRefresh::didScroll(const GRTag *tag, qreal y)
{
    if (!m_pullDown || !m_table)
        return;
    // h is the header's height; y is the content offset, negative while pulled down.
    const qreal h = m_pullDown->bounds().height();
    if (y < 0 && !m_pullDown->isViewHidden() && !m_pullDown->refreshing()) {
        // Arms when pulled past -h and disarms once back within it; each state is set only when it
        // changes.
        if (y < -h && !m_pullDown->readyToRefresh())
            m_pullDown->setReadyToRefresh(true, false);
        else if (y >= -h && m_pullDown->readyToRefresh())
            m_pullDown->setReadyToRefresh(false, false);
    }
    if (tag && tag->status() == GRTag::RefreshNewer) {
        // Any non-zero inset counts as open. While a newer-items fetch runs the inset follows the
        // pull: open by h while pulled down, shut at or below the top.
        const bool open = m_table->contentInset() != ui::EdgeInsets{};
        if (y < 0 && !open)
            m_table->setContentInset(ui::EdgeInsets{h, 0, 0, 0});
        else if (y >= 0 && open)
            m_table->setContentInset(ui::EdgeInsets{});
    }
}

bool GRItemListPullToRefresh::didEndDragging() const
{
    return m_pullDown && m_pullDown->readyToRefresh();
}

void GRItemListPullToRefresh::setRefreshingNewItems(bool refreshing, bool animated, const GRTag *tag,
                                                    const std::function<void()> &closing, std::function<void()> closed)
{
    if (m_table && m_pullDown && tag && !tag->isMemoryObject()) {
        const qreal h = m_pullDown->bounds().height();
        if (refreshing) {
            // The header is put back above row zero if it left the table.
            if (m_pullDown->superview() != m_table) {
                m_pullDown->setFrame(QRectF(0, -h, m_table->bounds().width(), h));
                m_table->addSubview(m_pullDown);
            }
            m_table->setContentInset(ui::EdgeInsets{h, 0, 0, 0});
        } else if (m_table->contentInset() != ui::EdgeInsets{}) {
            // closing runs before the slide starts; m_isBackAnimation stays true until the slide's
            // completion.
            closing();
            m_isBackAnimation = true;
            // With animated false the duration is 0.
            m_table->setContentInset(ui::EdgeInsets{}, animated ? kBackDuration : 0,
                                     [this, alive = std::weak_ptr<bool>(m_alive), closed = std::move(closed)](bool) {
                                         if (alive.expired())
                                             return;
                                         m_isBackAnimation = false;
                                         closed();
                                     });
        }
    }
    const int status = tag ? tag->status() : GRTag::Idle;
    if (m_pullDown) {
        // RefreshNewer shows the refresh state and RefreshNewest checks for new items; on Idle,
        // the status seen last picks which of the two to end.
        if (status == GRTag::RefreshNewer)
            m_pullDown->setRefreshing(refreshing);
        else if (status == GRTag::RefreshNewest)
            m_pullDown->checkNewItems(true);
        else if (status == GRTag::Idle && g_lastStatusSeen == GRTag::RefreshNewer)
            m_pullDown->setRefreshing(refreshing);
        else if (status == GRTag::Idle && g_lastStatusSeen == GRTag::RefreshNewest)
            m_pullDown->checkNewItems(false);
    }
    // Recorded on every call; a null tag records Idle.
    g_lastStatusSeen = status;
}
