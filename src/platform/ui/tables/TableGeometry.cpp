/*
 * Keeps a table's vertical layout as absolute offsets. reset turns the header, row and footer
 * heights of each section into tops, stacked below the table header, and the queries find rows and
 * sections from those tops by binary search. Each section stores one more top than it has rows, so
 * the last entry is both the bottom of its last row and the top of its footer. A new table header
 * height shifts every stored top, and moving a row rebuilds the layout from heights recovered out
 * of the tops.
 */
#include "platform/ui/tables/TableGeometry.h"

#include <algorithm>

namespace ui {

// Example: table header 10, one section with header 20, rows 30 and 40 and footer 5, and table
// footer 15. This gives section top 10, rowTops {30, 60, 100} and height 100 + 5 + 15 = 120.
void TableGeometry::reset(qreal tableHeader, std::vector<SectionHeights> sections, qreal tableFooter)
{
    m_tableHeader = tableHeader;
    m_tableFooter = tableFooter;
    m_sections.clear();
    m_sections.reserve(sections.size());
    qreal y = tableHeader;
    for (const SectionHeights &heights : sections) {
        Section section;
        section.top = y;
        section.header = heights.header;
        section.footer = heights.footer;
        section.rowTops.reserve(heights.rows.size() + 1);
        y += heights.header;
        for (qreal height : heights.rows) {
            section.rowTops.push_back(y);
            y += height;
        }
        // This closing top ends the last row and starts the footer. A section without rows still
        // gets it, so rowTops is never empty.
        section.rowTops.push_back(y);
        y += heights.footer;
        m_sections.push_back(std::move(section));
    }
    m_height = y + tableFooter;
}

void TableGeometry::setTableHeaderHeight(qreal height)
{
    // Every top lies below the table header, so all of them move by the same difference. The table
    // footer sits at the end and needs only the height adjusted.
    const qreal shift = height - m_tableHeader;
    m_tableHeader = height;
    m_height += shift;
    for (Section &section : m_sections) {
        section.top += shift;
        for (qreal &top : section.rowTops)
            top += shift;
    }
}

void TableGeometry::setTableFooterHeight(qreal height)
{
    m_height += height - m_tableFooter;
    m_tableFooter = height;
}

void TableGeometry::moveRow(const IndexPath &from, const IndexPath &to)
{
    // Recovers each row's height as the difference of neighbouring tops, moves one height and lays
    // everything out again. `from` must name an existing row, and `to.section` an existing
    // section.
    std::vector<SectionHeights> sections(m_sections.size());
    for (size_t index = 0; index < m_sections.size(); ++index) {
        const Section &section = m_sections[index];
        SectionHeights &heights = sections[index];
        heights.header = section.header;
        heights.footer = section.footer;
        for (size_t row = 0; row + 1 < section.rowTops.size(); ++row)
            heights.rows.push_back(section.rowTops[row + 1] - section.rowTops[row]);
    }
    std::vector<qreal> &source = sections[size_t(from.section)].rows;
    const qreal height = source[size_t(from.row)];
    source.erase(source.begin() + from.row);
    std::vector<qreal> &target = sections[size_t(to.section)].rows;
    // A target row past the end of its section appends the height there instead of indexing out of
    // bounds.
    target.insert(target.begin() + std::min<qsizetype>(to.row, qsizetype(target.size())), height);
    reset(m_tableHeader, std::move(sections), m_tableFooter);
}

int TableGeometry::numberOfRowsInSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    // One top more than rows, because reset adds the closing top.
    return int(m_sections[size_t(section)].rowTops.size()) - 1;
}

bool TableGeometry::contains(const IndexPath &path) const
{
    return path.isValid() && path.row < numberOfRowsInSection(path.section);
}

TableGeometry::Span TableGeometry::row(const IndexPath &path) const
{
    // A path outside the table gives a default Span.
    if (!contains(path))
        return {};
    const auto &tops = m_sections[size_t(path.section)].rowTops;
    return {tops[size_t(path.row)], tops[size_t(path.row) + 1] - tops[size_t(path.row)]};
}

TableGeometry::Span TableGeometry::section(int index) const
{
    if (index < 0 || index >= numberOfSections())
        return {};
    const Section &s = m_sections[size_t(index)];
    return {s.top, s.bottom() - s.top};
}

TableGeometry::Span TableGeometry::header(int index) const
{
    if (index < 0 || index >= numberOfSections())
        return {};
    const Section &s = m_sections[size_t(index)];
    return {s.top, s.header};
}

TableGeometry::Span TableGeometry::footer(int index) const
{
    if (index < 0 || index >= numberOfSections())
        return {};
    const Section &s = m_sections[size_t(index)];
    // The footer starts at the closing top, right below the last row.
    return {s.rowTops.back(), s.footer};
}

int TableGeometry::firstSectionEndingBelow(qreal y) const
{
    // Index of the first section whose bottom lies below `y`, found by binary search over bottoms
    // that grow with the index as reset stacks them. A `y` equal to a section's bottom falls to
    // the next section. The result is numberOfSections() when `y` is at or past the last bottom.
    const auto it = std::upper_bound(m_sections.begin(), m_sections.end(), y,
                                     [](qreal value, const Section &s) { return value < s.bottom(); });
    return int(it - m_sections.begin());
}

IndexPath TableGeometry::rowAt(qreal y) const
{
    const int index = firstSectionEndingBelow(y);
    if (index >= numberOfSections())
        return {};
    const auto &tops = m_sections[size_t(index)].rowTops;
    // A point in a section header or footer hits no row. Example: tops {30, 60, 100} with y 65
    // puts upper_bound on 100 at index 2, so the row is 1.
    if (y < tops.front() || y >= tops.back())
        return {};
    const auto it = std::upper_bound(tops.begin(), tops.end(), y);
    return IndexPath(index, int(it - tops.begin()) - 1);
}

QList<IndexPath> TableGeometry::rowsIn(qreal top, qreal bottom) const
{
    QList<IndexPath> rows;
    for (int index = firstSectionEndingBelow(top); index < numberOfSections(); ++index) {
        const auto &tops = m_sections[size_t(index)].rowTops;
        // A section that starts at or below `bottom` ends the search, since every later section
        // starts lower still.
        if (tops.front() >= bottom)
            break;
        // Start at the row holding `top` (or the first row, when the section starts below it).
        const size_t last = tops.size() - 1;
        // upper_bound finds the first top past `top`, and the row just before it holds `top`.
        // Example: tops {30, 60, 100} with top 70 give 2, so the search starts at row 1.
        size_t row = size_t(std::upper_bound(tops.begin(), tops.end(), top) - tops.begin());
        row = row > 0 ? row - 1 : 0;
        // Takes rows until one starts at or below `bottom`, keeping only those that end below
        // `top`.
        for (; row < last && tops[row] < bottom; ++row)
            if (tops[row + 1] > top)
                rows.append(IndexPath(index, int(row)));
    }
    return rows;
}

QList<int> TableGeometry::sectionsIn(qreal top, qreal bottom) const
{
    QList<int> sections;
    // Collects sections from the one holding `top` onward, until one starts at or below `bottom`.
    for (int index = firstSectionEndingBelow(top); index < numberOfSections(); ++index) {
        if (m_sections[size_t(index)].top >= bottom)
            break;
        sections.append(index);
    }
    return sections;
}

} // namespace ui
