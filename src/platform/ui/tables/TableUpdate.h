#pragma once

#include "platform/ui/tables/IndexPath.h"
#include "platform/ui/tables/TableRowAnimation.h"

#include <QList>
#include <QString>
#include <map>
#include <vector>

namespace ui {

// One batch of changes to a table's rows and sections, as announced between beginUpdates and
// endUpdates. Deletions and reloads name rows and sections as they were before the batch, insertions
// as they are after it; a reload is a deletion and an insertion at the same place. Checked against
// the row counts before and the data source's counts after, the batch either adds up — then it maps
// every row from before to its place after — or says why not.
class TableUpdate
{
public:
    void insertSections(const QList<int> &sections, TableViewRowAnimation animation);
    void deleteSections(const QList<int> &sections, TableViewRowAnimation animation);
    void reloadSections(const QList<int> &sections, TableViewRowAnimation animation);
    void insertRows(const QList<IndexPath> &rows, TableViewRowAnimation animation);
    void deleteRows(const QList<IndexPath> &rows, TableViewRowAnimation animation);
    void reloadRows(const QList<IndexPath> &rows, TableViewRowAnimation animation);

    // Row counts per section before and after. Empty when the batch adds up, else the reason.
    QString resolve(const std::vector<int> &before, const std::vector<int> &after);

    // Once resolved. A section or row that went, or was reloaded, has no new place; an inserted or
    // reloaded one has no old place.
    int newSection(int oldSection) const;
    IndexPath newIndexPath(const IndexPath &old) const;
    IndexPath oldIndexPath(const IndexPath &now) const;
    // How a row from before leaves, and how a new row comes in.
    TableViewRowAnimation leaving(const IndexPath &old) const;
    TableViewRowAnimation arriving(const IndexPath &now) const;

private:
    using SectionChanges = std::map<int, TableViewRowAnimation>;
    using RowChanges = std::map<IndexPath, TableViewRowAnimation>;

    struct Placement
    {
        std::vector<int> toNew;
        std::vector<int> fromOld;
        // New places of reloaded ones, with their animation.
        SectionChanges reloadedAt;
    };
    static QString place(int before, const SectionChanges &deleted, const SectionChanges &reloaded,
                         const SectionChanges &inserted, int after, Placement &placement);
    static SectionChanges rowsOf(const RowChanges &rows, int section);

    SectionChanges m_insertedSections;
    SectionChanges m_deletedSections;
    SectionChanges m_reloadedSections;
    RowChanges m_insertedRows;
    RowChanges m_deletedRows;
    RowChanges m_reloadedRows;

    Placement m_sections;
    std::vector<std::vector<int>> m_rowToNew;   // by old section
    std::vector<std::vector<int>> m_rowFromOld; // by new section
    RowChanges m_reloadedRowsAt;                // by new place
};

} // namespace ui
