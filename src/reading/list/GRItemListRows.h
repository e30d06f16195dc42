#pragma once

#include "platform/ui/tables/TableView.h"
#include "reading/list/GRItemDaySections.h"
#include "reading/list/GRItemListDayHeaders.h"
#include "reading/list/GRiPadLoadMoreTableViewCell.h"

#include <QPointer>
#include <QSet>

class GRTag;

namespace foundation {
class Observable;
}

// The listed items and the item list's table in step: the items in their days, the change of
// "items" announced to the list's observers at every change, the batch of row and section changes
// the table animates, the status row's texts, and the mark-these section, which the table shows
// while the tag has unread items and which comes and goes with those batches.
class GRItemListRows {
public:
    // `owner` announces the changes of its key `key`.
    GRItemListRows(foundation::Observable &owner, QString key);

    void setTable(ui::TableView *table) { m_table = table; }
    void setTag(GRTag *tag) { m_tag = tag; }
    const GRItemDaySections &sections() const { return m_sections; }
    GRItemListDayHeaders &dayHeaders() { return m_dayHeaders; }
    int topDateSection() const { return m_dayHeaders.topSection(); }

    // The listed items become these, days and headers made anew, announced as one setting.
    void reset(const QSet<GRItem *> &items);
    // Each item not listed yet joins its day; listed ones leave theirs. Announced as an insertion
    // or a removal at the items' places, and animated.
    void insert(const QList<GRItem *> &items);
    void remove(const QList<GRItem *> &items);
    // Reloads the table with the mark-these section as the tag's unread items ask now.
    void reload();
    void deleteMarkTheseSection();

    int dayCount() const { return int(m_sections.days().size()); }
    int statusSection() const { return dayCount(); }
    int markTheseSection() const { return dayCount() + 1; }
    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;

    // The status row the table made last; it shows what the tag's status and the count say.
    void setLoadMoreCell(GRiPadLoadMoreTableViewCell *cell) { m_loadMoreCell = cell; }
    GRiPadLoadMoreTableViewCell *loadMoreCell() const { return m_loadMoreCell; }
    void updateLoadMoreCell();

private:
    bool tagHasUnreadItems() const;
    void applyToTable(const GRItemDaySections::Changes &changes, bool inserted, int daysBefore);

    foundation::Observable &m_owner;
    QString m_key;
    GRTag *m_tag = nullptr;
    GRItemDaySections m_sections;
    GRItemListDayHeaders m_dayHeaders{m_sections};
    QPointer<ui::TableView> m_table;
    QPointer<GRiPadLoadMoreTableViewCell> m_loadMoreCell;
    // Whether the table shows the mark-these section, as it was last told.
    bool m_showsMarkThese = false;
};
