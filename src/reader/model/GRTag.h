#pragma once

#include "platform/store/ObjectId.h"
#include "platform/store/ObservableObject.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QVariantMap>
#include <memory>

class GRItem;
class GRStreamRefresh;

namespace store {
class Context;
}

// A node of one account's subscription tree, stored as the entity "Tag": a state stream, a
// folder, a subscription (GRFeed), a followed person (GRFriend), the home node or a
// recommendation node. It keeps the tree links and their order, the unread counts, the options
// of its refresh, its items, and the transient progress flags the screens observe.
//
// Changes of the unread count, the children and the expansion are handed to the current
// account as its "tagChangeInfo" record (keys in GRTagChangeInfo.h).
class GRTag : public store::ObservableObject {
public:
    enum Type : qint64 {
        StateType = 1,
        LabelType = 2,
        SubscriptionType = 3,
        FriendType = 4,
        HomeType = 5,
        RecommendedSourceType = 6,
        RecommendedItemsType = 7,
    };
    // The running refresh kinds, also the values of status().
    enum Status { Idle = 0, RefreshNewest = 17, RefreshNewer = 18, RefreshLoadMore = 20 };
    enum OperationStatus { NoOperation = 0, Unsubscribing = 33, Subscribing = 34 };
    // The unread counts the service reports stop at this number.
    static constexpr qint64 UnreadCountCap = 1000;
    // Posted on the main thread when a tag's full text is switched on or off.
    static inline const QString AutoDownloadContentDidChangeNotification =
        QStringLiteral("GRTagAutoDownloadContentDidChangeNotification");

    GRTag();
    ~GRTag() override;

    // Creation, deletion and lookup.
    static GRTag *createNewTagInManagedObjectContext(store::Context *context);
    // Empties the tag's items, flags it deleted so that observers let go, then deletes it.
    static void deleteTag(GRTag *tag);
    static void deleteTags(const QSet<GRTag *> &tags);
    static void deleteTags(const QList<GRTag *> &tags);
    static GRTag *fetchTagById(const QString &id, store::Context *context);

    // Stored values.
    QString id() const;
    void setId(const QString &id);
    QString title() const;
    // Announces "title" (the list rows show it).
    void setTitle(const QString &title);
    qint64 type() const;
    void setType(qint64 type);
    QString sortid() const;
    void setSortid(const QString &sortid);
    QString subscriptionOrdering() const;
    void setSubscriptionOrdering(const QString &ordering);
    qint64 unreadCount() const;
    // Announces "unreadCount" and posts the change record.
    void setUnreadCount(qint64 count);
    qint64 unreadItemsCount() const;
    void setUnreadItemsCount(qint64 count);
    qint64 sortType() const;
    void setSortType(qint64 sortType);
    qint64 showType() const;
    void setShowType(qint64 showType);
    bool hasUnloadImagesItem() const;
    void setHasUnloadImagesItem(bool value);
    bool autoDownloadContent() const;
    // Announces "autoDownloadContent" and posts AutoDownloadContentDidChangeNotification.
    void setAutoDownloadContent(bool value);
    QDateTime updatedDate() const;
    void setUpdatedDate(const QDateTime &date);
    // The order, in this process, of the changes that may give the tag's items offline work: a
    // refresh of its items (a new `updatedDate`, set here or merged from an import) or its full
    // text switched on. Each takes the next number of one count that only goes forward, whatever
    // the wall clock does; 0 before the first.
    quint64 changeNumber() const { return m_changeNumber; }
    // The number the latest such change of any tag took.
    static quint64 lastChangeNumber();
    QString continuation() const;
    void setContinuation(const QString &continuation);
    QString latestTimestamp() const;
    void setLatestTimestamp(const QString &timestamp);
    QString newestItemTimestampUsec() const;
    void setNewestItemTimestampUsec(const QString &timestamp);
    bool needRefresh() const;
    void setNeedRefresh(bool value);
    qint64 parentsCount() const;
    // The folder is open in the list; posts the change record when it changes.
    bool isExpand() const;
    void setIsExpand(bool expand);

    // Transient state, gone when the object turns into a fault.
    int status() const { return m_status; }
    void setStatus(int status);
    int operationStatus() const { return m_operationStatus; }
    void setOperationStatus(int status);
    int operationCount() const { return m_operationCount; }
    void setOperationCount(int count);
    bool hasDeleted() const { return m_hasDeleted; }
    void setHasDeleted(bool deleted);
    // A running import was cancelled; the user stopped the last refresh.
    bool canceled() const;
    bool cancelAllManually() const;
    QString contentSnippet() const { return m_contentSnippet; }
    void setContentSnippet(const QString &snippet) { m_contentSnippet = snippet; }
    // The item on screen, kept by id and looked up in this tag's context.
    GRItem *usingItem() const;
    void setUsingItem(GRItem *item);

    // Per-kind presentation.
    virtual QImage icon() const;
    virtual void setIcon(const QImage &icon);
    virtual QString url() const;
    virtual void setUrl(const QString &url);

