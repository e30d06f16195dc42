#pragma once

#include "platform/ui/tables/IndexPath.h"

#include <QList>
#include <vector>

namespace ui {

// Where everything of a table lies down its height: the table header, then each section's header,
// rows and footer, then the table footer. Heights are kept per row, so they are asked of the
// delegate once per reload or batch of updates; lookups by position are binary searches, so a long
// table costs no more per scroll than a short one.
class TableGeometry
{
public:
    struct SectionHeights
    {
        qreal header = 0;
        std::vector<qreal> rows;
        qreal footer = 0;
    };
    // A stretch down the table: its top and its height.
    struct Span
    {
        qreal top = 0;
        qreal height = 0;
        qreal bottom() const { return top + height; }
    };

    void reset(qreal tableHeader, std::vector<SectionHeights> sections, qreal tableFooter);
    // The table header or footer changed height: everything below moves.
    void setTableHeaderHeight(qreal height);
    void setTableFooterHeight(qreal height);
    // A row moved by the user takes its height along. `to` counts the rows once `from` has left
    // its section; both must exist.
    void moveRow(const IndexPath &from, const IndexPath &to);

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    bool contains(const IndexPath &path) const;
    qreal contentHeight() const { return m_height; }
    Span tableHeader() const { return {0, m_tableHeader}; }
    Span tableFooter() const { return {m_height - m_tableFooter, m_tableFooter}; }

    // Empty spans for what does not exist.
    Span row(const IndexPath &path) const;
    Span section(int section) const;
    Span header(int section) const;
    Span footer(int section) const;

    // The row under a point's height, or no row.
    IndexPath rowAt(qreal y) const;
    // Rows and sections that reach into top..bottom, in order.
    QList<IndexPath> rowsIn(qreal top, qreal bottom) const;
    QList<int> sectionsIn(qreal top, qreal bottom) const;

private:
    struct Section
    {
        qreal top = 0;
        qreal header = 0;
        // Tops of the rows, and one more entry for where the last row ends.
        std::vector<qreal> rowTops;
        qreal footer = 0;
        qreal bottom() const { return rowTops.back() + footer; }
    };
    // The first section that ends below y (sections of no height are skipped).
    int firstSectionEndingBelow(qreal y) const;

    qreal m_tableHeader = 0;
    qreal m_tableFooter = 0;
    qreal m_height = 0;
    std::vector<Section> m_sections;
};

} // namespace ui
