#pragma once

#include <QPointer>
#include <QRectF>
#include <functional>
#include <map>

namespace ui {

class TableGeometry;
class TableView;
class View;

// The header and footer views of a table's sections: asked of the delegate (or made for a title)
// when their section first comes into view, kept while the sections stay as they are, and placed
// where they belong. In a plain table a section's header stays at the top of the visible area while
// the section is in view, until the section's end pushes it up; its footer likewise at the bottom.
class TableSectionViews
{
public:
    explicit TableSectionViews(TableView &table);
    ~TableSectionViews();
    TableSectionViews(const TableSectionViews &) = delete;
    TableSectionViews &operator=(const TableSectionViews &) = delete;

    // The sections were reloaded: views from the delegate leave the screen, views made for titles go.
    void clear();
    // The sections moved: `newSection` maps each old index to its new one, or -1 when it went.
    void remap(const std::function<int(int)> &newSection);
    // `visible` is the shown part of the content; the pins are where floating views stop.
    void layout(const TableGeometry &geometry, const QRectF &visible, qreal pinTop, qreal pinBottom, bool floating);

private:
    struct Entry
    {
        QPointer<View> view;
        bool asked = false;
        bool made = false;
    };
    using Entries = std::map<int, Entry>;

    View *viewFor(Entries &entries, int section, bool header);
    static void drop(Entry &entry);
    static void remapEntries(Entries &entries, const std::function<int(int)> &newSection);

    TableView &m_table;
    Entries m_headers;
    Entries m_footers;
};

} // namespace ui
