#pragma once

#include <QList>

class GRItem;
class GRTag;

// What showing an item asks of the account and the offline loaders: the item is marked read
// (and kept read by a refresh under way), its full text is fetched when its feed wants that and
// its pictures when the loader may run; and the items shown are unloaded again in batches once
// the store can be saved without waiting.
class GRReaderItemRequests {
public:
    static constexpr int kFaultBatch = 21;

    // For an item of the account's store; `listTag` is the list's tag, `sourceTag` the item's feed.
    void itemShown(GRItem *item, GRTag *listTag, GRTag *sourceTag);
    const QList<GRItem *> &faultItems() const { return m_faultItems; }
    void clear() { m_faultItems.clear(); }

private:
    static void markRead(GRItem *item, GRTag *listTag);
    static void requestFullText(GRItem *item, GRTag *sourceTag);
    static void requestPictures(GRItem *item);
    void releaseShownItems(GRItem *item);

    QList<GRItem *> m_faultItems;
};
