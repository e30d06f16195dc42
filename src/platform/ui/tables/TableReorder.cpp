/*
 * Keeps the bookkeeping for one row drag. begin records the dragged row, its height and the grab
 * offset, and end resets everything. displacement tells where each other row shows while the drag
 * lasts, and proposedDestination then validDestination turn the dragged row's middle into a
 * landing place. movedPath re-indexes rows once the drop is done. Landing places count rows with
 * the source taken out, and withoutSource makes that conversion.
 */
#include "platform/ui/tables/TableReorder.h"

#include "platform/ui/tables/TableGeometry.h"

#include <algorithm>

namespace ui {

namespace {

// How far up or down a drag over a header looks for the nearest row.
constexpr qreal kNearbyRows = 4000;

} // namespace

void TableReorder::begin(const IndexPath &source, qreal rowHeight, qreal grabOffset)
{
    m_source = source;
    m_destination = source;
    m_rowHeight = rowHeight;
    m_grabOffset = grabOffset;
}

void TableReorder::end()
{
    *this = TableReorder();
}

IndexPath TableReorder::withoutSource(const IndexPath &path, const IndexPath &source)
{
    if (path.section == source.section && path.row > source.row)
        return IndexPath(path.section, path.row - 1);
    return path;
}

qreal TableReorder::displacement(const IndexPath &row) const
{
    // Example in one section: source (0,2), destination (0,5), height 40. Row (0,3) gets -40 and
    // its shifted path (0,2) lies before the destination, so it stays at -40 and closes the gap.
    // Row (0,7) gets -40, but (0,6) is not before (0,5), so +40 brings it back to 0.
    if (!isActive() || row == m_source)
        return 0;
    qreal shift = row > m_source ? -m_rowHeight : 0;
    if (withoutSource(row, m_source) >= m_destination)
        shift += m_rowHeight;
    return shift;
}

IndexPath TableReorder::proposedDestination(const TableGeometry &geometry, qreal middle)
{
    if (const IndexPath under = geometry.rowAt(middle); under.isValid())
        return under;
    // With no row under the middle, the nearest rows within kNearbyRows above and below are
    // gathered.
    const QList<IndexPath> above = geometry.rowsIn(middle - kNearbyRows, middle);
    const QList<IndexPath> below = geometry.rowsIn(middle, middle + kNearbyRows);
    if (above.isEmpty())
        return below.isEmpty() ? IndexPath() : below.first();
    if (below.isEmpty())
        return above.last();
    const qreal toAbove = middle - geometry.row(above.last()).bottom();
    const qreal toBelow = geometry.row(below.first()).top - middle;
    // The nearer of the two wins, and a tie goes to the row above.
    return toAbove <= toBelow ? above.last() : below.first();
}

IndexPath TableReorder::validDestination(const TableGeometry &geometry, const IndexPath &source, const IndexPath &proposed)
{
    if (!proposed.isValid() || proposed.section >= geometry.numberOfSections())
        return source;
    // Once the source has left, its own section has one row less to land among.
    const int rows = geometry.numberOfRowsInSection(proposed.section) - (proposed.section == source.section ? 1 : 0);
    // Row may equal the remaining count, meaning after the last row. Example: the source's own
    // section has 5 rows, so 4 remain, and a proposed row 9 becomes 4. std::max keeps the upper
    // bound from going negative.
    return IndexPath(proposed.section, std::clamp(proposed.row, 0, std::max(0, rows)));
}

IndexPath TableReorder::movedPath(const IndexPath &path, const IndexPath &from, const IndexPath &to)
{
    if (!path.isValid())
        return path;
    if (path == from)
        return to;
    // Example: from (0,1) to (0,3). Path (0,4) becomes (0,3) without the source, which is not
    // below 3, so it goes back to (0,4). Path (0,2) becomes (0,1) and stays there.
    IndexPath moved = withoutSource(path, from);
    if (moved.section == to.section && moved.row >= to.row)
        ++moved.row;
    return moved;
}

} // namespace ui
