#pragma once

#include "platform/ui/tables/IndexPath.h"

#include <QtGlobal>

namespace ui {

class TableGeometry;

// The drag of one row to another place in its table: which row is on the move, where it would
// land now, and where the other rows show meanwhile (they close the gap it left and open one
// where it would land). Paths of the landing place count the rows once the dragged one has left.
class TableReorder
{
public:
    bool isActive() const { return m_source.isValid(); }
    IndexPath source() const { return m_source; }
    IndexPath destination() const { return m_destination; }
    void setDestination(const IndexPath &destination) { m_destination = destination; }
    // How far below the row's top the touch holds it.
    qreal grabOffset() const { return m_grabOffset; }

    void begin(const IndexPath &source, qreal rowHeight, qreal grabOffset);
    void end();

    // How far another row shows from its own place while the drag lasts.
    qreal displacement(const IndexPath &row) const;

    // The row under the dragged row's middle (its own place when over itself); the nearest row
    // when the middle is over a header or past the ends.
    static IndexPath proposedDestination(const TableGeometry &geometry, qreal middle);
    // Brings a landing place into the rows that exist once the source has left.
    static IndexPath validDestination(const TableGeometry &geometry, const IndexPath &source, const IndexPath &proposed);
    // Where a row is once the row at `from` has moved to `to`.
    static IndexPath movedPath(const IndexPath &path, const IndexPath &from, const IndexPath &to);

private:
    static IndexPath withoutSource(const IndexPath &path, const IndexPath &source);

    IndexPath m_source;
    IndexPath m_destination;
    qreal m_rowHeight = 0;
    qreal m_grabOffset = 0;
};

} // namespace ui
