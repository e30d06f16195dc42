#pragma once

#include "platform/ui/tables/CellReusePool.h"
#include "platform/ui/tables/IndexPath.h"
#include "platform/ui/tables/ScrollView.h"
#include "platform/ui/tables/TableGeometry.h"
#include "platform/ui/tables/TableRowAnimation.h"
#include "platform/ui/tables/TableViewCell.h"
#include "platform/ui/tables/TableViewDataSource.h"
#include "platform/ui/tables/TableViewDelegate.h"

#include <QColor>
#include <QPointer>
#include <map>
#include <memory>

namespace ui {

class TableReorder;
class TableSectionViews;
class TableSelection;
class TableUpdate;
struct Touch;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

// A list of rows in sections, each row a cell the data source hands out, laid out down a scroll
// view: the table header view, then per section its header, rows and footer, then the table footer
// view. Only the rows in view exist as cells; a row that scrolls out gives its cell back to a reuse
// pool, from which the data source takes cells for the rows coming in. Heights are asked once per
// reload or batch of updates. Section headers of a plain table stay pinned at the top while their
// section scrolls. A click selects a row (highlighted while the button is down; a drag scrolls
// instead); batches of inserts, deletes and reloads animate, and a batch whose counts do not add up
// is logged and turned into a reload. The table's own drawing (drawRect) lies behind the rows.
//
// While editing, the round mark of a deletable row asks for the delete confirmation at the row's
// right (any other click only takes the confirmation away); the confirmation commits the deletion
// through the data source. A movable row is dragged by its grip: the other rows make room where
// it would land (the delegate may redirect the place), and the drop tells the data source, with
// the table's rows already in their new order. A grouped table insets its rows from both sides.
//
// The data is loaded on first need (first layout or query) after the data source is set, and again
// on reloadData.
class TableView : public ScrollView
{
    Q_OBJECT
public:
    static constexpr double kUpdateDuration = 0.3;
    static constexpr qreal kGroupedInset = 10;
    // A drag this close to the top or bottom edge scrolls the table along.
    static constexpr qreal kReorderScrollZone = 30;

    explicit TableView(const QRectF &frame = QRectF(), TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return m_style; }
    TableViewDataSource *dataSource() const;
    void setDataSource(TableViewDataSource *dataSource);
    // Also the scroll view's delegate.
    TableViewDelegate *delegate() const;
    void setDelegate(TableViewDelegate *delegate);

    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height);
    qreal sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(qreal height);
    qreal sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(qreal height);
    // Owned by the table, above the first section (below the last), as high as their frames.
    View *tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(View *view);
    View *tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(View *view);
    // Owned by the table; fills the view behind everything and does not scroll.
    View *backgroundView() const { return m_backgroundView; }
    void setBackgroundView(View *view);
    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor &color);

    // A cell that left the screen under this identifier, ready for another row, or null.
    TableViewCell *dequeueReusableCellWithIdentifier(const QString &identifier);

    // Asks the data source for everything again; the selection goes.
    void reloadData();
    // Changes announced between beginUpdates and endUpdates animate together; outside, each call is
    // a batch of its own. Deletions and reloads name rows as they were, insertions as they will be.
    void beginUpdates();
    void endUpdates();
    void insertRowsAtIndexPaths(const QList<IndexPath> &paths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const QList<IndexPath> &paths, TableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const QList<IndexPath> &paths, TableViewRowAnimation animation);
    void insertSections(const QList<int> &sections, TableViewRowAnimation animation);
    void deleteSections(const QList<int> &sections, TableViewRowAnimation animation);
    void reloadSections(const QList<int> &sections, TableViewRowAnimation animation);

    int numberOfSections();
    int numberOfRowsInSection(int section);
    // In content coordinates; empty for what does not exist. Header and footer rects are where
    // they lie in the content, not where a pinned one shows.
    QRectF rectForSection(int section);
    QRectF rectForHeaderInSection(int section);
    QRectF rectForFooterInSection(int section);
    QRectF rectForRowAtIndexPath(const IndexPath &path);
    IndexPath indexPathForRowAtPoint(const QPointF &point);
    IndexPath indexPathForCell(const TableViewCell *cell) const;
    QList<IndexPath> indexPathsForRowsInRect(const QRectF &rect);
    // Null when the row is not in view.
    TableViewCell *cellForRowAtIndexPath(const IndexPath &path);
    // In row order.
    QList<TableViewCell *> visibleCells();
    QList<IndexPath> indexPathsForVisibleRows();

    // None scrolls only as far as needed to show the row whole; Top leaves room for its pinned header.
    void scrollToRowAtIndexPath(const IndexPath &path, TableViewScrollPosition position, bool animated);

    IndexPath indexPathForSelectedRow() const;
    // Selecting from code asks nothing of the delegate; no row (IndexPath()) deselects.
    void selectRowAtIndexPath(const IndexPath &path, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath &path, bool animated);
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsSelectionDuringEditing() const { return m_allowsSelectionDuringEditing; }
    void setAllowsSelectionDuringEditing(bool allows) { m_allowsSelectionDuringEditing = allows; }

    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated = false);
    // The row showing its delete confirmation, or no row.
    IndexPath indexPathForDeleteConfirmation() const { return m_confirmingRow; }
    void hideDeleteConfirmation();
    // The row being dragged to another place, or no row.
    IndexPath indexPathForReorderingRow() const;
    TableViewCell *reorderingCell() const { return m_reorderingCell; }

