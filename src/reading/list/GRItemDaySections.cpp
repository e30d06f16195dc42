/*
 * Keeps a list's items grouped into calendar days. reset sorts them all at once, while insert and
 * remove place or take items by binary search and report the sections and rows the table must
 * change. Every listed item's sort key lives in m_keys, which is both the membership test and the
 * source of every comparison. An item's day comes from its key's stamp in m_zone. The flattened
 * items() list is a cache, rebuilt lazily whenever a change to the days clears m_itemsValid.
 */
#include "reading/list/GRItemDaySections.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>

GRItemDaySections::GRItemDaySections(const QTimeZone &zone) : m_zone(zone) {}

bool GRItemDaySections::before(const GRItemSortKey &a, const GRItemSortKey &b) const
{
    // Strictly below zero, so equal keys are never before each other; std::sort and the binary
    // searches need this strict order, and m_oldestFirst flips its direction.
    return compareItemsForTag(a, b, m_oldestFirst) < 0;
}

QDate GRItemDaySections::dayOf(qint64 msecsSinceEpoch) const
{
    // Converting in m_zone decides which side of local midnight a stamp falls on, so the same
    // stamp can land on different days in different zones.
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, m_zone).date();
}

void GRItemDaySections::clear()
{
    m_days.clear();
    m_keys.clear();
    m_items.clear();
    // m_items is now empty, which matches the empty days, so the cache already holds.
    m_itemsValid = true;
}

void GRItemDaySections::reset(const QList<GRItem *> &items, const GRTag *tag)
{
    clear();
    m_tag = tag;
    // Set before sorting, because before() reads it.
    m_oldestFirst = isOldestFirst(tag);
    m_keys.reserve(items.size());
    QList<std::pair<GRItemSortKey, GRItem *>> sorted;
    sorted.reserve(items.size());
    for (GRItem *item : items) {
        // Null and repeated items are skipped, so each item is keyed once and its first occurrence
        // wins.
        if (!item || m_keys.contains(item))
            continue;
        GRItemSortKey key = GRItemSortKey::forItem(item, tag);
        m_keys.insert(item, key);
        sorted.append({std::move(key), item});
    }
    std::sort(sorted.begin(), sorted.end(), [this](const auto &a, const auto &b) { return before(a.first, b.first); });
    // The stamp leads the order, so the items of one day lie together.
    for (const auto &[key, item] : std::as_const(sorted)) {
        // Sorted keys keep each day's items in a run, so a new Day starts only when the date
        // changes: stamps on days D1, D1, D2 give D1 with two items, then D2 with one.
        const QDate date = dayOf(key.stampMsec);
        if (m_days.isEmpty() || m_days.last().date != date)
            m_days.append(Day{date, {}});
        m_days.last().items.append(item);
    }
    m_itemsValid = false;
}

qsizetype GRItemDaySections::dayPosition(const QDate &date) const
{
    // Days ascend when oldest first and descend otherwise, so the comparator follows the
    // direction. With days 5, 3, 1 newest first and date 4, 5 > 4 holds but 3 > 4 fails, giving
    // position 1: an existing day there, or the place to insert one.
    const auto found = std::lower_bound(m_days.begin(), m_days.end(), date, [this](const Day &day, const QDate &d) {
        return m_oldestFirst ? day.date < d : day.date > d;
    });
    return found - m_days.begin();
}

qsizetype GRItemDaySections::rowPosition(const Day &day, const GRItemSortKey &key) const
{
    // upper_bound puts a new item after every listed item with an equal key.
    const auto found = std::upper_bound(day.items.begin(), day.items.end(), key,
                                        [this](const GRItemSortKey &k, GRItem *item) { return before(k, keyOf(item)); });
    return found - day.items.begin();
}

GRItemDaySections::Changes GRItemDaySections::insert(const QList<GRItem *> &items)
{
    QList<GRItem *> added;
    QSet<QDate> newDays;
    for (GRItem *item : items) {
        if (!item || m_keys.contains(item))
            continue;
        // Stored before placing, so indexPathForItem can find the item once the loop ends.
        const GRItemSortKey &key = *m_keys.insert(item, GRItemSortKey::forItem(item, m_tag));
        const QDate date = dayOf(key.stampMsec);
        const qsizetype position = dayPosition(date);
        if (position < m_days.size() && m_days[position].date == date) {
            Day &day = m_days[position];
            day.items.insert(rowPosition(day, key), item);
        } else {
            // A new day is recorded in newDays so its items are reported as one section, not as
            // rows.
            m_days.insert(position, Day{date, {item}});
            newDays.insert(date);
        }
        added.append(item);
    }
    if (added.isEmpty())
        return {};
    m_itemsValid = false;
    Changes changes;
    // Paths are taken only after all items are placed, so each is its final position, as Changes
    // requires for inserts.
    for (GRItem *item : std::as_const(added)) {
        const ui::IndexPath path = indexPathForItem(item);
        if (!newDays.contains(m_days[path.section].date))
            changes.rows.append(path);
        else if (!changes.sections.contains(path.section))
            changes.sections.append(path.section);
    }
    std::sort(changes.sections.begin(), changes.sections.end());
    std::sort(changes.rows.begin(), changes.rows.end());
    return changes;
}

