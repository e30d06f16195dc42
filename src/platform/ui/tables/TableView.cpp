/*
 * Drives a scrolling table of rows grouped into sections, backed by a data source for counts,
 * titles and cells, and a delegate for heights, editing style and callbacks. Counts and heights
 * are loaded into a TableGeometry. The cells on screen live in a map from index path to cell, are
 * created for the rows in the visible rect, and go back to a reuse pool or are deleted when they
 * scroll out. A pending-reload flag defers loading until layout or the first query. A hold flag,
 * set by LayoutHold, stops layoutRows while rows are placed by hand. Batched inserts, deletes and
 * reloads go through a TableUpdate that maps old rows to new ones, and the table falls back to a
 * full reload when the counts do not add up. Touch recognizers feed row selection, delete
 * confirmation and drag reordering.
 */
#include "platform/ui/tables/TableView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/gestures/Touch.h"
#include "platform/ui/tables/OwnedSubview.h"
#include "platform/ui/tables/TableReorder.h"
#include "platform/ui/tables/TableReorderRecognizer.h"
#include "platform/ui/tables/TableRowTouchRecognizer.h"
#include "platform/ui/tables/TableSectionViews.h"
#include "platform/ui/tables/TableSelection.h"
#include "platform/ui/tables/TableUpdate.h"

#include <algorithm>
#include <set>

namespace ui {

namespace {

constexpr qreal kAutomatic = TableViewDelegate::kAutomaticHeight;
// Length of the animations that shift rows during a drag and settle them when it ends.
constexpr double kReorderDuration = 0.2;
// How far one move of a drag in the scroll zone scrolls.
constexpr qreal kReorderScrollStep = 10;

// Only a negative asked height falls back. For example, asked -1 with fallback 44 gives 44, while
// asked 0 gives 0 and keeps the row collapsed.
qreal chosenHeight(qreal asked, qreal automatic)
{
    return asked < 0 ? automatic : asked;
}

// Holds the table's own tiling back while it lives, so the rows can be placed by hand meanwhile.
class LayoutHold
{
public:
    // Restores the previous value rather than false, so an inner hold ending inside an outer one
    // leaves the outer hold in force.
    explicit LayoutHold(bool &flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~LayoutHold() { m_flag = m_was; }
    LayoutHold(const LayoutHold &) = delete;
    LayoutHold &operator=(const LayoutHold &) = delete;

private:
    // A reference to the table's flag, so the hold must not outlive the table.
    bool &m_flag;
    bool m_was;
};

} // namespace

TableView::TableView(const QRectF &frame, TableViewStyle style)
    : ScrollView(frame), m_style(style), m_sectionViews(std::make_unique<TableSectionViews>(*this)),
      m_selection(std::make_unique<TableSelection>(*this)), m_reorder(std::make_unique<TableReorder>())
{
    // A list follows a pull even when it is short.
    setAlwaysBounceVertical(true);
    if (style == TableViewStyle::Grouped)
        setBackgroundColor(QColor(197, 204, 212));
    // The pressed hook returns whether the table claims the touch for selection. Cancel and
    // release are passed straight to the selection.
    TableRowTouchRecognizer::Hooks hooks;
    hooks.pressed = [this](const Touch &touch) { return rowPressed(touch); };
    hooks.cancelled = [this] { m_selection->cancelPress(); };
    hooks.released = [this] { m_selection->release(); };
    addGestureRecognizer(new TableRowTouchRecognizer(std::move(hooks)));
    // Added last: it takes a touch on a grip from the scrolling and the row selection.
    TableReorderRecognizer::Hooks reorder;
    reorder.began = [this](const Touch &touch) { return beginReorder(touch); };
    reorder.moved = [this](const Touch &touch) { moveReorder(touch); };
    reorder.ended = [this] { endReorder(); };
    addGestureRecognizer(new TableReorderRecognizer(std::move(reorder)));
}

TableView::~TableView() = default;

// Only marks the table. The reload runs on the next layoutSubviews or the next query that calls
// reloadIfNeeded, so several setters in a row cost a single reload.
void TableView::setNeedsReload()
{
    m_needsReload = true;
    setNeedsLayout();
}

TableViewDataSource *TableView::dataSource() const
{
    // Once the alive token has expired, null is returned instead of the stored pointer. Every use
    // in this file goes through this getter.
    return m_dataSourceAlive.expired() ? nullptr : m_dataSource;
}

void TableView::setDataSource(TableViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    // A null source leaves an empty weak_ptr, and expired() is true for an empty one, so the
    // getter returns null.
    m_dataSourceAlive = dataSource ? dataSource->aliveToken() : std::weak_ptr<bool>();
    setNeedsReload();
}

TableViewDelegate *TableView::delegate() const
{
    return m_delegateAlive.expired() ? nullptr : m_delegate;
}

void TableView::setDelegate(TableViewDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateAlive = delegate ? delegate->aliveToken() : std::weak_ptr<bool>();
    // The scroll view gets the same object for its own scroll callbacks.
    ScrollView::setDelegate(delegate);
    setNeedsReload();
}

void TableView::setRowHeight(qreal height)
{
    m_rowHeight = height;
    setNeedsReload();
}

void TableView::setSectionHeaderHeight(qreal height)
{
    m_sectionHeaderHeight = height;
    setNeedsReload();
}

void TableView::setSectionFooterHeight(qreal height)
{
    m_sectionFooterHeight = height;
    setNeedsReload();
}

void TableView::setTableHeaderView(View *view)
{
    replaceOwnedSubview(*this, m_tableHeaderView, view);
    // The height is read from the view's bounds at this moment. rebuildGeometry reads it again on
    // each reload.
    m_geometry.setTableHeaderHeight(view ? view->bounds().height() : 0);
    updateContentSize();
    layoutRows();
}

void TableView::setTableFooterView(View *view)
{
    replaceOwnedSubview(*this, m_tableFooterView, view);
    m_geometry.setTableFooterHeight(view ? view->bounds().height() : 0);
    updateContentSize();
    layoutRows();
}

void TableView::setBackgroundView(View *view)
{
    replaceOwnedSubview(*this, m_backgroundView, view);
    // Keeps the background behind every row and section view.
    if (view)
        sendSubviewToBack(view);
    layoutDecorations();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    m_separatorStyle = style;
    // Only cells on screen are restyled. Cells made later pick up the style in configure.
    for (const auto &[path, cell] : m_visibleCells)
        if (cell)
            cell->setSeparator(m_separatorStyle, m_separatorColor);
}

void TableView::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    // Goes through setSeparatorStyle so the visible cells get the new colour.
    setSeparatorStyle(m_separatorStyle);
}

TableViewCell *TableView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    // An empty identifier never reaches the pool. This matches recycle, which deletes cells that
    // have no identifier instead of pooling them.
    return identifier.isEmpty() ? nullptr : m_pool.dequeue(identifier);
}

