/*
 * Keeps waiting cells in one stack per reuse identifier; dequeue hands back the last one enqueued.
 */
#include "platform/ui/tables/CellReusePool.h"

#include "platform/ui/tables/TableViewCell.h"

namespace ui {

void CellReusePool::enqueue(TableViewCell *cell)
{
    cell->setViewHidden(true);
    cell->didLeaveTable();
    m_cells[cell->reuseIdentifier()].append(cell);
}

TableViewCell *CellReusePool::dequeue(const QString &identifier)
{
    auto it = m_cells.find(identifier);
    if (it == m_cells.end())
        return nullptr;
    // Entries for cells deleted while waiting read as null and are skipped.
    while (!it->isEmpty()) {
        TableViewCell *cell = it->takeLast();
        if (!cell)
            continue;
        cell->prepareForReuse();
        return cell;
    }
    return nullptr;
}

} // namespace ui
