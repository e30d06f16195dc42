/*
 * Test fixtures for table views. TableData acts as both data source and delegate: it serves
 * section sizes and optional callbacks, and it logs each cell it makes, each height it is asked
 * for and each selection or accessory call. TableScene builds a shown window holding a table over
 * TableData, together with a manual animation driver and a simulated mouse. It also turns an index
 * path into a window point, so tests can tap a row by its index.
 */
#pragma once

#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/tables/TableView.h"
#include "platform/ui/views/Label.h"
#include "support/QtPrinters.h"
#include "support/SimulatedMouse.h"

#include <functional>
#include <map>
#include <vector>

// A data source and delegate over a list of section sizes. Its cells (reuse identifier "Cell")
// show "section.row" of the row they were made or last configured for; it counts the cells it
// makes and the heights it is asked, and records the selection calls.
class TableData : public ui::TableViewDataSource, public ui::TableViewDelegate
{
public:
    // A brace-initialised vector<int>{20} holds a single element, so this is one section of twenty
    // rows, not twenty sections.
    std::vector<int> rows{20};
    // When this is left empty, heightForRowAtIndexPath answers kAutomaticHeight, but heightsAsked
    // still counts the call.
    std::function<qreal(const ui::IndexPath &)> rowHeight;
    std::function<qreal(int)> headerHeight;
    std::map<int, QString> headerTitles;
    std::map<int, ui::View *> headerViews;
    // Leaving this empty selects the tapped row unchanged; setting it lets a test redirect or
    // refuse the selection.
    std::function<ui::IndexPath(const ui::IndexPath &)> willSelect;
    // This runs after the default "section.row" text is set, so it can override what the cell
    // shows.
    std::function<void(ui::TableViewCell *, const ui::IndexPath &)> configureCell;
    int cellsMade = 0;
    int heightsAsked = 0;
    QStringList events;

    int numberOfSectionsInTableView(ui::TableView *) override { return int(rows.size()); }
    int numberOfRowsInSection(ui::TableView *, int section) override { return rows[size_t(section)]; }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &path) override
    {
        // The table's reuse queue is tried first, so cellsMade counts only cells built because
        // nothing could be dequeued.
        ui::TableViewCell *cell = table->dequeueReusableCellWithIdentifier("Cell");
        if (!cell) {
            cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, "Cell");
            ++cellsMade;
        }
        // The text is set on every call, so a reused cell drops the row it showed before.
        cell->textLabel()->setText(name(path));
        if (configureCell)
            configureCell(cell, path);
        return cell;
    }
    QString titleForHeaderInSection(ui::TableView *, int section) override
    {
        const auto it = headerTitles.find(section);
        // A section with no entry gets an empty QString.
        return it == headerTitles.end() ? QString() : it->second;
    }

    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &path) override
    {
        ++heightsAsked;
        // With rowHeight {0,3} → 60 the table is told 60 for that row; with no rowHeight it gets
        // kAutomaticHeight.
        return rowHeight ? rowHeight(path) : kAutomaticHeight;
    }
    qreal heightForHeaderInSection(ui::TableView *, int section) override
    {
        return headerHeight ? headerHeight(section) : kAutomaticHeight;
    }
    ui::View *viewForHeaderInSection(ui::TableView *, int section) override
    {
        const auto it = headerViews.find(section);
        return it == headerViews.end() ? nullptr : it->second;
    }
    ui::IndexPath willSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &path) override
    {
        events << "willSelect " + name(path);
        // The event is logged before the callback runs, so the log shows the row that was tapped
        // even when willSelect redirects it.
        return willSelect ? willSelect(path) : path;
    }
    void didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &path) override
    {
        events << "didSelect " + name(path);
    }
    void willDeselectRowAtIndexPath(ui::TableView *, const ui::IndexPath &path) override
    {
        events << "willDeselect " + name(path);
    }
    void didDeselectRowAtIndexPath(ui::TableView *, const ui::IndexPath &path) override
    {
        events << "didDeselect " + name(path);
    }
    void accessoryButtonTappedForRowWithIndexPath(ui::TableView *, const ui::IndexPath &path) override
    {
        events << "accessory " + name(path);
    }

    // Builds labels such as {1, 3} → "1.3", used both in cell text and in event entries.
    static QString name(const ui::IndexPath &path) { return QStringLiteral("%1.%2").arg(path.section).arg(path.row); }
};

// What a cell shows: the row it was last configured for.
inline QString shown(ui::TableViewCell *cell)
{
    // A null cell reads "none", so an expectation can compare a missing cell like any other.
    return cell ? cell->textLabel()->text() : QStringLiteral("none");
}

// A 320×480 window filled by a table of 44-point rows over TableData.
struct TableScene
{
    // Members are built in declaration order, so the driver and data exist before the constructor
    // makes the table and hands it the data.
    ui::ManualAnimationDriver driver;
    TableData data;
    ui::View window{QRectF(0, 0, 320, 480)};
    ui::TableView *table;
    SimulatedMouse mouse{&window};

    // A custom table is used as it is given: style only applies to the table made here.
    explicit TableScene(ui::TableViewStyle style = ui::TableViewStyle::Plain, ui::TableView *custom = nullptr)
        : table(custom ? custom : new ui::TableView(QRectF(0, 0, 320, 480), style))
    {
        table->setDataSource(&data);
        table->setDelegate(&data);
        window.addSubview(table);
        window.show();
    }
    qreal offset() const { return table->contentOffset().y(); }
    // The point in the window over a row's middle.
    QPoint over(const ui::IndexPath &path, int x = 100) const
    {
        const QRectF rect = table->rectForRowAtIndexPath(path);
        // The offset is subtracted because the table sits at the window's top. With 44-point rows,
        // row 3 spans 132–176, centre 154; at offset 100 it is under window y 54.
        return QPoint(x, int(rect.center().y() - offset()));
    }
};