// Loading

void TableView::reloadIfNeeded()
{
    if (m_needsReload)
        reloadData();
}

// With no data source the table has zero sections. Negative counts are clamped, so a section count
// of -2 becomes 0 and a row count of -1 becomes an empty section.
std::vector<int> TableView::countsFromDataSource()
{
    TableViewDataSource *source = dataSource();
    if (!source)
        return {};
    std::vector<int> counts(size_t(std::max(0, source->numberOfSectionsInTableView(this))));
    for (size_t section = 0; section < counts.size(); ++section)
        counts[section] = std::max(0, source->numberOfRowsInSection(this, int(section)));
    return counts;
}

void TableView::rebuildGeometry(const std::vector<int> &counts)
{
    TableViewDelegate *d = delegate();
    TableViewDataSource *source = dataSource();
    std::vector<TableGeometry::SectionHeights> sections(counts.size());
    for (int section = 0; section < int(counts.size()); ++section) {
        TableGeometry::SectionHeights &heights = sections[size_t(section)];
        // isNull rather than isEmpty, so an empty but non-null title still counts and gives the
        // section its default header height.
        const bool titled = source && !source->titleForHeaderInSection(this, section).isNull();
        const bool footed = source && !source->titleForFooterInSection(this, section).isNull();
        // Takes the delegate's height when it is non-negative. Otherwise a titled section gets
        // m_sectionHeaderHeight and an untitled one gets 0. For example, with no delegate and no
        // title the header is 0 high.
        heights.header = chosenHeight(d ? d->heightForHeaderInSection(this, section) : kAutomatic,
                                      titled ? m_sectionHeaderHeight : 0);
        heights.footer = chosenHeight(d ? d->heightForFooterInSection(this, section) : kAutomatic,
                                      footed ? m_sectionFooterHeight : 0);
        heights.rows.resize(size_t(counts[size_t(section)]));
        for (int row = 0; row < counts[size_t(section)]; ++row)
            heights.rows[size_t(row)] =
                chosenHeight(d ? d->heightForRowAtIndexPath(this, IndexPath(section, row)) : kAutomatic, m_rowHeight);
    }
    // Replaces all spans at once, and the content size is then taken from the new total height.
    m_geometry.reset(m_tableHeaderView ? m_tableHeaderView->bounds().height() : 0, std::move(sections),
                     m_tableFooterView ? m_tableFooterView->bounds().height() : 0);
    updateContentSize();
}

void TableView::updateContentSize()
{
    setContentSize(QSizeF(bounds().width(), m_geometry.contentHeight()));
}

void TableView::reloadData()
{
    // Ends a drag first, so the dragged cell is back in the visible map and is recycled with the
    // rest.
    abandonReorder();
    // Counts reloads, so endReorder can tell whether a data source callback reloaded the table.
    ++m_reloads;
    m_confirmingRow = {};
    m_needsReload = false;
    // Inside a begin/end batch, the changes announced so far are dropped, because the reload
    // already reflects the data source.
    if (m_updateDepth > 0)
        m_update = std::make_unique<TableUpdate>();
    for (const auto &[path, cell] : m_visibleCells)
        if (cell)
            recycle(cell);
    m_visibleCells.clear();
    m_sectionViews->clear();
    m_selection->clear();
    rebuildGeometry(countsFromDataSource());
    {
        // Clamping the offset can report an offset change, whose layoutRows is held off here until
        // the explicit call below with the new geometry.
        LayoutHold hold(m_holdLayout);
        keepContentOffsetInRange();
    }
    layoutRows();
}

