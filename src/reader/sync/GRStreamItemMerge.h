#pragma once

#include "platform/store/ObjectId.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <atomic>
#include <memory>

class GRItem;
class GRItemStateIDs;
class GRTag;

// Merges the item objects of one stream reply into a tag, in the import's private context:
// items the tag (or, for a folder or state, the item's source subscription) already has are
// updated, the others are made; with "replaced" the tag's items the reply does not list leave
// it. Lookups go through the tags' id indexes and a cache of source subscriptions.
class GRStreamItemMerge {
public:
    GRStreamItemMerge(GRTag *tag, const store::ObjectId &usingItem, std::shared_ptr<const GRItemStateIDs> states);

    // False when the import was cancelled on the way (the context then holds a partial merge
    // that must not be saved).
    bool dealingWithObjects(const QVariantList &objects, bool replaced, const std::atomic<bool> &cancelled);

    // The item's "origin.streamId", except none for the notes and comment-view states, whose
    // items are not their source's.
    QString getSourceIDFromItem(const QVariantMap &object) const;

private:
    GRItem *mergeIntoSubscription(const QString &id, const QVariantMap &object);
    GRItem *mergeIntoTag(const QString &id, const QVariantMap &object);
    GRTag *sourceSubscription(const QString &sourceId);

    GRTag *m_tag;
    store::ObjectId m_usingItem;
    std::shared_ptr<const GRItemStateIDs> m_states;
    QHash<QString, GRTag *> m_sources; // source stream id -> subscription (nullptr: none)
    QHash<QString, GRItem *> m_merged; // this reply's items by id
};
