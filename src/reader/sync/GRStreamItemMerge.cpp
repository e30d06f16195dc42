#include "reader/sync/GRStreamItemMerge.h"

#include "reader/model/GRItem.h"
#include "reader/model/GRItemStateIDs.h"
#include "reader/model/GRTag.h"

namespace {

// How many items go by between two looks at the cancel flag.
constexpr int CancelCheckInterval = 256;

} // namespace

GRStreamItemMerge::GRStreamItemMerge(GRTag *tag, const store::ObjectId &usingItem,
                                     std::shared_ptr<const GRItemStateIDs> states)
    : m_tag(tag), m_usingItem(usingItem), m_states(std::move(states))
{
}

QString GRStreamItemMerge::getSourceIDFromItem(const QVariantMap &object) const
{
    const QString tagId = m_tag->id();
    if (m_states && (tagId == m_states->created || tagId == m_states->broadcastFriendsComments))
        return {};
    return object.value("origin").toMap().value("streamId").toString();
}

GRTag *GRStreamItemMerge::sourceSubscription(const QString &sourceId)
{
    const auto cached = m_sources.constFind(sourceId);
    if (cached != m_sources.constEnd())
        return *cached;
    GRTag *source = sourceId == m_tag->id() ? m_tag : GRTag::fetchTagById(sourceId, m_tag->context());
    m_sources.insert(sourceId, source);
    return source;
}

GRItem *GRStreamItemMerge::mergeIntoSubscription(const QString &id, const QVariantMap &object)
{
    if (GRItem *item = m_tag->fetchItemById(id)) {
        item->updateWithDic(object, m_tag);
        return item;
    }
    if (GRItem *item = m_tag->fetchItemByIdInRedundanceItems(id)) {
        m_tag->removeRedundanceItemsObject(item);
        item->updateWithDic(object, m_tag);
        return item;
    }
    return GRItem::createWithDic(object, m_tag);
}

GRItem *GRStreamItemMerge::mergeIntoTag(const QString &id, const QVariantMap &object)
{
    if (GRItem *item = m_tag->fetchItemById(id)) {
        item->updateWithDic(object, m_tag);
        return item;
    }
    const QString sourceId = getSourceIDFromItem(object);
    GRTag *source = sourceId.isEmpty() ? nullptr : sourceSubscription(sourceId);
    if (!source)
        return GRItem::createWithDic(object, m_tag);
    if (GRItem *item = source->getItemById(id)) {
        item->updateWithDic(object, m_tag);
        return item;
    }
    GRItem *item = GRItem::createWithDic(object, m_tag);
    if (source != m_tag)
        source->addRedundanceItemsObject(item);
    return item;
}

bool GRStreamItemMerge::dealingWithObjects(const QVariantList &objects, bool replaced,
                                           const std::atomic<bool> &cancelled)
{
    const bool subscription = m_tag->type() == GRTag::SubscriptionType;
    QSet<GRItem *> listed;
    int seen = 0;
    for (const QVariant &value : objects) {
        if (++seen % CancelCheckInterval == 0 && cancelled.load())
            return false;
        const QVariantMap object = value.toMap();
        const QString id = object.value("id").toString();
        if (id.isEmpty())
            continue; // nothing to find it by later
        GRItem *item = m_merged.value(id);
        if (item)
            item->updateWithDic(object, m_tag); // listed twice in one reply
        else
            item = subscription ? mergeIntoSubscription(id, object) : mergeIntoTag(id, object);
        m_merged.insert(id, item);
        listed.insert(item);
    }

    if (replaced) {
        QSet<GRItem *> dropped;
        for (GRItem *item : m_tag->items()) {
            if (!listed.contains(item) && item->objectId() != m_usingItem)
                dropped.insert(item);
        }
        m_tag->deleteItems(dropped);
    }
    m_tag->addItems(listed);
    m_tag->setUnreadItemsCount(m_tag->unreadItems().size());
    return !cancelled.load();
}