// Geometry and queries

QRectF TableView::spanRect(const TableGeometry::Span &span) const
{
    // Every row, header and footer spans the full width of the table.
    return QRectF(0, span.top, bounds().width(), span.height);
}

QRectF TableView::rowRect(const IndexPath &path) const
{
    return spanRect(m_geometry.row(path));
}

QRectF TableView::visibleRect() const
{
    return QRectF(contentOffset(), bounds().size());
}

int TableView::numberOfSections()
{
    reloadIfNeeded();
    return m_geometry.numberOfSections();
}

int TableView::numberOfRowsInSection(int section)
{
    reloadIfNeeded();
    return m_geometry.numberOfRowsInSection(section);
}

// Shared by the three section-rect queries, each of which passes the geometry member to read. An
// out-of-range section gives an empty rect.
QRectF TableView::sectionPartRect(TableGeometry::Span (TableGeometry::*part)(int) const, int section)
{
    reloadIfNeeded();
    if (section < 0 || section >= m_geometry.numberOfSections())
        return {};
    return spanRect((m_geometry.*part)(section));
}

QRectF TableView::rectForSection(int section)
{
    return sectionPartRect(&TableGeometry::section, section);
}

QRectF TableView::rectForHeaderInSection(int section)
{
    return sectionPartRect(&TableGeometry::header, section);
}

QRectF TableView::rectForFooterInSection(int section)
{
    return sectionPartRect(&TableGeometry::footer, section);
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath &path)
{
    reloadIfNeeded();
    return m_geometry.contains(path) ? rowRect(path) : QRectF();
}

IndexPath TableView::indexPathForRowAtPoint(const QPointF &point)
{
    reloadIfNeeded();
    // A point left or right of the table hits no row, and any vertical position is left to the
    // geometry.
    if (point.x() < 0 || point.x() >= bounds().width())
        return {};
    return m_geometry.rowAt(point.y());
}

IndexPath TableView::indexPathForCell(const TableViewCell *cell) const
{
    // Linear search over the cells on screen. A cell that is off screen, or is being dragged and
    // so is out of the map, gives an invalid path.
    for (const auto &[path, shown] : m_visibleCells)
        if (shown == cell)
            return path;
    return {};
}

QList<IndexPath> TableView::indexPathsForRowsInRect(const QRectF &rect)
{
    reloadIfNeeded();
    return m_geometry.rowsIn(rect.top(), rect.bottom());
}

TableViewCell *TableView::cellForRowAtIndexPath(const IndexPath &path)
{
    reloadIfNeeded();
    const auto it = m_visibleCells.find(path);
    // An entry can hold a null pointer after makeCell took its cell for another row, so the result
    // can be null for a listed row.
    return it == m_visibleCells.end() ? nullptr : it->second.data();
}

QList<TableViewCell *> TableView::visibleCells()
{
    reloadIfNeeded();
    QList<TableViewCell *> cells;
    for (const auto &[path, cell] : m_visibleCells)
        if (cell)
            cells.append(cell);
    return cells;
}

QList<IndexPath> TableView::indexPathsForVisibleRows()
{
    reloadIfNeeded();
    QList<IndexPath> paths;
    // Lists every path in the map, including entries whose cell is null, so this list can be
    // longer than visibleCells().
    for (const auto &[path, cell] : m_visibleCells)
        paths.append(path);
    return paths;
}

void TableView::scrollToRowAtIndexPath(const IndexPath &path, TableViewScrollPosition position, bool animated)
{
    reloadIfNeeded();
    if (!m_geometry.contains(path))
        return;
    const TableGeometry::Span row = m_geometry.row(path);
    // In plain style the section header stays pinned at the top and would cover the row, so the
    // row's top is moved below it.
    const qreal pinned = m_style == TableViewStyle::Plain ? m_geometry.header(path.section).height : 0;
    const EdgeInsets inset = contentInset();
    const qreal height = bounds().height();
    const qreal offset = contentOffset().y();
    // Trace: row top 400, height 44, pinned header 22, zero insets, view height 300, offset 0.
    // Then top is 378 and bottom is 444 - 300 = 144.
    const qreal top = row.top - pinned - inset.top;
    const qreal bottom = row.bottom() - height + inset.bottom;
    qreal y = offset;
    switch (position) {
    case TableViewScrollPosition::Top:
        y = top;
        break;
    case TableViewScrollPosition::Middle:
        // Centres the row within the area between the insets.
        y = row.top + row.height / 2 - (height - inset.top - inset.bottom) / 2 - inset.top;
        break;
    case TableViewScrollPosition::Bottom:
        y = bottom;
        break;
    case TableViewScrollPosition::None:
        // Scrolls only as far as needed. In the trace above, 378 < 0 fails and 144 > 0 holds, so y
        // becomes 144 and the row just fits at the bottom.
        if (top < offset)
            y = top;
        else if (bottom > offset)
            y = bottom;
        break;
    }
    // Clamping keeps the target reachable, so a row near the end scrolls only to the last valid
    // offset.
    y = std::clamp(y, minimumContentOffset().y(), maximumContentOffset().y());
    if (y != offset)
        setContentOffset(QPointF(contentOffset().x(), y), animated);
}

