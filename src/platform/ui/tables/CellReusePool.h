#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

namespace ui {

class TableViewCell;

// The cells a table keeps out of sight for reuse, by reuse identifier. Cells stay children of the
// table while they wait, hidden.
class CellReusePool
{
public:
    void enqueue(TableViewCell *cell);
    // A waiting cell with that identifier, ready for reuse, or null.
    TableViewCell *dequeue(const QString &identifier);

private:
    QHash<QString, QList<QPointer<TableViewCell>>> m_cells;
};

} // namespace ui
