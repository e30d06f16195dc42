#pragma once

#include "platform/ui/tables/IndexPath.h"
#include "platform/ui/tables/ScrollViewDelegate.h"
#include "platform/ui/tables/TableViewCell.h"

#include <QString>

namespace ui {

class TableView;
class View;

// How a table lays out and answers the user: heights, header and footer views, the last word on
// a selection, and the editing questions; and, as the table's scroll view delegate, its scrolling.
// Held weakly; every method does nothing, or answers what the table would do without it.
class TableViewDelegate : public ScrollViewDelegate
{
public:
    // Answered for a height, it leaves the height to the table: rowHeight for rows, and
    // sectionHeaderHeight / sectionFooterHeight for sections with a title (none for the others).
    static constexpr qreal kAutomaticHeight = -1.0;

    virtual qreal heightForRowAtIndexPath(TableView *, const IndexPath &) { return kAutomaticHeight; }
    virtual qreal heightForHeaderInSection(TableView *, int /*section*/) { return kAutomaticHeight; }
    virtual qreal heightForFooterInSection(TableView *, int /*section*/) { return kAutomaticHeight; }
    // Asked when the section first shows. The table makes the view its child; it deletes none of
    // these, so a delegate that makes new ones each time should keep and reuse them.
    virtual View *viewForHeaderInSection(TableView *, int /*section*/) { return nullptr; }
    virtual View *viewForFooterInSection(TableView *, int /*section*/) { return nullptr; }

    // Just before a row's cell shows.
    virtual void willDisplayCell(TableView *, TableViewCell *, const IndexPath &) {}
    // The row the user picked: answer it, another row, or no row (IndexPath()) to refuse.
    virtual IndexPath willSelectRowAtIndexPath(TableView *, const IndexPath &path) { return path; }
    virtual void didSelectRowAtIndexPath(TableView *, const IndexPath &) {}
    virtual void willDeselectRowAtIndexPath(TableView *, const IndexPath &) {}
    virtual void didDeselectRowAtIndexPath(TableView *, const IndexPath &) {}
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView *, const IndexPath &) {}

    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView *, const IndexPath &)
    {
        return TableViewCellEditingStyle::Delete;
    }
    // A null title keeps the table's own.
    virtual QString titleForDeleteConfirmationButtonForRowAtIndexPath(TableView *, const IndexPath &) { return {}; }
    virtual bool shouldIndentWhileEditingRowAtIndexPath(TableView *, const IndexPath &) { return true; }
    // The delete confirmation of a row went away (committed or not).
    virtual void didEndEditingRowAtIndexPath(TableView *, const IndexPath &) {}
    virtual int indentationLevelForRowAtIndexPath(TableView *, const IndexPath &) { return 0; }
    // Asked at every move of a dragged row, with the row under its middle: where it would land
    // (the rows counted once the dragged one has left).
    virtual IndexPath targetIndexPathForMoveFromRowAtIndexPath(TableView *, const IndexPath & /*from*/,
                                                               const IndexPath &proposed)
    {
        return proposed;
    }
};

} // namespace ui
