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

} // namespace

bool GRPrefetchWalk::openCurrentTag(store::Context *context)
{
    if (m_tagsCursor >= m_tags.size())
        return false;
    GRTag *tag = existingTag(context, m_tags[m_tagsCursor]);
    if (!tag)
        return false;
    m_items = itemIds(tag);
    return true;
}

GRItem *GRPrefetchWalk::nextItem(store::Context *context)
{
    do {
        while (m_itemsCursor < m_items.size()) {
            auto *item = dynamic_cast<GRItem *>(context->existingObjectWithId(m_items[m_itemsCursor]));
            ++m_itemsCursor;
            if (item && m_rules.wants(item))
                return item;
        }
    } while (moveToNextTag(context));
    return nullptr;
}

bool GRPrefetchWalk::moveToNextTag(store::Context *context)
{
    if (m_tagsCursor >= m_tags.size())
        return false;
    if (GRTag *done = existingTag(context, m_tags[m_tagsCursor]))
        m_rules.leave(done);
    m_items.clear();
    m_itemsCursor = 0;
    while (++m_tagsCursor < m_tags.size()) {
        GRTag *tag = existingTag(context, m_tags[m_tagsCursor]);
        if (tag && m_rules.worthWalking(tag)) {
            m_items = itemIds(tag);
            return true;
        }
    }
    return false;
}

void GRPrefetchWalk::reset()
{
    m_tags.clear();
    m_items.clear();
    m_tagsCursor = 0;
    m_itemsCursor = 0;
}