    // The tree.
    QSet<GRTag *> children() const;
    QSet<GRTag *> parents() const;
    void addChildrenObject(GRTag *child);
    void addChildren(const QSet<GRTag *> &children);
    // Collapses an open folder whose last child left.
    void removeChildrenObject(GRTag *child);
    void removeChildren(const QSet<GRTag *> &children);
    void addParentsObject(GRTag *parent);
    void addParents(const QSet<GRTag *> &parents);
    void removeParentsObject(GRTag *parent);
    void removeParents(const QSet<GRTag *> &parents);
    GRTag *getChildById(const QString &id) const;

    // Items.
    QSet<GRItem *> items() const;
    QSet<GRItem *> redundanceItems() const;
    void addItemsObject(GRItem *item);
    void addItems(const QSet<GRItem *> &items);
    void removeItemsObject(GRItem *item);
    void removeItems(const QSet<GRItem *> &items);
    void addRedundanceItemsObject(GRItem *item);
    void addRedundanceItems(const QSet<GRItem *> &items);
    void removeRedundanceItemsObject(GRItem *item);
    void removeRedundanceItems(const QSet<GRItem *> &items);
    // Lookups by id go through an index of the tag's items.
    GRItem *getItemById(const QString &id) const;
    GRItem *fetchItemById(const QString &id) const;
    GRItem *fetchItemByIdInRedundanceItems(const QString &id) const;
    bool hasContainItem(const GRItem *item) const;
    // The stored item with that id held by any of the tags, through the store.
    GRItem *fetchItemWithIdInTags(const QString &itemId, const QSet<GRTag *> &tags) const;
    // The items leave the tag; those no other tag holds are deleted, a subscription keeps the
    // others as redundant items.
    void deleteItems(const QSet<GRItem *> &items);
    void clearItems();
    void deleteItemsBelongToSource(const QString &sourceStreamId);

    // Derived answers.
    bool isMemoryObject() const;
    bool isInsusceptible() const;
    bool showUpdated() const;
    bool showNewItemsMode() const;
    QSet<GRTag *> updatedChildren() const;
    QSet<GRTag *> filteredChildren() const;
    QSet<GRItem *> unreadItems() const;
    QSet<GRItem *> keepUnreadItems() const;
    QSet<GRItem *> filteredItems() const;
    bool hasUnreadItems() const;
    bool hasParents() const { return parentsCount() > 0; }
    bool isRootTag() const { return parentsCount() == 0; }
    bool isRootSubscribtion() const { return parentsCount() == 0 && type() != StateType; }
    bool isLeafTag() const;
    int tagTypeByClass() const;
    QString absoluteId() const;
    // The tag, then its shown children in the user's order, less those already up to date.
    QList<GRTag *> refreshingChildren() const;
    bool needAutoRefresh() const;
    bool canBeLoadMore() const;

    // Unread counts and marking read.
    void setUnreadCountWithOffset(qint64 offset);
    void updateByUnreadCountsInfo(const QVariantMap &info);
    void setAllItemsAsRead();
    // Children first; the tag's own items only once no child keeps unread items.
    void setAllItemsAsRead(bool includingChildren);

    // Comparators: negative, zero or positive. Each is a strict weak ordering; ties fall to the
    // title (ignoring case), then the id.
    int customerOrder(const GRTag *other) const;
    // By the receiver's own subscription ordering: sort with it tags that share one.
    int dragAndDropOrder(const GRTag *other) const;
    int treeOrder(const GRTag *other) const;

    // Starts a refresh of the tag's item stream: kind 17, 18 or 20; prompt level 0, 1 or 2.
    void refreshItemsType(int type, int prompt);
    // The refresh of the tag's item stream, made on first use.
    GRStreamRefresh &streamRefresh();
    // Stops the tag's running work; the subscription calls of a feed stop here too.
    virtual void cancelAllRequests();

    // Drops the tag's items from memory when they are loaded.
    bool turnIntoFault();

    QVariant valueForKey(const QString &key) const override;

protected:
    void willTurnIntoFault() override;
    void prepareForDeletion() override;
    void didMergeChanges(const QStringList &keys) override;

    void postChangeInfo(const QVariantMap &info) const;

private:
    friend class GRItem;

    struct ItemIndex {
        QHash<QString, GRItem *> byId;
        bool valid = false;
    };

    QSet<GRTag *> tagsForKey(const QString &key) const;
    QSet<GRItem *> itemsForKey(const QString &key) const;
    void changeChildren(const QSet<GRTag *> &children, bool add);
    void changeParents(const QSet<GRTag *> &parents, bool add);
    void changeItems(const QString &key, const QSet<GRItem *> &items, bool add);
    void updateParentsCount();
    GRItem *lookUp(const QString &key, ItemIndex &index, const QString &id) const;
    ItemIndex &indexFor(const QString &key) const;
    void invalidateItemIndexes();
    qint64 recountedUnreadCount(qint64 offset) const;
    int dragAndDropOrderIn(const QString &ordering, const GRTag *other) const;
    void countChange();

    int m_status = Idle;
    int m_operationStatus = NoOperation;
    int m_operationCount = 0;
    bool m_hasDeleted = false;
    std::unique_ptr<GRStreamRefresh> m_streamRefresh;
    QString m_contentSnippet;
    store::ObjectId m_usingItem;
    quint64 m_changeNumber = 0;
    mutable ItemIndex m_itemIndex;
    mutable ItemIndex m_redundantIndex;
};

Q_DECLARE_METATYPE(GRTag *)