GRItemDaySections::Changes GRItemDaySections::remove(const QList<GRItem *> &items)
{
    // Positions are gathered before anything is taken, so they are the places before the change;
    // repeated rows are dropped.
    QHash<int, QList<int>> rowsByDay;
    for (GRItem *item : items) {
        // Null or unlisted items give an invalid path and are ignored.
        const ui::IndexPath path = item && m_keys.contains(item) ? indexPathForItem(item) : ui::IndexPath();
        if (path.isValid() && !rowsByDay[path.section].contains(path.row))
            rowsByDay[path.section].append(path.row);
    }
    Changes changes;
    for (auto it = rowsByDay.cbegin(); it != rowsByDay.cend(); ++it) {
        // When every row of a day goes, the whole section is reported instead: removing 3 of a
        // day's 3 items lists its section, 2 of 3 lists two rows.
        if (it->size() == m_days[it.key()].items.size()) {
            changes.sections.append(it.key());
            continue;
        }
        for (int row : *it)
            changes.rows.append(ui::IndexPath(it.key(), row));
    }
    std::sort(changes.sections.begin(), changes.sections.end());
    std::sort(changes.rows.begin(), changes.rows.end());
    // Back to front, so the places still hold.
    for (auto it = changes.rows.crbegin(); it != changes.rows.crend(); ++it)
        m_keys.remove(m_days[it->section].items.takeAt(it->row));
    // Sections go after rows and back to front, since removing a section first would shift the
    // section numbers the rows use.
    for (auto it = changes.sections.crbegin(); it != changes.sections.crend(); ++it) {
        for (GRItem *item : m_days[*it].items)
            m_keys.remove(item);
        m_days.removeAt(*it);
    }
    if (!changes.isEmpty())
        m_itemsValid = false;
    return changes;
}

const QList<GRItem *> &GRItemDaySections::items() const
{
    // Rebuilt only on demand, by concatenating the days in order.
    if (!m_itemsValid) {
        m_items.clear();
        m_items.reserve(m_keys.size());
        for (const Day &day : m_days)
            m_items.append(day.items);
        m_itemsValid = true;
    }
    return m_items;
}

ui::IndexPath GRItemDaySections::indexPathForItem(GRItem *item) const
{
    const auto keyed = m_keys.find(item);
    if (keyed == m_keys.end())
        return {};
    const GRItemSortKey &key = *keyed;
    const QDate date = dayOf(key.stampMsec);
    const qsizetype section = dayPosition(date);
    // Guards against the key's day not being listed.
    if (section >= m_days.size() || m_days[section].date != date)
        return {};
    const QList<GRItem *> &dayItems = m_days[section].items;
    // Starts at the first item not before the key, then walks the run of equal keys comparing
    // pointers, since distinct items can share a key.
    auto it = std::lower_bound(dayItems.begin(), dayItems.end(), key,
                               [this](GRItem *listed, const GRItemSortKey &k) { return before(keyOf(listed), k); });
    // Two objects of one stored item share every key.
    for (; it != dayItems.end() && !before(key, keyOf(*it)); ++it) {
        if (*it == item)
            return ui::IndexPath(int(section), int(it - dayItems.begin()));
    }
    return {};
}

GRItem *GRItemDaySections::itemAtIndexPath(const ui::IndexPath &path) const
{
    // Negative or too large sections and rows give null.
    if (path.section < 0 || path.section >= m_days.size())
        return nullptr;
    const QList<GRItem *> &dayItems = m_days[path.section].items;
    return path.row >= 0 && path.row < dayItems.size() ? dayItems[path.row] : nullptr;
}

int GRItemDaySections::indexOfItem(GRItem *item) const
{
    const ui::IndexPath path = indexPathForItem(item);
    if (!path.isValid())
        return -1;
    int index = path.row;
    // Adds the sizes of the earlier days: with days of 4 and 2 items, path (2, 1) gives 4 + 2 + 1
    // = 7.
    for (int section = 0; section < path.section; ++section)
        index += int(m_days[section].items.size());
    return index;
}