// Showing the rows

void TableView::contentOffsetChanged()
{
    layoutRows();
}

void TableView::boundsSizeChanged(const QSizeF &oldSize)
{
    ScrollView::boundsSizeChanged(oldSize);
    // A pending reload rebuilds everything anyway, so resizing work is skipped until then.
    if (m_needsReload)
        return;
    updateContentSize();
    // Rows span the full width, so a width change has to reframe every cell on screen. A height
    // change only alters which rows are wanted.
    if (bounds().width() != oldSize.width())
        for (const auto &[path, cell] : m_visibleCells)
            if (cell)
                cell->setFrame(rowRect(path));
    layoutRows();
}

void TableView::layoutSubviews()
{
    reloadIfNeeded();
    layoutRows();
}

void TableView::layoutRows()
{
    // Returns while held, which also stops the re-entry that adding subviews or delegate callbacks
    // below could cause.
    if (m_holdLayout)
        return;
    if (m_needsReload) {
        layoutDecorations();
        return;
    }
    // Held while cells are created, so nested layout requests return early.
    LayoutHold hold(m_holdLayout);
    QRectF visible = visibleRect();
    // The rows that make room for a dragged one may come from just outside the view.
    const qreal reach = m_reorder->isActive() ? rowRect(m_reorder->source()).height() : 0;
    visible.adjust(0, -reach, 0, reach);
    QList<IndexPath> wanted = m_geometry.rowsIn(visible.top(), visible.bottom());
    // The dragged row's cell follows the finger and is kept out of the map until the drag ends.
    wanted.removeAll(m_reorder->source());
    const std::set<IndexPath> keep(wanted.begin(), wanted.end());
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
        // Entries that are no longer wanted, or whose cell was taken by another row, are recycled
        // and dropped. The null entries are then rebuilt below.
        if (keep.count(it->first) && it->second) {
            ++it;
            continue;
        }
        if (it->second)
            recycle(it->second);
        it = m_visibleCells.erase(it);
    }
    for (const IndexPath &path : wanted)
        if (!m_visibleCells.count(path))
            m_visibleCells[path] = makeCell(path);
    layoutDecorations();
}

void TableView::layoutDecorations()
{
    const QRectF visible = visibleRect();
    if (m_tableHeaderView)
        m_tableHeaderView->setFrame(spanRect(m_geometry.tableHeader()));
    if (m_tableFooterView)
        m_tableFooterView->setFrame(spanRect(m_geometry.tableFooter()));
    if (m_backgroundView)
        m_backgroundView->setFrame(visible);
    const EdgeInsets inset = contentInset();
    // The section views get the visible area with the insets removed, which is where plain-style
    // headers pin.
    m_sectionViews->layout(m_geometry, visible, visible.top() + inset.top, visible.bottom() - inset.bottom,
                           m_style == TableViewStyle::Plain);
}

TableViewCell *TableView::makeCell(const IndexPath &path)
{
    TableViewDataSource *source = dataSource();
    TableViewCell *cell = source ? source->cellForRowAtIndexPath(this, path) : nullptr;
    // A missing cell is logged and replaced with an empty one, so the row still takes its space.
    if (!cell) {
        foundation::log(QStringLiteral("TableView: no cell for row %1 of section %2; the row stays empty")
                            .arg(path.row)
                            .arg(path.section));
        cell = new TableViewCell;
    }
    // A data source that keeps its cells may hand one back that shows at another row.
    for (auto &[other, shown] : m_visibleCells)
        if (shown == cell && other != path)
            shown = nullptr;
    // Drops animations left from the cell's earlier use, for example a leaving animation, so they
    // do not move it after placement.
    cell->layer().removeAllAnimations();
    // Placed without animation so the cell appears at its row instead of sliding from wherever it
    // was.
    ViewAnimation::withoutAnimation([&] {
        if (cell->superview() != this)
            addSubview(cell);
        else
            bringSubviewToFront(cell);
        // Uses the shifted rect, so a row scrolled into view during a drag lands in the
        // gap-adjusted place.
        cell->setFrame(shownRowRect(path));
        cell->setAlpha(1);
    });
    cell->setViewHidden(false);
    // Reused cells pass through here many times. Without UniqueConnection each reuse would add
    // another connection and the slots would fire repeatedly.
    connect(cell, &TableViewCell::accessoryButtonTapped, this, &TableView::accessoryTapped, Qt::UniqueConnection);
    connect(cell, &TableViewCell::editingControlTapped, this, &TableView::editingControlTapped, Qt::UniqueConnection);
    connect(cell, &TableViewCell::deleteConfirmationTapped, this, &TableView::deleteConfirmationTapped,
            Qt::UniqueConnection);
    // Keeps the dragged cell above cells added during the drag.
    if (m_reorderingCell)
        bringSubviewToFront(m_reorderingCell);
    configure(cell, path, false);
    if (TableViewDelegate *d = delegate())
        d->willDisplayCell(this, cell, path);
    return cell;
}

