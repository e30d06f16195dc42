#pragma once

#include "net/OWHttpRequest.h"
#include "reader/sync/GRDownloadAllItemsDelegate.h"
#include "reader/edits/GREditAccount.h"
#include "reader/edits/GREditQueue.h"
#include "reader/edits/GREditQueueOwner.h"
#include "reader/edits/GRItemEdits.h"
#include "reader/edits/GRTagEdits.h"
#include "platform/store/ObservableObject.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class GRAccountClient;
class GRDownloadAllItems;
class GRAccountDelegate;
class GRListMerge;
class GRTag;

namespace store {
class Context;
}

// One Google account: its stored record (entity "Account") in the account's own store, and the
// live client of the Reader service. The process has one current account at a time.
//
// A QObject so that it can be the sender of its notifications. Its edits run through its own
// serial edit queue (GREditQueue), which it serves as owner and edit account. Key-value changes
// are announced by hand for "status", "tags", "tagChangeInfo", "unreadCountSynced", "password"
// and "userid". Main thread only, except the state ids it publishes (GRItemStateIDs).
class GRAccount : public QObject,
                  public store::ObservableObject,
                  public GREditAccount,
                  public GREditQueueOwner,
                  public GRDownloadAllItemsDelegate {
public:
    // The request kind under way, also the "status" of each request's context.
    enum Status {
        Idle = 0,
        SigningIn = 1,
        TagList = 2,
        FriendList = 3,
        SubscriptionList = 4,
        UnreadCounts = 5,
        Token = 6,
        DownloadingItems = 7,
        StreamList = 9,
        ReplayingEdits = 10,
        Recommendations = 12,
    };

    static inline const QString EntityName = QStringLiteral("Account");
    static inline const QString ParpareForDeletionNotification = QStringLiteral("GRAccountParpareForDeletionNotification");
    static inline const QString FriendListDidSyncNotification = QStringLiteral("GRAccountFriendListDidSyncNotification");
    // A tag of the item download starts refreshing; user info "title".
    static inline const QString TagStartRefreshNotification = QStringLiteral("GRAccountTagStartRefreshNotification");

    GRAccount();
    ~GRAccount() override;

    // The current account

    // Null before the first load and while no account is configured.
    static GRAccount *currentAccount();
    // Ends the current account (requests cancelled, pending edits stored, tags marked deleted,
    // store saved); no account is current then, and its store stays open.
    static void endCurrentAccount();
    // Ends the old account and opens the configured one; null when none is configured or its
    // store cannot be opened.
    static GRAccount *reloadCurrentAccount();
    // Removes an account's files; when it is the current one, ends it and closes its store
    // first. The caller removes the account entry.
    static void removeAccount(const QString &email);
    // Stops the full-text downloads (installed by the offline loaders) when an account ends.
    static void setFullTextStopHandler(std::function<void()> stop);

    // Stored values

    QString email() const;
    void setEmail(const QString &email);
    QString password() const;
    void setPassword(const QString &password);
    QString userid() const;
    // Also publishes the user's state ids when the id is not empty.
    void setUserid(const QString &userid);
    bool isValid() const;
    void setIsValid(bool valid);
    bool showUpdated() const;
    void setShowUpdated(bool showUpdated);
    QString rootSubscriptionOrdering() const;
    void setRootSubscriptionOrdering(const QString &ordering);
    quint32 latestSortId() const;
    void setLatestSortId(quint32 sortId);
    bool firstLogin() const;
    void setFirstLogin(bool firstLogin);
    bool firstSortTag() const;
    void setFirstSortTag(bool firstSortTag);

    // The part of the e-mail before "@"; the address sent to the service.
    QString name() const;
    QString fullEmail() const;

    // Tags

    QSet<GRTag *> tags() const;
    // Tags must have their id; the id cache follows.
    void addTagsObject(GRTag *tag);
    void removeTagsObject(GRTag *tag);
    void addTags(const QSet<GRTag *> &tags);
    void removeTags(const QSet<GRTag *> &tags);
    GRTag *getTagById(const QString &id);

    GRTag *stateHome();
    GRTag *stateAllItems();
    GRTag *stateRecommendedItems();
    GRTag *stateRecommendedSources();
    GRTag *stateKeptUnread();
    GRTag *stateStarred();
    GRTag *stateShared();
    GRTag *stateNotes();
    GRTag *statePeopleYouFollow();
    GRTag *stateComments();

    QSet<GRTag *> states();
    QSet<GRTag *> insusceptibleStates();
    QSet<GRTag *> categories() const;
    QSet<GRTag *> subscriptions() const;
    QSet<GRTag *> friends();
    QSet<GRTag *> rootSubscriptions() const;
    QSet<GRTag *> updatedCategories() const;
    QSet<GRTag *> updatedSuscriptions() const;
    QSet<GRTag *> updatedRootSubscriptions() const;
    QSet<GRTag *> updatedFriends();
    QSet<GRTag *> filteredCategories() const;
    QSet<GRTag *> filteredSubscriptions() const;
    QSet<GRTag *> filteredRootSubscriptions() const;
    QSet<GRTag *> filteredFriends();
    void changeShowUpdated(bool showUpdated);

    // Ids: the short state id with this account's user id, once it is known.
    QString fullId(const QString &shortStateId) const;
    // Learns the user id from a label or state id and renames the state tags.
    void setUserIDFromLabelID(const QString &id);

    // Sort ids and orderings

    // The next eight-digit sortid; renumbers every tag when the numbers run out.
    QString sortidForTag(GRTag *tag);
    // Moves the tag's sortid before another one in the folder's ordering (the root ordering
    // without a folder); appended without a before-tag.
    void insertSortIdForTag(GRTag *tag, GRTag *beforeTag, GRTag *parentTag);
    static QString insertString(const QString &string, const QString &beforeString, const QString &inString);
    static QString removeString(const QString &string, const QString &fromString);

    // The tag change record (set by the tags, cleared by its observer); announced on every call.
    QVariantMap tagChangeInfo() const { return m_tagChangeInfo; }
    void setTagChangeInfo(const QVariantMap &info);

    // Cache folders of the offline pictures, made on first use.
    QString dictoryForDownloadedImage();
    QString dictoryForDownloadedThumbImage();
    QString pathForDownloadedImage(const QString &fileName);
    QString pathForDownloadedThumbImage(const QString &fileName);

    // Sign-in, token and lists (the requests live in GRAccountClient)

    void run();
    void refresh();
    void login();
    void requestToken() override;
    void runSynchronize() override;
    void requestRecommendTagList();
    void requestSubscriptionList();
    void requestTagList();
    void requestFriendList();
    void requestUnreadCount();
    // Cancels every request and parse of the account, stores its pending edits and ends the item
    // download.
    void cancelAllRequests();

    bool isLogin() const { return !m_auth.isEmpty(); }
    // {"Authorization": "GoogleLogin auth=…"}, empty while signed out.
    OWHttpRequest::HeaderFields headerFields() const override;
    QString auth() const { return m_auth; }
    void setAuth(const QString &auth) { m_auth = auth; }
    QString token() const override { return m_token; }
    void setToken(const QString &token) { m_token = token; }
    int status() const { return m_status; }
    void setStatus(int status) override;
    GRAccountDelegate *delegate() const { return m_delegate; }
    void setDelegate(GRAccountDelegate *delegate) { m_delegate = delegate; }
    bool unreadCountSynced() const { return m_unreadCountSynced; }
    void setUnreadCountSynced(bool synced);
    bool isForceToRefresh() const { return m_forceToRefresh; }
    void setForceToRefresh(bool force) { m_forceToRefresh = force; }

    // The edit queue: one call at a time, held back from a token request until its reply.
    void addOperatoin(const std::shared_ptr<GROperation> &operation) { m_editQueue->addOperatoin(operation); }
    GREditQueue::SavingSoon savingEditsSoon() { return GREditQueue::SavingSoon(*m_editQueue); }
    void suspendOperations() { m_editQueue->suspendOperations(); }
    void resumeOperations() { m_editQueue->resumeOperations(); }
    bool isOperationSuspend() const { return m_editQueue->isOperationSuspend(); }
    const QList<std::shared_ptr<GROperation>> &operations() const { return m_editQueue->operations(); }
    // Replays the stored edits, then synchronises; with none stored it synchronises at once.
    void retryUnfinishedOperations() { m_editQueue->retryUnfinishedOperations(); }
    // Stores every pending edit (at termination; the caller saves).
    void restoreUnfinishedOperations() { m_editQueue->restoreUnfinishedOperations(); }
    void editQueueDidEndOperation(GROperation *operation, bool succeeded) override;
    // The user's edits of an item: the item and its counts change at once, the service later.
    void markItemAsRead(GRItem *item, GRTag *tag) { GRItemEdits(*this).markItemAsRead(item, tag); }
    void markItemAsKeepUnread(GRItem *item, GRTag *tag) { GRItemEdits(*this).markItemAsKeepUnread(item, tag); }
    void markItemAsUnkeepUnread(GRItem *item, GRTag *tag) { GRItemEdits(*this).markItemAsUnkeepUnread(item, tag); }
    void markItemAsStarred(GRItem *item) { GRItemEdits(*this).markItemAsStarred(item); }
    void markItemAsUnstarred(GRItem *item) { GRItemEdits(*this).markItemAsUnstarred(item); }
    void markItemAsLike(GRItem *item) { GRItemEdits(*this).markItemAsLike(item); }
    void markItemAsUnlike(GRItem *item) { GRItemEdits(*this).markItemAsUnlike(item); }
    void markItemAsShared(GRItem *item) { GRItemEdits(*this).markItemAsShared(item); }
    void markItemAsUnShared(GRItem *item) { GRItemEdits(*this).markItemAsUnShared(item); }
    void shareItem(GRItem *item, const QString &notes) { GRItemEdits(*this).shareItem(item, notes); }
    // The user's edits of subscriptions and folders.
    void addFeed(GRTag *feed, GRTag *folder) { GRTagEdits(*this).addFeed(feed, folder); }
    void removeFeed(GRTag *feed, GRTag *folder) { GRTagEdits(*this).removeFeed(feed, folder); }
    void retitleFeed(GRTag *feed, const QString &title) { GRTagEdits(*this).retitleFeed(feed, title); }
    GRTag *addFeedToNewFolder(GRTag *feed, const QString &name) { return GRTagEdits(*this).addFeedToNewFolder(feed, name); }
    void retitleFolder(GRTag *folder, const QString &title) { GRTagEdits(*this).retitleFolder(folder, title); }
    void removeFolder(GRTag *folder) { GRTagEdits(*this).removeFolder(folder); }
    void unsubscribeFeed(GRTag *feed) { GRTagEdits(*this).unsubscribeFeed(feed); }
    void markAllAsRead(GRTag *tag) { GRTagEdits(*this).markAllAsRead(tag); }

    // Fetches the newest items of the tags one after another (GRDownloadAllItems); status 7 until
    // it ends. An empty list changes nothing; a new start ends the previous download.
    void startDownloadAllItemsByTags(const QList<GRTag *> &tags);
    // Ends the download of all items; the account is idle again.
    void stopDownloadAllItems();
    void downloadAllItemsWillStartRefresh(GRDownloadAllItems *downloader, GRTag *tag) override;
    void downloadAllItemsFinishedDownload(GRDownloadAllItems *downloader) override;

    QVariant valueForKey(const QString &key) const override;

protected:
    void awakeFromInsert() override;
    void awakeFromFetch() override;
    void willTurnIntoFault() override;
    void prepareForDeletion() override;

private:
    friend class GRListMerge;

    void buildTransientState();
    // The part of awakeFromFetch that reads the store, run on first use.
    void completeFetchedState();
    void releaseTransientState();
    void initStates();
    GRTag *stateTag(GRTag *&field, const QString &id);
    void cacheTags(const QSet<GRTag *> &tags);
    QSet<GRTag *> tagsOfType(int type) const;
    static QSet<GRTag *> withUnreadItems(const QSet<GRTag *> &tags);
    bool showsUpdatedOnly() const;
    QString cacheFolder(QString &path, const QString &subDirectory);
    void endForReload(bool closingStore);
    void cancelAllRequests(GREditQueue::PendingEdits pending);

    // Transient state (from insert or fetch until the object turns into a fault).
    QString m_auth;
    QString m_token;
    int m_status = Idle;
    GRAccountDelegate *m_delegate = nullptr;
    QHash<QString, GRTag *> m_cachedTags;
    QVariantMap m_tagChangeInfo;
    bool m_unreadCountSynced = false;
    bool m_forceToRefresh = false;
    bool m_fetchedStatePending = false;
    QString m_imageFolder;
    QString m_thumbFolder;
    std::unique_ptr<GRAccountClient> m_client;
    std::unique_ptr<GRListMerge> m_merge;
    std::unique_ptr<GREditQueue> m_editQueue;
    std::unique_ptr<GRDownloadAllItems> m_downloadAllItems;

    GRTag *m_stateHome = nullptr;
    GRTag *m_stateAllItems = nullptr;
    GRTag *m_stateRecommendedItems = nullptr;
    GRTag *m_stateRecommendedSources = nullptr;
    GRTag *m_stateKeptUnread = nullptr;
    GRTag *m_stateStarred = nullptr;
    GRTag *m_stateShared = nullptr;
    GRTag *m_stateNotes = nullptr;
    GRTag *m_statePeopleYouFollow = nullptr;
    GRTag *m_stateComments = nullptr;
};
