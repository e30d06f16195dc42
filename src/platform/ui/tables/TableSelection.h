#pragma once

#include "platform/ui/tables/IndexPath.h"

#include <functional>

namespace ui {

class TableView;

// Which row of a table is selected and which one is pressed, kept by row (cells come and go), and
// the exchange with the delegate when the user picks a row: it may refuse or redirect the pick, and
// hears the old row deselected before the new one is selected. Selecting from code asks nothing.
class TableSelection
{
public:
    explicit TableSelection(TableView &table);

    IndexPath selected() const { return m_selected; }
    IndexPath pressed() const { return m_pressed; }

    // The mouse went down on a row: it shows highlighted until the press ends.
    void press(const IndexPath &path);
    void cancelPress();
    // The press ended where it began: the user picks the row.
    void release();

    void select(const IndexPath &path, bool animated);
    void deselect(const IndexPath &path, bool animated);
    // The rows were reloaded.
    void clear();
    // The rows moved in a batch of updates; `newPath` answers no row for one that went.
    void remap(const std::function<IndexPath(const IndexPath &)> &newPath);

private:
    bool exists(const IndexPath &path) const;
    void pick(const IndexPath &path);
    void show(const IndexPath &path, bool selected, bool animated);
    void showPressed(bool pressed);

    TableView &m_table;
    IndexPath m_selected;
    IndexPath m_pressed;
};

} // namespace ui
