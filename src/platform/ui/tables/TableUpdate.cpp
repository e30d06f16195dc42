/*
 * Collects a batch of section and row inserts, deletes and reloads, each with its animation.
 * resolve then checks them against the section and row counts before and after, and builds index
 * maps in both directions: first for sections, then for rows within each section that survives. It
 * returns an empty string on success, or text describing the first problem. newIndexPath and
 * oldIndexPath read those maps. leaving and arriving choose the animation for a row that goes or
 * comes. Before resolve runs, the lookups find no sections.
 */
#include "platform/ui/tables/TableUpdate.h"

namespace ui {

namespace {

template <typename Key>
void add(std::map<Key, TableViewRowAnimation> &changes, const QList<Key> &keys, TableViewRowAnimation animation)
{
    // A key given twice keeps the later animation. The maps stay sorted, which the range checks
    // rely on when they look only at the first and last keys.
    for (const Key &key : keys)
        changes[key] = animation;
}

} // namespace

void TableUpdate::insertSections(const QList<int> &sections, TableViewRowAnimation animation)
{
    add(m_insertedSections, sections, animation);
}

void TableUpdate::deleteSections(const QList<int> &sections, TableViewRowAnimation animation)
{
    add(m_deletedSections, sections, animation);
}

void TableUpdate::reloadSections(const QList<int> &sections, TableViewRowAnimation animation)
{
    add(m_reloadedSections, sections, animation);
}

void TableUpdate::insertRows(const QList<IndexPath> &rows, TableViewRowAnimation animation)
{
    add(m_insertedRows, rows, animation);
}

void TableUpdate::deleteRows(const QList<IndexPath> &rows, TableViewRowAnimation animation)
{
    add(m_deletedRows, rows, animation);
}

void TableUpdate::reloadRows(const QList<IndexPath> &rows, TableViewRowAnimation animation)
{
    add(m_reloadedRows, rows, animation);
}

TableUpdate::SectionChanges TableUpdate::rowsOf(const RowChanges &rows, int section)
{
    SectionChanges result;
    // Starts at the first key not below row 0 of the section and walks while the keys stay in that
    // section, re-keying them by row alone.
    for (auto it = rows.lower_bound(IndexPath(section, 0)); it != rows.end() && it->first.section == section; ++it)
        result[it->first.row] = it->second;
    return result;
}

// Lays out `after` places from `before` ones: the inserted places are new, the others take the
// places from before that were not deleted, in order; reloaded ones count as new in both directions.
QString TableUpdate::place(int before, const SectionChanges &deleted, const SectionChanges &reloaded,
                           const SectionChanges &inserted, int after, Placement &placement)
{
    const auto outOfRange = [](const SectionChanges &changes, int count) {
        // Sorted keys mean the first and last entries are enough to detect any index out of range.
        return !changes.empty() && (changes.begin()->first < 0 || changes.rbegin()->first >= count);
    };
    if (outOfRange(deleted, before) || outOfRange(reloaded, before) || outOfRange(inserted, after))
        return QStringLiteral("an index out of range");
    for (const auto &[index, animation] : reloaded)
        if (deleted.count(index))
            return QStringLiteral("%1 both deleted and reloaded").arg(index);
    // Reloads leave the count unchanged. Example: 5 before, 1 deleted, 2 inserted requires 6
    // after.
    const int expected = before - int(deleted.size()) + int(inserted.size());
    if (after != expected)
        return QStringLiteral("%1 before, %2 deleted, %3 inserted, but %4 after")
            .arg(before)
            .arg(deleted.size())
            .arg(inserted.size())
            .arg(after);
    placement.toNew.assign(size_t(before), -1);
    placement.fromOld.assign(size_t(after), -1);
    placement.reloadedAt.clear();
    int old = 0;
    // Example: 4 before, deleted {1}, reloaded {2}, inserted {0}, 4 after. Place 0 is skipped.
    // Place 1 takes old 0. Place 2 skips deleted 1 and takes reloaded 2 as new. Place 3 takes old
    // 3. This gives toNew {1,-1,-1,3} and fromOld {-1,0,-1,3}.
    for (int now = 0; now < after; ++now) {
        if (inserted.count(now))
            continue;
        while (deleted.count(old))
            ++old;
        if (const auto it = reloaded.find(old); it != reloaded.end()) {
            placement.reloadedAt[now] = it->second;
        } else {
            placement.toNew[size_t(old)] = now;
            placement.fromOld[size_t(now)] = old;
        }
        ++old;
    }
    return {};
}

QString TableUpdate::resolve(const std::vector<int> &before, const std::vector<int> &after)
{
    const int oldSections = int(before.size()), newSections = int(after.size());
    QString problem = place(oldSections, m_deletedSections, m_reloadedSections, m_insertedSections, newSections,
                            m_sections);
    if (!problem.isEmpty())
        return QStringLiteral("sections: ") + problem;
    // Deleted and reloaded rows are indexed in the old sections, inserted rows in the new ones.
    for (const RowChanges *rows : {&m_deletedRows, &m_reloadedRows})
        if (!rows->empty() && (rows->begin()->first.section < 0 || rows->rbegin()->first.section >= oldSections))
            return QStringLiteral("rows of a section that did not exist");
    if (!m_insertedRows.empty()
        && (m_insertedRows.begin()->first.section < 0 || m_insertedRows.rbegin()->first.section >= newSections))
        return QStringLiteral("rows of a section that does not exist");

    m_rowToNew.assign(size_t(oldSections), {});
    m_rowFromOld.assign(size_t(newSections), {});
    m_reloadedRowsAt.clear();
    for (int now = 0; now < newSections; ++now) {
        // The old index of each new section. It is -1 for inserted and reloaded sections.
        const int old = m_sections.fromOld[size_t(now)];
        if (old < 0) {
            // A new or reloaded section: all its rows arrive.
            m_rowFromOld[size_t(now)].assign(size_t(after[size_t(now)]), -1);
            continue;
        }
        Placement rows;
        // Deletes and reloads are looked up under the old section, inserts under the new one,
        // because each counts rows on its own side of the update.
        problem = place(before[size_t(old)], rowsOf(m_deletedRows, old), rowsOf(m_reloadedRows, old),
                        rowsOf(m_insertedRows, now), after[size_t(now)], rows);
        if (!problem.isEmpty())
            return QStringLiteral("section %1: ").arg(now) + problem;
        m_rowToNew[size_t(old)] = std::move(rows.toNew);
        m_rowFromOld[size_t(now)] = std::move(rows.fromOld);
        for (const auto &[row, animation] : rows.reloadedAt)
            m_reloadedRowsAt[IndexPath(now, row)] = animation;
    }
    // Sections that went or were reloaded: all their rows leave.
    for (int old = 0; old < oldSections; ++old)
        if (m_sections.toNew[size_t(old)] < 0)
            m_rowToNew[size_t(old)].assign(size_t(before[size_t(old)]), -1);
    // Success: every section and row has its entry in both directions.
    return {};
}

int TableUpdate::newSection(int oldSection) const
{
    // Out of range, including before resolve, means the section is gone.
    if (oldSection < 0 || oldSection >= int(m_sections.toNew.size()))
        return -1;
    return m_sections.toNew[size_t(oldSection)];
}

IndexPath TableUpdate::newIndexPath(const IndexPath &old) const
{
    const int section = newSection(old.section);
    // Invalid when the row's section went or the row lies outside that section's old rows.
    if (section < 0 || old.row < 0 || old.row >= int(m_rowToNew[size_t(old.section)].size()))
        return {};
    const int row = m_rowToNew[size_t(old.section)][size_t(old.row)];
    return row < 0 ? IndexPath() : IndexPath(section, row);
}

IndexPath TableUpdate::oldIndexPath(const IndexPath &now) const
{
    if (now.section < 0 || now.section >= int(m_sections.fromOld.size()))
        return {};
    const int section = m_sections.fromOld[size_t(now.section)];
    if (section < 0 || now.row < 0 || now.row >= int(m_rowFromOld[size_t(now.section)].size()))
        return {};
    const int row = m_rowFromOld[size_t(now.section)][size_t(now.row)];
    return row < 0 ? IndexPath() : IndexPath(section, row);
}

TableViewRowAnimation TableUpdate::leaving(const IndexPath &old) const
{
    // A change to the whole section wins over one to the row. A row with no recorded change fades.
    for (const SectionChanges *sections : {&m_deletedSections, &m_reloadedSections})
        if (const auto it = sections->find(old.section); it != sections->end())
            return it->second;
    for (const RowChanges *rows : {&m_deletedRows, &m_reloadedRows})
        if (const auto it = rows->find(old); it != rows->end())
            return it->second;
    return TableViewRowAnimation::Fade;
}

TableViewRowAnimation TableUpdate::arriving(const IndexPath &now) const
{
    // Keys here are new indices: the reloadedAt maps were filled during resolve by the place each
    // item takes after the update.
    for (const SectionChanges *sections : {&m_insertedSections, &m_sections.reloadedAt})
        if (const auto it = sections->find(now.section); it != sections->end())
            return it->second;
    for (const RowChanges *rows : {&m_insertedRows, &m_reloadedRowsAt})
        if (const auto it = rows->find(now); it != rows->end())
            return it->second;
    return TableViewRowAnimation::Fade;
}

} // namespace ui