protected:
    void contentOffsetChanged() override;
    void boundsSizeChanged(const QSizeF &oldSize) override;
    void layoutSubviews() override;

private:
    struct LeavingCell
    {
        QPointer<TableViewCell> cell;
        RowAnimationEnd end;
    };

    void setNeedsReload();
    void reloadIfNeeded();
    std::vector<int> countsFromDataSource();
    void rebuildGeometry(const std::vector<int> &counts);
    void updateContentSize();
    QRectF spanRect(const TableGeometry::Span &span) const;
    QRectF rowRect(const IndexPath &path) const;
    QRectF sectionPartRect(TableGeometry::Span (TableGeometry::*part)(int) const, int section);
    QRectF visibleRect() const;

    void layoutRows();
    void layoutDecorations();
    TableViewCell *makeCell(const IndexPath &path);
    void configure(TableViewCell *cell, const IndexPath &path, bool animated);
    void recycle(TableViewCell *cell);

    void announce(const std::function<void(TableUpdate &)> &change);
    void applyUpdate(TableUpdate &update);
    std::vector<LeavingCell> placeCellsAfter(const TableUpdate &update, const TableGeometry &before);

    bool userMaySelect() const;
    bool rowPressed(const Touch &touch);
    void accessoryTapped(TableViewCell *cell);

    QString deleteConfirmationTitle(const IndexPath &path);
    void editingControlTapped(TableViewCell *cell);
    void deleteConfirmationTapped(TableViewCell *cell);

    // Where a row shows now: its place, or while a row is dragged, the place it makes room in.
    QRectF shownRowRect(const IndexPath &path) const;
    bool beginReorder(const Touch &touch);
    void moveReorder(const Touch &touch);
    void scrollAlongReorder(qreal yInView);
    void endReorder();
    // A reload or batch of updates drops a drag under way where it began.
    void abandonReorder();

    TableViewStyle m_style;
    TableViewDataSource *m_dataSource = nullptr;
    std::weak_ptr<bool> m_dataSourceAlive;
    TableViewDelegate *m_delegate = nullptr;
    std::weak_ptr<bool> m_delegateAlive;

    qreal m_rowHeight = 44.0;
    qreal m_sectionHeaderHeight = 22.0;
    qreal m_sectionFooterHeight = 22.0;
    QPointer<View> m_tableHeaderView;
    QPointer<View> m_tableFooterView;
    QPointer<View> m_backgroundView;
    TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    QColor m_separatorColor = QColor(224, 224, 224);

    bool m_needsReload = true;
    bool m_holdLayout = false;
    TableGeometry m_geometry;
    std::map<IndexPath, QPointer<TableViewCell>> m_visibleCells;
    CellReusePool m_pool;
    std::unique_ptr<TableSectionViews> m_sectionViews;

    std::unique_ptr<TableUpdate> m_update;
    int m_updateDepth = 0;
    // The batch began before the table had loaded: loading it is all there is to do.
    bool m_updateBeforeLoad = false;

    std::unique_ptr<TableSelection> m_selection;
    std::unique_ptr<TableReorder> m_reorder;
    QPointer<TableViewCell> m_reorderingCell;
    IndexPath m_confirmingRow;
    // Counts reloads, so a drop can tell whether its data source reloaded the table.
    quint64 m_reloads = 0;
    bool m_allowsSelection = true;
    bool m_allowsSelectionDuringEditing = false;
    bool m_editing = false;
};

} // namespace ui