// Applies every per-row state a cell can carry, so a reused cell shows nothing from its last row.
void TableView::configure(TableViewCell *cell, const IndexPath &path, bool animated)
{
    cell->setSeparator(m_separatorStyle, m_separatorColor);
    cell->setGroupedInset(m_style == TableViewStyle::Grouped ? kGroupedInset : 0);
    cell->setHighlighted(path == m_selection->pressed());
    cell->setSelected(path == m_selection->selected());
    TableViewDelegate *d = delegate();
    cell->setIndentationLevel(d ? d->indentationLevelForRowAtIndexPath(this, path) : 0);
    bool editing = false;
    if (m_editing) {
        TableViewDataSource *source = dataSource();
        // With no data source, every row counts as editable. With no delegate, the style is Delete
        // and rows indent while editing.
        editing = !source || source->canEditRowAtIndexPath(this, path);
        cell->setEditingStyle(d ? d->editingStyleForRowAtIndexPath(this, path) : TableViewCellEditingStyle::Delete);
        cell->setShouldIndentWhileEditing(!d || d->shouldIndentWhileEditingRowAtIndexPath(this, path));
        cell->setMovable(source && source->canMoveRowAtIndexPath(this, path));
    }
    cell->setEditing(editing, animated);
    // The confirmation is shown only on the confirming row, and only while that row is editable.
    const bool confirming = editing && path == m_confirmingRow;
    cell->setShowingDeleteConfirmation(confirming, confirming ? deleteConfirmationTitle(path) : QString());
}

void TableView::recycle(TableViewCell *cell)
{
    cell->layer().removeAllAnimations();
    // Cells without an identifier could never be dequeued, so they are hidden and deleted later
    // instead of pooled.
    if (cell->reuseIdentifier().isEmpty()) {
        // Nothing will ask for it again.
        cell->setViewHidden(true);
        cell->deleteLater();
        return;
    }
    m_pool.enqueue(cell);
}

// Batches of updates

void TableView::beginUpdates()
{
    // Only the outermost call opens a batch. It records whether a reload was already pending.
    if (m_updateDepth++ > 0)
        return;
    m_updateBeforeLoad = m_needsReload;
    m_update = std::make_unique<TableUpdate>();
}

void TableView::endUpdates()
{
    // An unmatched endUpdates is ignored, and inner calls only decrement the depth.
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    const std::unique_ptr<TableUpdate> update = std::move(m_update);
    // If a reload was pending before the batch or was requested during it, the screen does not
    // reflect the counts the batch was written against, so the table reloads instead of animating.
    if (m_updateBeforeLoad || m_needsReload) {
        reloadData();
        return;
    }
    applyUpdate(*update);
}

// Each single call opens its own batch, or joins the open one when made between beginUpdates and
// endUpdates, in which case the change waits for the outer endUpdates.
void TableView::announce(const std::function<void(TableUpdate &)> &change)
{
    beginUpdates();
    change(*m_update);
    endUpdates();
}

void TableView::insertRowsAtIndexPaths(const QList<IndexPath> &paths, TableViewRowAnimation animation)
{
    announce([&](TableUpdate &update) { update.insertRows(paths, animation); });
}

void TableView::deleteRowsAtIndexPaths(const QList<IndexPath> &paths, TableViewRowAnimation animation)
{
    announce([&](TableUpdate &update) { update.deleteRows(paths, animation); });
}

void TableView::reloadRowsAtIndexPaths(const QList<IndexPath> &paths, TableViewRowAnimation animation)
{
    announce([&](TableUpdate &update) { update.reloadRows(paths, animation); });
}

void TableView::insertSections(const QList<int> &sections, TableViewRowAnimation animation)
{
    announce([&](TableUpdate &update) { update.insertSections(sections, animation); });
}

void TableView::deleteSections(const QList<int> &sections, TableViewRowAnimation animation)
{
    announce([&](TableUpdate &update) { update.deleteSections(sections, animation); });
}

void TableView::reloadSections(const QList<int> &sections, TableViewRowAnimation animation)
{
    announce([&](TableUpdate &update) { update.reloadSections(sections, animation); });
}

