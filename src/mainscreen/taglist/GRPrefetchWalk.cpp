/*
 * Walks lists of tag and item ids, fetching each object from the store context only when it is
 * needed and asking Rules whether an item needs work or is under way. openCurrentTag must run
 * before nextItem, because it restarts an ended walk and queues the unfinished items. nextItem
 * then drains that queue, then the current tag's items, and then moves to the next tag or goes
 * round.
 */
#include "mainscreen/taglist/GRPrefetchWalk.h"

#include "platform/store/Context.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"

namespace {

QList<store::ObjectId> itemIds(const GRTag *tag)
{
    QList<store::ObjectId> ids;
    for (const GRItem *item : tag->items())
        ids.append(item->objectId());
    return ids;
}

GRTag *existingTag(store::Context *context, const store::ObjectId &id)
{
    return dynamic_cast<GRTag *>(context->existingObjectWithId(id));
}

GRItem *existingItem(store::Context *context, const store::ObjectId &id)
{
    return dynamic_cast<GRItem *>(context->existingObjectWithId(id));
}

} // namespace

bool GRPrefetchWalk::openCurrentTag(store::Context *context)
{
    if (m_tags.isEmpty())
        return false;
    // An ended walk restarts at the first tag and forgets its rounds, so the change number taken
    // next starts a fresh walk.
    if (hasEnded()) {
        m_tagsCursor = 0;
        m_itemsCursor = 0;
        m_roundSince.reset();
        m_walkStarted.reset();
    }
    if (!m_walkStarted)
        m_walkStarted = GRTag::lastChangeNumber();
    // Postponed items rejoin the handed-out list only here, so the offerUnfinishedAgain call below
    // can queue them.
    m_handedOut.append(std::exchange(m_postponed, {}));
    offerUnfinishedAgain(context);
    GRTag *tag = existingTag(context, m_tags[m_tagsCursor]);
    // When the tag is no longer in the store, the opening fails and the cursor stays on that tag.
    if (!tag)
        return false;
    m_items = itemIds(tag);
    return true;
}

GRItem *GRPrefetchWalk::nextItem(store::Context *context)
{
    do {
        while (!m_offerAgain.isEmpty()) {
            GRItem *item = existingItem(context, m_offerAgain.takeFirst());
            if (item && m_rules.needs(item) && !m_rules.isLoading(item))
                return item;
        }
        while (m_itemsCursor < m_items.size()) {
            GRItem *item = existingItem(context, m_items[m_itemsCursor]);
            // The cursor advances before the checks, so a skipped or handed-out item is not looked
            // at again in this pass.
            ++m_itemsCursor;
            if (item && m_rules.needs(item) && !m_rules.isLoading(item)) {
                m_handedOut.append(item->objectId());
                return item;
            }
        }
    } while (moveToNextTag(context) || goRound(context));
    return nullptr;
}

void GRPrefetchWalk::postpone(const store::ObjectId &item)
{
    // Taking the item off the handed-out list keeps it from being offered again before the next
    // opening.
    finished(item);
    if (!m_postponed.contains(item))
        m_postponed.append(item);
}

bool GRPrefetchWalk::offerUnfinishedAgain(store::Context *context)
{
    m_offerAgain.clear();
    // Items gone from the store or no longer needing work are dropped for good. Items still
    // loading stay on the handed-out list but are not queued.
    for (qsizetype i = 0; i < m_handedOut.size();) {
        GRItem *item = existingItem(context, m_handedOut[i]);
        if (!item || !m_rules.needs(item)) {
            m_handedOut.removeAt(i);
            continue;
        }
        if (!m_rules.isLoading(item))
            m_offerAgain.append(item->objectId());
        ++i;
    }
    return !m_offerAgain.isEmpty();
}

bool GRPrefetchWalk::moveToNextTag(store::Context *context)
{
    if (hasEnded())
        return false;
    if (GRTag *done = existingTag(context, m_tags[m_tagsCursor])) {
        // Items that came while the tag was walked are walked before it is left.
        QList<store::ObjectId> now = itemIds(done);
        // Only a change in the number of items is noticed, and the tag is then walked again from
        // its first item.
        if (now.size() != m_items.size()) {
            m_items = std::move(now);
            m_itemsCursor = 0;
            return true;
        }
        m_rules.leave(done);
    }
    m_items.clear();
    m_itemsCursor = 0;
    while (++m_tagsCursor < m_tags.size()) {
        GRTag *tag = existingTag(context, m_tags[m_tagsCursor]);
        if (!tag)
            continue;
        // On the first pass, worthWalking filters the tags; while going round, only tags changed
        // since the previous round began are walked.
        if (m_roundSince ? m_rules.changedSince(tag, *m_roundSince) : m_rules.worthWalking(tag)) {
            m_items = itemIds(tag);
            return true;
        }
    }
    return false;
}

bool GRPrefetchWalk::goRound(store::Context *context)
{
    if (m_tags.isEmpty())
        return false;
    const bool unfinished = offerUnfinishedAgain(context);
    // The round covers the changes made since the previous start, and a new start number is taken.
    m_roundSince = m_walkStarted;
    m_walkStarted = GRTag::lastChangeNumber();
    for (int cursor = 0; cursor < m_tags.size(); ++cursor) {
        GRTag *tag = existingTag(context, m_tags[cursor]);
        if (tag && m_rules.changedSince(tag, *m_roundSince)) {
            m_tagsCursor = cursor;
            m_items = itemIds(tag);
            m_itemsCursor = 0;
            return true;
        }
    }
    return unfinished;
}

void GRPrefetchWalk::reset()
{
    m_tags.clear();
    m_items.clear();
    m_handedOut.clear();
    m_offerAgain.clear();
    m_postponed.clear();
    m_walkStarted.reset();
    m_roundSince.reset();
    m_tagsCursor = 0;
    m_itemsCursor = 0;
}
