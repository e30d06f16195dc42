/*
 * Keeps header and footer views per section in two maps that viewFor fills lazily during layout.
 * asked records that the delegate and data source were consulted, so a section without a view is
 * not asked again. made marks views created here for a title: those are deleted when dropped,
 * while views from the delegate are only hidden. clear and remap keep the maps in step with
 * reloads and batch updates. layout hides views whose section left the visible range and places
 * the rest, pinning them when floating.
 */
#include "platform/ui/tables/TableSectionViews.h"

#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/tables/TableGeometry.h"
#include "platform/ui/tables/TableSectionTitleView.h"
#include "platform/ui/tables/TableView.h"

#include <algorithm>
#include <set>

namespace ui {

TableSectionViews::TableSectionViews(TableView &table) : m_table(table) {}

TableSectionViews::~TableSectionViews() = default;

void TableSectionViews::drop(Entry &entry)
{
    if (!entry.view)
        return;
    // deleteLater defers the deletion, so the view is also hidden at once.
    if (entry.made)
        entry.view->deleteLater();
    entry.view->setViewHidden(true);
}

void TableSectionViews::clear()
{
    for (Entries *entries : {&m_headers, &m_footers}) {
        for (auto &[section, entry] : *entries)
            drop(entry);
        // With the maps emptied, the next layout asks the delegate again for every section it
        // shows.
        entries->clear();
    }
}

void TableSectionViews::remapEntries(Entries &entries, const std::function<int(int)> &newSection)
{
    Entries moved;
    for (auto &[section, entry] : entries) {
        const int now = newSection(section);
        // A negative result means the section went, so its view is dropped.
        if (now < 0)
            drop(entry);
        else
            moved[now] = entry;
    }
    entries.swap(moved);
}

void TableSectionViews::remap(const std::function<int(int)> &newSection)
{
    remapEntries(m_headers, newSection);
    remapEntries(m_footers, newSection);
}

View *TableSectionViews::viewFor(Entries &entries, int section, bool header)
{
    // operator[] creates an empty entry on first use.
    Entry &entry = entries[section];
    if (entry.asked)
        return entry.view;
    entry.asked = true;
    View *view = nullptr;
    if (TableViewDelegate *d = m_table.delegate())
        view = header ? d->viewForHeaderInSection(&m_table, section) : d->viewForFooterInSection(&m_table, section);
    if (!view) {
        TableViewDataSource *source = m_table.dataSource();
        const QString title = !source ? QString()
            : header                  ? source->titleForHeaderInSection(&m_table, section)
                                      : source->titleForFooterInSection(&m_table, section);
        // Only a null title means no view. An empty but non-null title still gets a title view.
        // With no view, the entry stays asked, so nothing is asked again until a clear.
        if (title.isNull())
            return nullptr;
        view = new TableSectionTitleView(title);
        entry.made = true;
    }
    entry.view = view;
    // Added without animation, so the view does not animate in from a default frame.
    ViewAnimation::withoutAnimation([&] { m_table.addSubview(view); });
    return view;
}

void TableSectionViews::layout(const TableGeometry &geometry, const QRectF &visible, qreal pinTop, qreal pinBottom,
                               bool floating)
{
    const QList<int> sections = geometry.sectionsIn(visible.top(), visible.bottom());
    const std::set<int> inView(sections.begin(), sections.end());
    // Views whose sections no longer reach into the visible range are hidden but kept.
    for (Entries *entries : {&m_headers, &m_footers})
        for (auto &[section, entry] : *entries)
            if (entry.view && !inView.count(section))
                entry.view->setViewHidden(true);

    const auto show = [&](Entries &entries, int section, bool header, qreal y, qreal height) {
        // Read before viewFor sets asked, so it tells whether this is the first showing.
        const bool fresh = !entries[section].asked;
        View *view = viewFor(entries, section, header);
        if (!view)
            return;
        const QRectF frame(0, y, visible.width(), height);
        // A view new to the table starts where it belongs, even inside an animated update.
        if (fresh)
            ViewAnimation::withoutAnimation([&] { view->setFrame(frame); });
        // Set again outside withoutAnimation, so a view that already existed moves with any
        // animated update in progress.
        view->setFrame(frame);
        view->setViewHidden(false);
        // Raised so headers and footers draw above the rows.
        view->raise();
    };
    for (int section : sections) {
        const TableGeometry::Span header = geometry.header(section);
        const TableGeometry::Span footer = geometry.footer(section);
        if (header.height > 0) {
            // Example: header top 100, height 30, footer top 400. With pinTop 250, max gives 250
            // and min(250, 370) keeps 250. With pinTop 380, it stops at 370, so the header's
            // bottom meets the footer's top.
            const qreal y = floating ? std::min(std::max(header.top, pinTop), footer.top - header.height) : header.top;
            show(m_headers, section, true, y, header.height);
        }
        if (footer.height > 0) {
            // Example: footer top 400, height 20, pinBottom 300, header bottom 130. min(400, 280)
            // gives 280, and max with 130 keeps 280. The footer never rises above the header's
            // bottom.
            const qreal y = floating ? std::max(std::min(footer.top, pinBottom - footer.height), header.bottom())
                                     : footer.top;
            show(m_footers, section, false, y, footer.height);
        }
    }
}

} // namespace ui