void TableView::applyUpdate(TableUpdate &update)
{
    abandonReorder();
    // The before counts come from the geometry, which is what the screen shows, and the after
    // counts come from the data source. resolve checks the batch against both.
    std::vector<int> before(size_t(m_geometry.numberOfSections()));
    for (size_t section = 0; section < before.size(); ++section)
        before[section] = m_geometry.numberOfRowsInSection(int(section));
    const std::vector<int> after = countsFromDataSource();
    if (const QString problem = update.resolve(before, after); !problem.isEmpty()) {
        foundation::log(QStringLiteral("TableView: the data source's counts do not match the announced changes (%1); "
                                       "reloading the table instead")
                            .arg(problem));
        reloadData();
        return;
    }

    // Selection and confirmation follow their rows. A deleted or reloaded row maps to an invalid
    // path, which clears them.
    m_selection->remap([&](const IndexPath &path) { return update.newIndexPath(path); });
    m_confirmingRow = update.newIndexPath(m_confirmingRow);
    // A copy of the old spans is kept so leaving and arriving cells can start from where rows used
    // to be.
    const TableGeometry old = m_geometry;
    std::vector<LeavingCell> leaving;
    {
        // Held while geometry and cells are swapped, since content size and offset changes would
        // otherwise lay out rows against a half-built map.
        LayoutHold hold(m_holdLayout);
        rebuildGeometry(after);
        m_sectionViews->remap([&](int section) { return update.newSection(section); });
        leaving = placeCellsAfter(update, old);
    }
    // The completion runs after the animation, possibly after the table is gone, so it holds a
    // QPointer and a copy of the leaving list.
    const QPointer<TableView> self(this);
    ViewAnimation::animate(
        {kUpdateDuration, 0, Curve::EaseInOut},
        [&] {
            LayoutHold hold(m_holdLayout);
            // The offset is clamped inside the animation, so it moves together with the rows when
            // content shrinks.
            keepContentOffsetInRange();
            for (const auto &[path, cell] : m_visibleCells) {
                if (!cell)
                    continue;
                cell->setFrame(rowRect(path));
                cell->setAlpha(1);
            }
            for (const LeavingCell &gone : leaving) {
                if (!gone.cell)
                    continue;
                gone.cell->setFrame(gone.end.frame);
                gone.cell->setAlpha(gone.end.alpha);
            }
            layoutDecorations();
        },
        [self, leaving](bool) {
            if (!self)
                return;
            // A leaving cell that has since been put back on screen under some path is kept. Only
            // the rest are recycled.
            for (const LeavingCell &gone : leaving)
                if (gone.cell && !self->indexPathForCell(gone.cell).isValid())
                    self->recycle(gone.cell);
            self->layoutRows();
        });
}

// Matches the cells on screen to the rows after the update: cells of rows that stay follow their
// rows, cells of rows that went are handed back with where they go; rows now in view without a
// cell get one, placed where the row was or where its animation starts.
std::vector<TableView::LeavingCell> TableView::placeCellsAfter(const TableUpdate &update, const TableGeometry &before)
{
    std::vector<LeavingCell> leaving;
    // The old map is moved out, so every entry is either re-keyed to its new path or handled as
    // leaving.
    auto shown = std::move(m_visibleCells);
    m_visibleCells.clear();
    for (const auto &[path, cell] : shown) {
        if (!cell)
            continue;
        const IndexPath now = update.newIndexPath(path);
        if (now.isValid()) {
            m_visibleCells[now] = cell;
            continue;
        }
        // Rows with no new place were deleted or reloaded, and leave from their old rect with the
        // animation the batch gave them.
        const TableViewRowAnimation animation = update.leaving(path);
        const QRectF was = spanRect(before.row(path));
        // Going rows slide under the ones that stay.
        sendSubviewToBack(cell);
        // Rows leaving with no animation are recycled at once instead of waiting for the
        // completion.
        if (animation == TableViewRowAnimation::None)
            recycle(cell);
        else
            leaving.push_back({cell, rowAnimationEnd(animation, was)});
    }
    if (m_backgroundView)
        sendSubviewToBack(m_backgroundView);

    // Cells are made for the rows in view at the resting offset, so rows that come into view as
    // the offset settles have cells during the animation.
    const QPointF offset = restingContentOffset();
    for (const IndexPath &path : m_geometry.rowsIn(offset.y(), offset.y() + bounds().height())) {
        if (m_visibleCells.count(path))
            continue;
        TableViewCell *cell = makeCell(path);
        m_visibleCells[path] = cell;
        const IndexPath was = update.oldIndexPath(path);
        // A row that existed before starts from its old rect at full alpha. An inserted or
        // reloaded row starts where its arriving animation begins around its new rect.
        const RowAnimationEnd start = was.isValid()
            ? RowAnimationEnd{spanRect(before.row(was)), 1.0}
            : rowAnimationEnd(update.arriving(path), rowRect(path));
        ViewAnimation::withoutAnimation([&] {
            cell->setFrame(start.frame);
            cell->setAlpha(start.alpha);
        });
    }
    return leaving;
}

// Selection

bool TableView::userMaySelect() const
{
    // While editing, selection needs both flags.
    return m_allowsSelection && (!m_editing || m_allowsSelectionDuringEditing);
}

