/*
 * Keeps the item list's day sections and its table in step, announcing each change to an observer
 * under one key. The table's sections are the days, then one status section, then a mark-these
 * section shown while the tag has unread items. insert and remove find the items' places, wrap the
 * section change in willChange and didChange, and apply the resulting sections and rows to the
 * table in one batch. reset and reload refresh everything without row animations.
 */
#include "reading/list/GRItemListRows.h"

#include "platform/foundation/Observable.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRItemListTexts.h"

#include <algorithm>

namespace {

// The places of the listed ones among the items, in order.
QList<int> placesOf(const QList<GRItem *> &items, const GRItemDaySections &sections)
{
    // Items not found and repeats are dropped, then the places are sorted: items found at 7, 2 and
    // 7 give [2, 7].
    QList<int> places;
    for (GRItem *item : items)
        if (const int place = sections.indexOfItem(item); place >= 0 && !places.contains(place))
            places.append(place);
    std::sort(places.begin(), places.end());
    return places;
}

} // namespace

GRItemListRows::GRItemListRows(foundation::Observable &owner, QString key) : m_owner(owner), m_key(std::move(key)) {}

bool GRItemListRows::tagHasUnreadItems() const
{
    return m_tag && m_tag->hasUnreadItems();
}

void GRItemListRows::reset(const QSet<GRItem *> &items)
{
    // Runs inside changeValueForKey so observers see the whole list change; the day headers are
    // dropped afterwards.
    m_owner.changeValueForKey(m_key, [&] { m_sections.reset(QList<GRItem *>(items.begin(), items.end()), m_tag); });
    m_dayHeaders.dropAll();
}

void GRItemListRows::insert(const QList<GRItem *> &items)
{
    // The day count before the change gives the mark-these section's old index.
    const int daysBefore = dayCount();
    // The new places are known once the items are in: the insertion is announced after them.
    const GRItemDaySections::Changes changes = m_sections.insert(items);
    const QList<int> places = placesOf(items, m_sections);
    // Nothing found means no notification and no table update.
    if (places.isEmpty())
        return;
    // Will and did are sent back to back, since the sections already hold the items.
    m_owner.willChange(foundation::KeyValueChange::Insertion, places, m_key);
    m_owner.didChange(foundation::KeyValueChange::Insertion, places, m_key);
    applyToTable(changes, true, daysBefore);
}

void GRItemListRows::remove(const QList<GRItem *> &items)
{
    const int daysBefore = dayCount();
    const QList<int> places = placesOf(items, m_sections);
    if (places.isEmpty())
        return;
    // Announced before the items leave, while their places still name them.
    m_owner.willChange(foundation::KeyValueChange::Removal, places, m_key);
    const GRItemDaySections::Changes changes = m_sections.remove(items);
    m_owner.didChange(foundation::KeyValueChange::Removal, places, m_key);
    // Headers of days no longer listed are dropped before the table update.
    m_dayHeaders.dropUnlisted();
    applyToTable(changes, false, daysBefore);
}

void GRItemListRows::applyToTable(const GRItemDaySections::Changes &changes, bool inserted, int daysBefore)
{
    if (!m_table)
        return;
    // Compared with m_showsMarkThese, which still describes the table as it was.
    const bool showMarkThese = tagHasUnreadItems();
    const auto fade = ui::TableViewRowAnimation::Fade;
    m_table->beginUpdates();
    if (inserted) {
        m_table->insertSections(changes.sections, fade);
        m_table->insertRowsAtIndexPaths(changes.rows, fade);
    } else {
        m_table->deleteSections(changes.sections, fade);
        m_table->deleteRowsAtIndexPaths(changes.rows, fade);
    }
    // The mark-these section is the last one, before and after.
    if (m_showsMarkThese && !showMarkThese)
        m_table->deleteSections({daysBefore + 1}, ui::TableViewRowAnimation::Bottom);
    else if (!m_showsMarkThese && showMarkThese)
        m_table->insertSections({markTheseSection()}, ui::TableViewRowAnimation::Bottom);
    m_showsMarkThese = showMarkThese;
    m_table->endUpdates();
    // After endUpdates, so the status cell reflects the new count.
    updateLoadMoreCell();
}

void GRItemListRows::reload()
{
    // Set before reloadData, which asks the counts again.
    m_showsMarkThese = tagHasUnreadItems();
    if (m_table)
        m_table->reloadData();
}

void GRItemListRows::deleteMarkTheseSection()
{
    if (!m_showsMarkThese)
        return;
    // The flag is cleared before the delete, so counts asked during it leave the section out.
    m_showsMarkThese = false;
    if (m_table)
        m_table->deleteSections({markTheseSection()}, ui::TableViewRowAnimation::Bottom);
}

int GRItemListRows::numberOfSections() const
{
    // Days, then the status section, then the mark-these section when shown: 3 days give 4 or 5
    // sections.
    return dayCount() + (m_showsMarkThese ? 2 : 1);
}

int GRItemListRows::numberOfRowsInSection(int section) const
{
    if (section < dayCount())
        return int(m_sections.days()[section].items.size());
    if (section == statusSection())
        return 1;
    if (section == markTheseSection() && m_showsMarkThese) {
        const qint64 type = m_tag ? m_tag->type() : 0;
        // For the recommended kinds the mark-these section keeps its place but has no row; a null
        // tag counts as type 0.
        return type == GRTag::RecommendedSourceType || type == GRTag::RecommendedItemsType ? 0 : 1;
    }
    return 0;
}

void GRItemListRows::updateLoadMoreCell()
{
    if (!m_loadMoreCell)
        return;
    const std::optional<GRItemListTexts::StatusRow> row = GRItemListTexts::statusRow(m_tag, m_sections.count());
    // With no status row for the tag and count, the cell is left as it is.
    if (!row)
        return;
    m_loadMoreCell->setStyle(row->style, row->title, row->detail, row->loading);
    // An empty list also starts the day headers' shadow animation.
    if (row->style == GRiPadLoadMoreTableViewCell::EmptyList)
        m_dayHeaders.animationShadowImage(true);
}
