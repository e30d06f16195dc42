#pragma once

#include "platform/ui/tables/IndexPath.h"
#include "platform/ui/tables/TableViewCell.h"

#include <QString>
#include <memory>

namespace ui {

class TableView;

// What a table shows: its sections, their rows and the cell of each row, the titles of section
// headers and footers, and what may be edited and moved. Held weakly; every method has a harmless
// default (one section, no rows).
class TableViewDataSource
{
public:
    TableViewDataSource() : m_alive(std::make_shared<bool>(true)) {}
    TableViewDataSource(const TableViewDataSource &) : TableViewDataSource() {}
    TableViewDataSource &operator=(const TableViewDataSource &) { return *this; }
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSectionsInTableView(TableView *) { return 1; }
    virtual int numberOfRowsInSection(TableView *, int /*section*/) { return 0; }
    // A new cell or one from dequeueReusableCellWithIdentifier; the table owns it from then on.
    virtual TableViewCell *cellForRowAtIndexPath(TableView *, const IndexPath &) { return nullptr; }
    // A null title means no title (and, without a height from the delegate, no header).
    virtual QString titleForHeaderInSection(TableView *, int /*section*/) { return {}; }
    virtual QString titleForFooterInSection(TableView *, int /*section*/) { return {}; }

    virtual bool canEditRowAtIndexPath(TableView *, const IndexPath &) { return true; }
    virtual bool canMoveRowAtIndexPath(TableView *, const IndexPath &) { return false; }
    virtual void commitEditingStyle(TableView *, TableViewCellEditingStyle, const IndexPath &) {}
    virtual void moveRowAtIndexPath(TableView *, const IndexPath & /*from*/, const IndexPath & /*to*/) {}

    std::weak_ptr<bool> aliveToken() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};

} // namespace ui