// Returns true only when the table claims the touch for row selection.
bool TableView::rowPressed(const Touch &touch)
{
    // A touch that stopped a scroll only stops it.
    if (touchStoppedScrolling())
        return false;
    // Controls in a row (a switch, an accessory button) keep their clicks.
    for (const View *view = touch.view; view && view != this; view = view->superview())
        if (qobject_cast<const Control *>(view))
            return false;
    // A click beside a delete confirmation only takes it away.
    if (m_confirmingRow.isValid()) {
        hideDeleteConfirmation();
        return false;
    }
    if (!userMaySelect())
        return false;
    const IndexPath path = indexPathForRowAtPoint(touch.locationInView(this));
    if (!path.isValid())
        return false;
    m_selection->press(path);
    return true;
}

IndexPath TableView::indexPathForSelectedRow() const
{
    return m_selection->selected();
}

void TableView::selectRowAtIndexPath(const IndexPath &path, bool animated, TableViewScrollPosition position)
{
    reloadIfNeeded();
    // An invalid path passes through to the selection. A valid path outside the table is ignored.
    if (path.isValid() && !m_geometry.contains(path))
        return;
    m_selection->select(path, animated);
    if (path.isValid() && position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(path, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath &path, bool animated)
{
    m_selection->deselect(path, animated);
}

void TableView::accessoryTapped(TableViewCell *cell)
{
    const IndexPath path = indexPathForCell(cell);
    if (!path.isValid())
        return;
    if (TableViewDelegate *d = delegate())
        d->accessoryButtonTappedForRowWithIndexPath(this, path);
}

// Editing

void TableView::setEditing(bool editing, bool animated)
{
    // Leaving editing ends any drag and confirmation first, because both exist only while editing.
    // The cells on screen are then reconfigured, and later cells get the state in configure.
    if (m_editing == editing)
        return;
    if (!editing) {
        abandonReorder();
        hideDeleteConfirmation();
    }
    m_editing = editing;
    m_selection->cancelPress();
    for (const auto &[path, cell] : m_visibleCells)
        if (cell)
            configure(cell, path, animated);
}

QString TableView::deleteConfirmationTitle(const IndexPath &path)
{
    TableViewDelegate *d = delegate();
    const QString title = d ? d->titleForDeleteConfirmationButtonForRowAtIndexPath(this, path) : QString();
    // Only a null title falls back to the default, so a delegate can return an empty non-null
    // title.
    return title.isNull() ? QStringLiteral("Delete") : title;
}

void TableView::hideDeleteConfirmation()
{
    const IndexPath path = m_confirmingRow;
    if (!path.isValid())
        return;
    // Cleared before the delegate hears of it, so the callback sees no confirming row.
    m_confirmingRow = {};
    const auto it = m_visibleCells.find(path);
    if (it != m_visibleCells.end() && it->second)
        it->second->setShowingDeleteConfirmation(false);
    if (TableViewDelegate *d = delegate())
        d->didEndEditingRowAtIndexPath(this, path);
}

void TableView::editingControlTapped(TableViewCell *cell)
{
    const IndexPath path = indexPathForCell(cell);
    if (!m_editing || !path.isValid())
        return;
    // The same row's control toggles its confirmation off, and another row's control moves the
    // confirmation to that row.
    const bool wasShowing = path == m_confirmingRow;
    const QPointer<TableViewCell> tapped(cell);
    hideDeleteConfirmation();
    // The delegate callback in hideDeleteConfirmation may delete or move the cell, so it is
    // checked again before showing.
    if (wasShowing || !tapped || indexPathForCell(tapped) != path)
        return;
    m_confirmingRow = path;
    tapped->setShowingDeleteConfirmation(true, deleteConfirmationTitle(path));
}

void TableView::deleteConfirmationTapped(TableViewCell *cell)
{
    const IndexPath path = indexPathForCell(cell);
    if (!path.isValid() || path != m_confirmingRow)
        return;
    // Read before committing, because the data source may delete the row and its cell.
    const TableViewCellEditingStyle style = cell->editingStyle();
    m_confirmingRow = {};
    cell->setShowingDeleteConfirmation(false);
    // The data source may take the table away.
    const QPointer<TableView> self(this);
    if (TableViewDataSource *source = dataSource())
        source->commitEditingStyle(this, style, path);
    if (!self)
        return;
    if (TableViewDelegate *d = delegate())
        d->didEndEditingRowAtIndexPath(this, path);
}

// Moving rows

IndexPath TableView::indexPathForReorderingRow() const
{
    return m_reorder->source();
}

QRectF TableView::shownRowRect(const IndexPath &path) const
{
    // Adds the drag displacement for rows that make room for the dragged one, and adds nothing
    // when no drag is active.
    return rowRect(path).translated(0, m_reorder->displacement(path));
}

bool TableView::beginReorder(const Touch &touch)
{
    if (!m_editing || m_reorder->isActive())
        return false;
    TableViewCell *cell = nullptr;
    // Walks up from the touched view to the enclosing cell, so a touch on any view inside a cell
    // finds it.
    for (View *view = touch.view; view && view != this && !cell; view = view->superview())
        cell = qobject_cast<TableViewCell *>(view);
    const IndexPath path = cell ? indexPathForCell(cell) : IndexPath();
    if (!path.isValid() || !cell->reorderControl())
        return false;
    m_selection->cancelPress();
    hideDeleteConfirmation();
    const QRectF row = rowRect(path);
    // The grab offset keeps the cell's top at the same distance from the finger while dragging.
    m_reorder->begin(path, row.height(), touch.locationInView(this).y() - row.top());
    m_reorderingCell = cell;
    // Taken out of the map so layoutRows neither recycles nor moves it while it follows the
    // finger.
    m_visibleCells.erase(path);
    bringSubviewToFront(cell);
    return true;
}

void TableView::moveReorder(const Touch &touch)
{
    if (!m_reorder->isActive() || !m_reorderingCell)
        return;
    scrollAlongReorder(touch.locationInView(this).y() - contentOffset().y());
    const IndexPath source = m_reorder->source();
    QRectF frame = rowRect(source);
    // For example, a row grabbed 10 below its top with the finger at y 250 gets its top at 240.
    frame.moveTop(touch.locationInView(this).y() - m_reorder->grabOffset());
    ViewAnimation::withoutAnimation([&] { m_reorderingCell->setFrame(frame); });

    const IndexPath proposed = TableReorder::proposedDestination(m_geometry, frame.center().y());
    if (!proposed.isValid())
        return;
    // Validated both before and after the delegate, since the delegate may return any path. The
    // checks between guard against the delegate destroying the table or reloading it, which ends
    // the drag.
    IndexPath target = TableReorder::validDestination(m_geometry, source, proposed);
    const QPointer<TableView> self(this);
    if (TableViewDelegate *d = delegate())
        target = d->targetIndexPathForMoveFromRowAtIndexPath(this, source, target);
    if (!self || !m_reorder->isActive())
        return;
    target = TableReorder::validDestination(m_geometry, source, target);
    if (target == m_reorder->destination())
        return;
    m_reorder->setDestination(target);
    ViewAnimation::animate({kReorderDuration, 0, Curve::EaseInOut}, [&] {
        for (const auto &[path, cell] : m_visibleCells)
            if (cell)
                cell->setFrame(shownRowRect(path));
    });
}

void TableView::scrollAlongReorder(qreal yInView)
{
    const qreal y = contentOffset().y();
    qreal next = y;
    // Inside a zone at either edge, each move scrolls one step toward that edge, clamped to the
    // valid offsets.
    if (yInView < kReorderScrollZone)
        next = std::max(minimumContentOffset().y(), y - kReorderScrollStep);
    else if (yInView > bounds().height() - kReorderScrollZone)
        next = std::min(maximumContentOffset().y(), y + kReorderScrollStep);
    if (next != y)
        setContentOffset(QPointF(contentOffset().x(), next), false);
}

void TableView::endReorder()
{
    if (!m_reorder->isActive())
        return;
    const IndexPath from = m_reorder->source(), to = m_reorder->destination();
    const QPointer<TableViewCell> dragged = m_reorderingCell;
    m_reorder->end();
    m_reorderingCell = nullptr;
    // Visible cells are re-keyed by the move, and the dragged cell goes to the destination, so the
    // geometry is updated without a reload.
    const auto moved = [&](const IndexPath &path) { return TableReorder::movedPath(path, from, to); };
    std::map<IndexPath, QPointer<TableViewCell>> cells;
    for (const auto &[path, cell] : m_visibleCells)
        cells[moved(path)] = cell;
    if (dragged)
        cells[to] = dragged;
    m_visibleCells = std::move(cells);
    if (from != to)
        m_geometry.moveRow(from, to);
    m_selection->remap(moved);

    // The data source hears of the move before the row settles, and may reload the table.
    const QPointer<TableView> self(this);
    const quint64 reloads = m_reloads;
    if (from != to)
        if (TableViewDataSource *source = dataSource())
            source->moveRowAtIndexPath(this, from, to);
    // If the data source destroyed or reloaded the table, the map and geometry built here no
    // longer apply, so nothing is animated.
    if (!self || m_reloads != reloads)
        return;
    ViewAnimation::animate(
        {kReorderDuration, 0, Curve::EaseInOut},
        [&] {
            for (const auto &[path, cell] : m_visibleCells)
                if (cell)
                    cell->setFrame(rowRect(path));
        },
        [self](bool) {
            if (self)
                self->layoutRows();
        });
}

void TableView::abandonReorder()
{
    if (!m_reorder->isActive())
        return;
    // Cancels without telling the data source. The dragged cell returns to its source row and the
    // geometry is left unchanged.
    const IndexPath source = m_reorder->source();
    m_reorder->end();
    if (m_reorderingCell && !m_visibleCells.count(source))
        m_visibleCells[source] = m_reorderingCell;
    m_reorderingCell = nullptr;
}

} // namespace ui
