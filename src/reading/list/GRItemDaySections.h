#pragma once

#include "platform/ui/tables/IndexPath.h"
#include "reading/list/GRItemSortKey.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QTimeZone>

class GRItem;
class GRTag;

// The items of an item list in list order, grouped by the calendar day of their time in the
// tag's stream: one section per day, days in the list's direction, each day's items in list
// order. The flattened days are the list's items. Inserting and removing report where the table
// must insert or delete rows and sections, so that the table stays in step.
class GRItemDaySections {
public:
    struct Day {
        QDate date;
        QList<GRItem *> items;
    };
    // Sections and rows to insert (where they are after the change) or to delete (where they
    // were before it); rows of inserted or deleted sections are not listed.
    struct Changes {
        QList<int> sections;
        QList<ui::IndexPath> rows;
        bool isEmpty() const { return sections.isEmpty() && rows.isEmpty(); }
    };

    // Days follow the calendar of `zone` (the device's by default).
    explicit GRItemDaySections(const QTimeZone &zone = QTimeZone::systemTimeZone());

    // Sorts the items of `tag` into their days from scratch.
    void reset(const QList<GRItem *> &items, const GRTag *tag);
    // Puts each item not listed yet into its day.
    Changes insert(const QList<GRItem *> &items);
    // Takes the listed ones out; days left empty go.
    Changes remove(const QList<GRItem *> &items);
    void clear();

    const QList<Day> &days() const { return m_days; }
    // The items in list order.
    const QList<GRItem *> &items() const;
    qsizetype count() const { return m_keys.size(); }
    bool isEmpty() const { return m_keys.isEmpty(); }
    bool contains(GRItem *item) const { return m_keys.contains(item); }
    bool oldestFirst() const { return m_oldestFirst; }

    // Invalid for an item not listed.
    ui::IndexPath indexPathForItem(GRItem *item) const;
    // Null outside the days.
    GRItem *itemAtIndexPath(const ui::IndexPath &path) const;
    // The item's place in items(), -1 when not listed.
    int indexOfItem(GRItem *item) const;
    // The day a moment falls on in this list's calendar.
    QDate dayOf(qint64 msecsSinceEpoch) const;

private:
    bool before(const GRItemSortKey &a, const GRItemSortKey &b) const;
    // The first day that does not come before `date` in list order.
    qsizetype dayPosition(const QDate &date) const;
    // The row after every item of the day that does not come after the item.
    qsizetype rowPosition(const Day &day, const GRItemSortKey &key) const;
    const GRItemSortKey &keyOf(GRItem *item) const { return *m_keys.find(item); }

    QTimeZone m_zone;
    const GRTag *m_tag = nullptr;
    bool m_oldestFirst = false;
    QList<Day> m_days;
    QHash<GRItem *, GRItemSortKey> m_keys;
    mutable QList<GRItem *> m_items;
    mutable bool m_itemsValid = true;
};
