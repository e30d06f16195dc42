/*
 * Tracks the selected and pressed rows as index paths, since cells come and go. press, cancelPress
 * and release follow a touch. release leads to pick, which negotiates with the delegate, while
 * select and deselect from code only update cells. Cells come from the table's
 * cellForRowAtIndexPath: when it returns no cell, only the stored path changes.
 */
#include "platform/ui/tables/TableSelection.h"

#include "platform/ui/tables/TableView.h"

#include <QPointer>

namespace ui {

TableSelection::TableSelection(TableView &table) : m_table(table) {}

bool TableSelection::exists(const IndexPath &path) const
{
    // A path exists when it is valid and its row is below its section's row count.
    return path.isValid() && path.row < m_table.numberOfRowsInSection(path.section);
}

void TableSelection::show(const IndexPath &path, bool selected, bool animated)
{
    if (TableViewCell *cell = m_table.cellForRowAtIndexPath(path))
        cell->setSelected(selected, animated);
}

void TableSelection::showPressed(bool pressed)
{
    if (TableViewCell *cell = m_table.cellForRowAtIndexPath(m_pressed))
        cell->setHighlighted(pressed);
}

void TableSelection::press(const IndexPath &path)
{
    // The previously pressed row loses its highlight first.
    cancelPress();
    m_pressed = path;
    showPressed(true);
}

void TableSelection::cancelPress()
{
    showPressed(false);
    m_pressed = {};
}

void TableSelection::release()
{
    // Copied because cancelPress clears m_pressed.
    const IndexPath path = m_pressed;
    cancelPress();
    if (exists(path))
        pick(path);
}

void TableSelection::pick(const IndexPath &path)
{
    // Every delegate call may take the table away.
    const QPointer<TableView> table(&m_table);
    TableViewDelegate *d = m_table.delegate();
    // The delegate may redirect the pick or answer an invalid path to refuse it. exists filters
    // out the refusal.
    const IndexPath target = d ? d->willSelectRowAtIndexPath(&m_table, path) : path;
    // The QPointer tells whether the delegate call destroyed the table; if so, nothing more is
    // touched.
    if (!table || !exists(target))
        return;
    if (m_selected.isValid() && m_selected != target) {
        const IndexPath old = m_selected;
        if (TableViewDelegate *delegate = m_table.delegate())
            delegate->willDeselectRowAtIndexPath(&m_table, old);
        if (!table)
            return;
        show(old, false, false);
        // Cleared before didDeselect, so the delegate sees no selection while it is told.
        m_selected = {};
        if (TableViewDelegate *delegate = m_table.delegate())
            delegate->didDeselectRowAtIndexPath(&m_table, old);
        if (!table)
            return;
    }
    m_selected = target;
    show(target, true, false);
    if (TableViewDelegate *delegate = m_table.delegate())
        delegate->didSelectRowAtIndexPath(&m_table, target);
}

void TableSelection::select(const IndexPath &path, bool animated)
{
    // Selecting from code asks nothing of the delegate. An invalid path just clears the selection.
    if (m_selected.isValid() && m_selected != path)
        show(m_selected, false, animated);
    m_selected = path;
    if (path.isValid())
        show(path, true, animated);
}

void TableSelection::deselect(const IndexPath &path, bool animated)
{
    // Only the selected row can be deselected; any other path is ignored.
    if (!path.isValid() || path != m_selected)
        return;
    m_selected = {};
    show(path, false, animated);
}

void TableSelection::clear()
{
    m_selected = {};
    // No cell is updated here, because the rows were reloaded.
    m_pressed = {};
}

void TableSelection::remap(const std::function<IndexPath(const IndexPath &)> &newPath)
{
    // A row that went maps to an invalid path, which drops the selection or the press.
    m_selected = newPath(m_selected);
    m_pressed = newPath(m_pressed);
}

} // namespace ui
