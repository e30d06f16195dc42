/*
 * Implements the store record shared by state streams, folders, subscriptions, friends and the
 * recommended kinds, which the stored type tells apart. Stored attributes go through value and
 * setValue, wrapped in changeValueForKey where observers watch them. Unread-count, expansion and
 * children changes are also handed to the current account as change info, from the main thread
 * only. The item and tree relationships are edited through ToManyMutation, and item lookups by id
 * use per-key indexes that this tag's mutators keep in step and that merges and faulting drop.
 * Unread counts move by offsets into parents and the all-items state.
 */
#include "reader/model/GRTag.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/Context.h"
#include "platform/store/ManagedObjectModel.h"
#include "core/GRConfiguration.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRFriend.h"
#include "reader/model/GRItem.h"
#include "reader/sync/GRStreamRefresh.h"
#include "reader/model/GRTagChangeInfo.h"
#include "reader/model/GRTagOrdering.h"
#include "reader/model/ToManyMutation.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <atomic>

namespace {

const QString ItemsKey = QStringLiteral("items");
const QString UpdatedDateKey = QStringLiteral("updatedDate");
const QString RedundanceItemsKey = QStringLiteral("redundanceItems");
const QString ChildrenKey = QStringLiteral("children");
const QString ParentsKey = QStringLiteral("parents");

// The main thread's current account; it may be null, so every caller here checks it.
GRAccount *account()
{
    return GRAccount::currentAccount();
}

// Imports set their tags' dates on threads of their own.
std::atomic<quint64> &changeCount()
{
    // Each countChange takes the next value, so across all tags a larger number marks a later
    // change.
    static std::atomic<quint64> count{0};
    return count;
}

QVariant tagValue(const GRTag *tag)
{
    // The change info carries a non-const pointer, so const callers cast the constness away.
    return QVariant::fromValue(const_cast<GRTag *>(tag));
}

template <class T>
QList<store::ManagedObject *> objectList(const QSet<T *> &members)
{
    // Copies a set, in its unspecified order, into the base-pointer list ToManyMutation takes.
    return QList<store::ManagedObject *>(members.begin(), members.end());
}

QVariantList tagList(const QSet<GRTag *> &tags)
{
    QVariantList list;
    for (GRTag *tag : tags)
        list.append(QVariant::fromValue(tag));
    return list;
}

int ordered(int comparison)
{
    return comparison < 0 ? -1 : (comparison > 0 ? 1 : 0);
}

// The title, then the id: the tie-breakers of every comparator.
int byTitleThenId(const GRTag *a, const GRTag *b)
{
    // Titles compare ignoring case and ids exactly, so "News" and "news" fall to their ids, and
    // two distinct ids never tie.
    if (const int byTitle = a->title().compare(b->title(), Qt::CaseInsensitive))
        return ordered(byTitle);
    return ordered(a->id().compare(b->id()));
}

// The icons of the state streams, by the state named at the end of the id.
QString stateIconName(const QString &id)
{
    // Matched by suffix in list order; the read, like and fresh states are absent, get an empty
    // name and so no icon.
    static const QList<QPair<QString, QString>> icons = {
        {"/state/com.google/reading-list", "tag_all_items"},
        {"/state/com.google/kept-unread", "tag_kept_unread"},
        {"/state/com.google/starred", "tag_starred"},
        {"/state/com.google/broadcast", "tag_shared"},
        {"/state/com.google/created", "tag_notes"},
        {"/state/com.google/broadcast-friends", "tag_followers"},
        {"/state/com.google/broadcast-friends-comments", "tag_comments"},
    };
    for (const auto &[suffix, name] : icons) {
        if (id.endsWith(suffix))
            return name;
    }
    return {};
}

// The bundle's picture of that name: a bitmap, or the vector picture in images/ (rendered by
// the image plugins, so the reader needs no drawing library). Read once: the list asks for
// every row's icon whenever it reloads.
QImage bundleImage(const QString &name)
{
    // An empty name returns a null image without touching the cache.
    if (name.isEmpty())
        return {};
    static QMutex lock;
    static QHash<QString, QImage> read;
    const foundation::Bundle &bundle = foundation::Bundle::mainBundle();
    // The key joins the bundle path and the name. A failed load is stored as a null image too, so
    // a missing picture is searched for only once.
    const QString key = bundle.bundlePath() + QLatin1Char('/') + name;
    QMutexLocker locker(&lock);
    if (const auto found = read.constFind(key); found != read.cend())
        return *found;
    // A bitmap named <name>.png is preferred; the vector picture is tried only when none is found.
    QString path = bundle.pathForResource(name, "png");
    if (path.isEmpty())
        path = bundle.pathForResource(name, "svg", "images");
    const QImage image = path.isEmpty() ? QImage() : QImage(path);
    read.insert(key, image);
    return image;
}

} // namespace

GRTag::GRTag() = default;

GRTag::~GRTag() = default;

// Creation, deletion and lookup

GRTag *GRTag::createNewTagInManagedObjectContext(store::Context *context)
{
    // The record is only inserted and is written by the context's next save.
    return context->insert<GRTag>("Tag");
}

void GRTag::deleteTag(GRTag *tag)
{
    // Items go first, so those that no other tag holds are deleted with this tag; hasDeleted goes
    // through changeValueForKey, so observers see it before the deletion.
    tag->clearItems();
    tag->setHasDeleted(true);
    GRCoreData::deleteObject(tag);
}

void GRTag::deleteTags(const QSet<GRTag *> &tags)
{
    for (GRTag *tag : tags)
        deleteTag(tag);
}

void GRTag::deleteTags(const QList<GRTag *> &tags)
{
    for (GRTag *tag : tags)
        deleteTag(tag);
}

GRTag *GRTag::fetchTagById(const QString &id, store::Context *context)
{
    // At most one match is fetched; null when no tag has the id.
    store::FetchRequest request = context->model().fetchRequestFromTemplate("fetchTagByID", {{"ID", id}});
    request.limit = 1;
    const QList<store::ManagedObject *> found = context->fetch(request);
    return found.isEmpty() ? nullptr : static_cast<GRTag *>(found.first());
}

// Stored values

QString GRTag::id() const { return value("id").toString(); }
void GRTag::setId(const QString &id) { setValue("id", id); }
QString GRTag::title() const { return value("title").toString(); }
void GRTag::setTitle(const QString &title)
{
    // Wrapped in changeValueForKey so observers of title are told; setters that use a plain
    // setValue announce nothing.
    changeValueForKey("title", [&] { setValue("title", title); });
}
qint64 GRTag::type() const { return value("type").toLongLong(); }
void GRTag::setType(qint64 type) { setValue("type", type); }
QString GRTag::sortid() const { return value("sortid").toString(); }
void GRTag::setSortid(const QString &sortid) { setValue("sortid", sortid); }
QString GRTag::subscriptionOrdering() const { return value("subscriptionOrdering").toString(); }
void GRTag::setSubscriptionOrdering(const QString &ordering) { setValue("subscriptionOrdering", ordering); }
qint64 GRTag::unreadCount() const { return value("unreadCount").toLongLong(); }
qint64 GRTag::unreadItemsCount() const { return value("unreadItemsCount").toLongLong(); }
void GRTag::setUnreadItemsCount(qint64 count) { setValue("unreadItemsCount", count); }
qint64 GRTag::sortType() const { return value("sortType").toLongLong(); }
void GRTag::setSortType(qint64 sortType) { setValue("sortType", sortType); }
qint64 GRTag::showType() const { return value("showType").toLongLong(); }
void GRTag::setShowType(qint64 showType) { setValue("showType", showType); }
bool GRTag::hasUnloadImagesItem() const { return value("hasUnloadImagesItem").toBool(); }
bool GRTag::autoDownloadContent() const { return value("autoDownloadContent").toBool(); }
QDateTime GRTag::updatedDate() const { return value(UpdatedDateKey).toDateTime(); }
QString GRTag::continuation() const { return value("continuation").toString(); }
void GRTag::setContinuation(const QString &continuation) { setValue("continuation", continuation); }
QString GRTag::latestTimestamp() const { return value("latestTimestamp").toString(); }
void GRTag::setLatestTimestamp(const QString &timestamp) { setValue("latestTimestamp", timestamp); }
QString GRTag::newestItemTimestampUsec() const { return value("newestItemTimestampUsec").toString(); }
void GRTag::setNewestItemTimestampUsec(const QString &timestamp) { setValue("newestItemTimestampUsec", timestamp); }
bool GRTag::needRefresh() const { return value("needRefresh").toBool(); }
void GRTag::setNeedRefresh(bool value) { setValue("needRefresh", value); }
qint64 GRTag::parentsCount() const { return value("parentsCount").toLongLong(); }
bool GRTag::isExpand() const { return value("expand").toBool(); }

void GRTag::setUnreadCount(qint64 count)
{
    // Read before the change so the posted info carries both values; the info is posted even when
    // the count is unchanged.
    const qint64 old = unreadCount();
    changeValueForKey("unreadCount", [&] { setValue("unreadCount", count); });
    postChangeInfo({{GRTagChangeInfo::ChangedObject, tagValue(this)},
                    {GRTagChangeInfo::ChangedKey, QStringLiteral("unreadCount")},
                    {GRTagChangeInfo::ChangedType, int(GRTagChangeInfo::CountOrPeopleExpansion)},
                    {GRTagChangeInfo::ChangedNewValue, count},
                    {GRTagChangeInfo::ChangedOldValue, old}});
}

void GRTag::setHasUnloadImagesItem(bool value)
{
    // Returns early on an equal value, so no change is announced.
    if (value == hasUnloadImagesItem())
        return;
    changeValueForKey("hasUnloadImagesItem", [&] { setValue("hasUnloadImagesItem", value); });
}

void GRTag::setUpdatedDate(const QDateTime &date)
{
    setValue(UpdatedDateKey, date);
    // Each date change takes a new change number that lastChangeNumber can be compared against.
    countChange();
}

void GRTag::setAutoDownloadContent(bool value)
{
    changeValueForKey("autoDownloadContent", [&] { setValue("autoDownloadContent", value); });
    // Only switching on counts as a change; the notification is posted on every call, even an
    // unchanged one.
    if (value)
        countChange();
    foundation::NotificationCenter::defaultCenter().post(AutoDownloadContentDidChangeNotification);
}

quint64 GRTag::lastChangeNumber()
{
    return changeCount();
}

void GRTag::countChange()
{
    // Pre-incremented, so this tag gets a value no earlier call returned.
    m_changeNumber = ++changeCount();
}

void GRTag::setIsExpand(bool expand)
{
    const bool old = isExpand();
    if (expand == old)
        return;
    // Observers watch "isExpand" while the stored attribute is "expand"; valueForKey maps the one
    // to the other.
    changeValueForKey("isExpand", [&] { setValue("expand", expand); });
    GRAccount *owner = account();
    // The people-you-follow state reports its expansion as CountOrPeopleExpansion, and every other
    // tag as ChildrenAddedOrExpansion.
    const bool people = owner && owner->statePeopleYouFollow() == this;
    postChangeInfo({{GRTagChangeInfo::ChangedObject, tagValue(this)},
                    {GRTagChangeInfo::ChangedKey, QStringLiteral("isExpand")},
                    {GRTagChangeInfo::ChangedType,
                     int(people ? GRTagChangeInfo::CountOrPeopleExpansion : GRTagChangeInfo::ChildrenAddedOrExpansion)},
                    {GRTagChangeInfo::ChangedNewValue, expand},
                    {GRTagChangeInfo::ChangedOldValue, old}});
}

// Transient state

void GRTag::setStatus(int status)
{
    // Kept in a member, never stored, and announced only when it differs.
    if (status == m_status)
        return;
    changeValueForKey("status", [&] { m_status = status; });
}

void GRTag::setOperationStatus(int status)
{
    changeValueForKey("operationStatus", [&] { m_operationStatus = status; });
}

void GRTag::setOperationCount(int count)
{
    changeValueForKey("operationCount", [&] { m_operationCount = count; });
}

void GRTag::setHasDeleted(bool deleted)
{
    changeValueForKey("hasDeleted", [&] { m_hasDeleted = deleted; });
}

GRItem *GRTag::usingItem() const
{
    if (m_usingItem.isNull())
        return nullptr;
    // Only the object id is kept and resolved in this tag's context on every call, so the tag
    // holds no pointer to the item.
    return static_cast<GRItem *>(context()->existingObjectWithId(m_usingItem));
}

void GRTag::setUsingItem(GRItem *item)
{
    m_usingItem = item ? item->objectId() : store::ObjectId();
}

// Transient and derived keys are answered before the stored values; the four to-many keys come
// back in ToManyMutation's order rather than as sets.
QVariant GRTag::valueForKey(const QString &key) const
{
    if (key == "status")
        return m_status;
    if (key == "operationStatus")
        return m_operationStatus;
    if (key == "operationCount")
        return m_operationCount;
    if (key == "hasDeleted")
        return m_hasDeleted;
    if (key == "isExpand")
        return isExpand();
    if (key == "contentSnippet")
        return m_contentSnippet;
    if (key == "icon")
        return icon();
    if (key == ChildrenKey || key == ParentsKey || key == ItemsKey || key == RedundanceItemsKey)
        return ToManyMutation::orderedMembers(*this, key);
    return ObservableObject::valueForKey(key);
}

// Presentation

QImage GRTag::icon() const
{
    // State tags take the icon their id names, labels a fixed folder icon, and every other type
    // none.
    if (type() == StateType)
        return bundleImage(stateIconName(id()));
    if (type() == LabelType)
        return bundleImage("tag_label_open");
    return {};
}

void GRTag::setIcon(const QImage &icon)
{
    Q_UNUSED(icon) // state and folder icons come from the bundle
}

QString GRTag::url() const
{
    return id();
}

void GRTag::setUrl(const QString &url)
{
    setId(url);
}

// The tree

QSet<GRTag *> GRTag::tagsForKey(const QString &key) const
{
    QSet<GRTag *> tags;
    for (store::ManagedObject *object : objects(key))
        tags.insert(static_cast<GRTag *>(object));
    return tags;
}

QSet<GRTag *> GRTag::children() const { return tagsForKey(ChildrenKey); }
QSet<GRTag *> GRTag::parents() const { return tagsForKey(ParentsKey); }

// The store keeps both sides of the tree in step, so the count follows the parents however
// they changed.
void GRTag::updateParentsCount()
{
    // Counted from the relationship and written only when it differs, so an unchanged count writes
    // nothing.
    const qint64 count = objects(ParentsKey).size();
    if (count != parentsCount())
        setValue("parentsCount", count);
}

void GRTag::changeChildren(const QSet<GRTag *> &children, bool add)
{
    // An empty set changes nothing and posts nothing.
    if (children.isEmpty())
        return;
    ToManyMutation::apply(*this, ChildrenKey, objectList(children), add);
    // Each child's count is recomputed after the link changed; the posted info lists the children
    // but carries no old value.
    for (GRTag *child : children)
        child->updateParentsCount();
    postChangeInfo({{GRTagChangeInfo::ChangedObject, tagValue(this)},
                    {GRTagChangeInfo::ChangedKey, ChildrenKey},
                    {GRTagChangeInfo::ChangedType,
                     int(add ? GRTagChangeInfo::ChildrenAddedOrExpansion : GRTagChangeInfo::ChildrenRemoved)},
                    {GRTagChangeInfo::ChangedNewValue, tagList(children)}});
}

void GRTag::addChildrenObject(GRTag *child) { changeChildren({child}, true); }
void GRTag::addChildren(const QSet<GRTag *> &children) { changeChildren(children, true); }
void GRTag::removeChildren(const QSet<GRTag *> &children) { changeChildren(children, false); }

void GRTag::removeChildrenObject(GRTag *child)
{
    changeChildren({child}, false);
    // Only removing a single child collapses a tag left childless; removeChildren leaves the
    // expansion as it is.
    if (isExpand() && objects(ChildrenKey).isEmpty())
        setIsExpand(false);
}

void GRTag::changeParents(const QSet<GRTag *> &parents, bool add)
{
    if (parents.isEmpty())
        return;
    // Unlike changeChildren, this updates only this tag's count and posts no change info.
    ToManyMutation::apply(*this, ParentsKey, objectList(parents), add);
    updateParentsCount();
}

void GRTag::addParentsObject(GRTag *parent) { changeParents({parent}, true); }
void GRTag::addParents(const QSet<GRTag *> &parents) { changeParents(parents, true); }
void GRTag::removeParentsObject(GRTag *parent) { changeParents({parent}, false); }
void GRTag::removeParents(const QSet<GRTag *> &parents) { changeParents(parents, false); }

GRTag *GRTag::getChildById(const QString &id) const
{
    // A linear walk over the loaded children; null when none has the id.
    for (store::ManagedObject *object : objects(ChildrenKey)) {
        auto *child = static_cast<GRTag *>(object);
        if (child->id() == id)
            return child;
    }
    return nullptr;
}

// Items

QSet<GRItem *> GRTag::itemsForKey(const QString &key) const
{
    QSet<GRItem *> items;
    for (store::ManagedObject *object : objects(key))
        items.insert(static_cast<GRItem *>(object));
    return items;
}

QSet<GRItem *> GRTag::items() const { return itemsForKey(ItemsKey); }
QSet<GRItem *> GRTag::redundanceItems() const { return itemsForKey(RedundanceItemsKey); }

void GRTag::changeItems(const QString &key, const QSet<GRItem *> &items, bool add)
{
    if (items.isEmpty())
        return;
    ToManyMutation::apply(*this, key, objectList(items), add);
    ItemIndex &index = indexFor(key);
    // An index not built yet is left that way; it is built from the relationship on the next
    // lookup.
    if (!index.valid)
        return;
    for (GRItem *item : items) {
        // On removal the entry goes only if it points at this same item, so another member with
        // the same id keeps its entry.
        if (add)
            index.byId.insert(item->id(), item);
        else if (index.byId.value(item->id()) == item)
            index.byId.remove(item->id());
    }
}

void GRTag::addItemsObject(GRItem *item) { changeItems(ItemsKey, {item}, true); }
void GRTag::addItems(const QSet<GRItem *> &items) { changeItems(ItemsKey, items, true); }
void GRTag::removeItemsObject(GRItem *item) { changeItems(ItemsKey, {item}, false); }
void GRTag::removeItems(const QSet<GRItem *> &items) { changeItems(ItemsKey, items, false); }
void GRTag::addRedundanceItemsObject(GRItem *item) { changeItems(RedundanceItemsKey, {item}, true); }
void GRTag::addRedundanceItems(const QSet<GRItem *> &items) { changeItems(RedundanceItemsKey, items, true); }
void GRTag::removeRedundanceItemsObject(GRItem *item) { changeItems(RedundanceItemsKey, {item}, false); }
void GRTag::removeRedundanceItems(const QSet<GRItem *> &items) { changeItems(RedundanceItemsKey, items, false); }

GRTag::ItemIndex &GRTag::indexFor(const QString &key) const
{
    // Any key other than items selects the redundant index.
    return key == ItemsKey ? m_itemIndex : m_redundantIndex;
}

void GRTag::invalidateItemIndexes()
{
    m_itemIndex = {};
    m_redundantIndex = {};
}

// The index is built on first use and kept in step by this tag's mutators; a change made
// elsewhere (the item's side, a merged save, a deletion) drops it or is caught on the hit.
GRItem *GRTag::lookUp(const QString &key, ItemIndex &index, const QString &id) const
{
    if (id.isEmpty())
        return nullptr;
    const QSet<store::ManagedObject *> &members = objects(key);
    // A valid index answers a miss with null at once. A hit is kept only while the item is still a
    // member with that id; otherwise the index is rebuilt.
    if (index.valid) {
        GRItem *hit = index.byId.value(id);
        if (!hit || (members.contains(hit) && hit->id() == id))
            return hit;
    }
    index.byId.clear();
    // Rebuilt from the current members; when two share an id, the one inserted last stays.
    for (store::ManagedObject *object : members) {
        auto *item = static_cast<GRItem *>(object);
        index.byId.insert(item->id(), item);
    }
    index.valid = true;
    return index.byId.value(id);
}

GRItem *GRTag::fetchItemById(const QString &id) const
{
    return lookUp(ItemsKey, m_itemIndex, id);
}

GRItem *GRTag::fetchItemByIdInRedundanceItems(const QString &id) const
{
    return lookUp(RedundanceItemsKey, m_redundantIndex, id);
}

GRItem *GRTag::getItemById(const QString &id) const
{
    // Own items are searched before the redundant ones.
    if (GRItem *item = fetchItemById(id))
        return item;
    return fetchItemByIdInRedundanceItems(id);
}

bool GRTag::hasContainItem(const GRItem *item) const
{
    // Matches by id, so another record with the same id counts as contained.
    return item && fetchItemById(item->id()) != nullptr;
}

GRItem *GRTag::fetchItemWithIdInTags(const QString &itemId, const QSet<GRTag *> &tags) const
{
    QVariantList tagValues;
    for (GRTag *tag : tags)
        tagValues.append(QVariant::fromValue<store::ManagedObject *>(tag));
    // A store fetch over all the given tags rather than this tag's index; with limit 1, any one
    // match comes back.
    store::FetchRequest request =
        context()->model().fetchRequestFromTemplate("itemsInTags", {{"TAGS", tagValues}, {"ITEM_ID", itemId}});
    request.limit = 1;
    const QList<store::ManagedObject *> found = context()->fetch(request);
    return found.isEmpty() ? nullptr : static_cast<GRItem *>(found.first());
}

void GRTag::deleteItems(const QSet<GRItem *> &items)
{
    if (items.isEmpty())
        return;
    // Removed from this tag first, so the parentTags check below sees only the other tags.
    removeItems(items);
    QSet<GRItem *> stillHeld;
    for (GRItem *item : items) {
        // An item that no other tag holds is deleted; the rest stay, and a subscription keeps them
        // among its redundant items.
        if (item->parentTags().isEmpty())
            GRCoreData::deleteObject(item);
        else
            stillHeld.insert(item);
    }
    if (type() == SubscriptionType)
        addRedundanceItems(stillHeld);
}

void GRTag::clearItems()
{
    deleteItems(items());
}

void GRTag::deleteItemsBelongToSource(const QString &sourceStreamId)
{
    QSet<GRItem *> fromSource;
    // Matched by exact source stream id, over own items only, not redundant ones.
    for (GRItem *item : items()) {
        if (item->source_streamid() == sourceStreamId)
            fromSource.insert(item);
    }
    deleteItems(fromSource);
}

// Derived answers

bool GRTag::isMemoryObject() const
{
    const GRCoreData *stack = GRCoreData::sharedInstance();
    // Any record outside the shared stack's main context, or any record at all when no stack
    // exists, counts as a memory object.
    return !stack || context() != stack->managedObjectContext();
}

bool GRTag::isInsusceptible() const
{
    GRAccount *owner = account();
    return owner && owner->insusceptibleStates().contains(const_cast<GRTag *>(this));
}

bool GRTag::showUpdated() const
{
    return GRConfiguration::sharedInstance()->tagsShowType() == 1;
}

bool GRTag::showNewItemsMode() const
{
    return GRConfiguration::sharedInstance()->showNewItems() && !isInsusceptible();
}

QSet<GRTag *> GRTag::updatedChildren() const
{
    QSet<GRTag *> updated;
    for (GRTag *child : children()) {
        if (child->unreadCount() != 0)
            updated.insert(child);
    }
    return updated;
}

QSet<GRTag *> GRTag::filteredChildren() const
{
    GRAccount *owner = account();
    // The recommended-sources state always lists every child, even when only updated tags are
    // shown.
    const bool recommendedSources = owner && owner->stateRecommendedSources() == this;
    if (showUpdated() && !recommendedSources)
        return updatedChildren();
    return children();
}

QSet<GRItem *> GRTag::unreadItems() const
{
    QSet<GRItem *> unread;
    for (GRItem *item : items()) {
        if (!item->read())
            unread.insert(item);
    }
    return unread;
}

QSet<GRItem *> GRTag::keepUnreadItems() const
{
    QSet<GRItem *> kept;
    for (GRItem *item : items()) {
        if (item->keptUnread())
            kept.insert(item);
    }
    return kept;
}

QSet<GRItem *> GRTag::filteredItems() const
{
    // The two recommended types list all items whatever the new-items setting.
    if (type() != RecommendedSourceType && type() != RecommendedItemsType && showNewItemsMode())
        return unreadItems();
    return items();
}

bool GRTag::hasUnreadItems() const
{
    const QSet<GRItem *> all = items();
    return std::any_of(all.begin(), all.end(), [](const GRItem *item) { return !item->read(); });
}

bool GRTag::isLeafTag() const
{
    GRAccount *owner = account();
    // The people-you-follow state is never a leaf, even without children.
    if (owner && owner->statePeopleYouFollow() == this)
        return false;
    return objects(ChildrenKey).isEmpty();
}

int GRTag::tagTypeByClass() const
{
    // Decided by class, with Feed tested before Friend; a plain Tag yields 0.
    if (dynamic_cast<const GRFeed *>(this))
        return SubscriptionType;
    if (dynamic_cast<const GRFriend *>(this))
        return FriendType;
    return 0;
}

QString GRTag::absoluteId() const
{
    GRAccount *owner = account();
    const QString userId = owner ? owner->userid() : QString();
    const QString identifier = id();
    if (userId.isEmpty())
        return identifier;
    // Turns a full id back into its short form: with user id 123, "user/123/label/Tech" becomes
    // "user/-/label/Tech". Without a user id, the id is returned as is.
    QString absolute = identifier;
    return absolute.replace("user/" + userId + "/", "user/-/");
}

QList<GRTag *> GRTag::refreshingChildren() const
{
    QList<GRTag *> shown;
    for (GRTag *child : filteredChildren()) {
        const QString newest = child->newestItemTimestampUsec();
        // Up to date when the newest timestamp, without its last three digits, equals
        // latestTimestamp: "1700000000123456" against "1700000000123" matches. Three characters or
        // fewer never do.
        const bool upToDate = newest.size() > 3 && newest.chopped(3) == child->latestTimestamp();
        if (!upToDate)
            shown.append(child);
    }
    // A stable sort by this tag's own ordering string; then the tag itself goes in front.
    std::stable_sort(shown.begin(), shown.end(), [this](const GRTag *a, const GRTag *b) {
        return a->dragAndDropOrderIn(subscriptionOrdering(), b) < 0;
    });
    shown.prepend(const_cast<GRTag *>(this));
    return shown;
}

bool GRTag::needAutoRefresh() const
{
    // Checked in order: a tag never updated, or one flagged for refresh, always refreshes.
    if (!updatedDate().isValid() || needRefresh())
        return true;
    const GRConfiguration *configuration = GRConfiguration::sharedInstance();
    // A non-state tag with no unread items loaded refreshes when the service reports unread ones,
    // or when older items can load while showNewItems is off.
    if (type() != StateType && unreadItemsCount() == 0) {
        if (unreadCount() > 0)
            return true;
        if (!configuration->showNewItems() && canBeLoadMore())
            return true;
    }
    const bool oldestFirst = configuration->sortByOldest();
    const qint64 sort = sortType();
    // Then the stored sortType is checked against the configured order: 1 while the configuration
    // does not sort by oldest refreshes, and 0 while it does refreshes unless the tag is
    // insusceptible.
    if (sort == 1 && !oldestFirst)
        return true;
    if (oldestFirst && sort == 0)
        return !isInsusceptible();
    return false;
}

bool GRTag::canBeLoadMore() const
{
    // The recommended types can always load more in new-items mode.
    if ((type() == RecommendedSourceType || type() == RecommendedItemsType) && showNewItemsMode())
        return true;
    // An empty continuation is one too: a folder that gains a feed gets one to mark older items to load.
    const bool hasContinuation = !continuation().isNull();
    // A memory object answers by the continuation alone.
    if (isMemoryObject())
        return hasContinuation;
    if (!hasContinuation) {
        // Without a continuation, showType 1 with showNewItems off can load; otherwise a tag can
        // load only while fewer unread items are loaded than the service counts, such as 3 of 10.
        if (showType() == 1 && !GRConfiguration::sharedInstance()->showNewItems())
            return true;
        return unreadItemsCount() < unreadCount();
    }
    // With a continuation, new-items mode compares the counts the same way; otherwise any loaded
    // item is enough.
    if (showNewItemsMode())
        return unreadItemsCount() < unreadCount();
    return !objects(ItemsKey).isEmpty();
}

// Unread counts

qint64 GRTag::recountedUnreadCount(qint64 offset) const
{
    const QSet<GRTag *> kids = children();
    // A tag with children sums their unread counts, capped at UnreadCountCap.
    if (!kids.isEmpty()) {
        qint64 sum = 0;
        for (GRTag *child : kids)
            sum += child->unreadCount();
        return std::min(sum, UnreadCountCap);
    }
    GRAccount *owner = account();
    // The all-items state sums the people-you-follow state and every subscription, except for an
    // offset of exactly -1. Any other tag, and that case, gets the cap back.
    if (owner && owner->stateAllItems() == this && offset != -1) {
        qint64 sum = owner->statePeopleYouFollow() ? owner->statePeopleYouFollow()->unreadCount() : 0;
        for (GRTag *subscription : owner->subscriptions())
            sum += subscription->unreadCount();
        return std::min(sum, UnreadCountCap);
    }
    return UnreadCountCap;
}

void GRTag::setUnreadCountWithOffset(qint64 offset)
{
    const qint64 current = unreadCount();
    const qint64 next = current + offset;
    // Going below zero clamps to 0: a count of 5 with offset -7 becomes 0, and nothing is posted
    // if the count already was 0.
    if (next < 0) {
        if (current != 0)
            setUnreadCount(0);
        return;
    }
    // A count at or above the cap is not moved by offsets: an increase is ignored, and a decrease
    // asks recountedUnreadCount instead of subtracting.
    if (current >= UnreadCountCap) {
        if (offset >= 0)
            return;
        const qint64 recounted = recountedUnreadCount(offset);
        setUnreadCount(recounted);
        return;
    }
    setUnreadCount(next);
}

void GRTag::updateByUnreadCountsInfo(const QVariantMap &info)
{
    const QString newest = info.value("newestItemTimestampUsec").toString();
    // Either a new newest timestamp or a new count marks the tag for refresh; the count also posts
    // change info through setUnreadCount.
    if (newest != newestItemTimestampUsec()) {
        setNewestItemTimestampUsec(newest);
        setNeedRefresh(true);
    }
    const qint64 count = info.value("count").toLongLong();
    if (count != unreadCount()) {
        setUnreadCount(count);
        setNeedRefresh(true);
    }
}

void GRTag::setAllItemsAsRead()
{
    // Taken before marking, so parents and the all-items state drop by the same amount this tag
    // held.
    const qint64 before = unreadCount();
    for (GRItem *item : unreadItems())
        item->setRead(true);
    GRAccount *owner = account();
    // The service learns of the cleared kept-unread flags through the account's edits.
    const QSet<GRItem *> kept = keepUnreadItems();
    for (GRItem *item : kept) {
        // While this tag's status is RefreshNewest, each kept-unread item is recorded before its
        // flag is cleared below.
        if (m_status == RefreshNewest)
            GRItem::addReadItemWhileSyncing(item->objectId());
    }
    for (GRItem *item : kept) {
        // Without an account, only the local flag changes.
        if (owner)
            owner->markItemAsUnkeepUnread(item, this);
        else
            item->setKeptUnread(false);
    }
    for (GRItem *item : items())
        item->setFresh(false);
    // Every item is read now; the recursive form relies on the count to know.
    setUnreadItemsCount(0);
    setUnreadCount(0);
    // Parents and the all-items state are lowered by offset, not recounted; the all-items tag
    // skips itself.
    for (GRTag *parent : parents())
        parent->setUnreadCountWithOffset(-before);
    if (owner && owner->stateAllItems() && owner->stateAllItems() != this)
        owner->stateAllItems()->setUnreadCountWithOffset(-before);
}

void GRTag::setAllItemsAsRead(bool includingChildren)
{
    Q_UNUSED(includingChildren) // the flag changes nothing: children always come first
    const QSet<GRTag *> kids = children();
    for (GRTag *child : kids)
        child->setAllItemsAsRead();
    // This tag is marked itself only when it has no children or, after each child's pass, none of
    // them reports unread items loaded.
    const bool childKeepsUnread =
        std::any_of(kids.begin(), kids.end(), [](const GRTag *child) { return child->unreadItemsCount() > 0; });
    if (kids.isEmpty() || !childKeepsUnread)
        setAllItemsAsRead();
}

// Ordering

int GRTag::customerOrder(const GRTag *other) const
{
    // State streams first, then folders, then subscriptions, then every other kind; a rank
    // keeps the order transitive where mixed kinds would otherwise compare by title.
    auto rank = [](qint64 type) {
        switch (type) {
        case StateType:
            return 0;
        case LabelType:
            return 1;
        case SubscriptionType:
            return 2;
        default:
            return 3;
        }
    };
    // Ranks differ only across kinds; equal ranks, such as two friends, fall to title and id.
    const int a = rank(type());
    const int b = rank(other->type());
    if (a != b)
        return a < b ? -1 : 1;
    return byTitleThenId(this, other);
}

int GRTag::dragAndDropOrder(const GRTag *other) const
{
    return dragAndDropOrderIn(subscriptionOrdering(), other);
}

int GRTag::dragAndDropOrderIn(const QString &ordering, const GRTag *other) const
{
    const qsizetype a = orderingPosition(ordering, sortid());
    const qsizetype b = orderingPosition(ordering, other->sortid());
    // When both tags are missing from the ordering string, customerOrder decides. A placed tag
    // comes before an unplaced one, two placed tags go by position, and equal positions go by
    // title and id.
    if (a < 0 && b < 0)
        return customerOrder(other);
    if (a >= 0 && b >= 0 && a != b)
        return a < b ? -1 : 1;
    if (a != b)
        return a >= 0 ? -1 : 1;
    return byTitleThenId(this, other);
}

int GRTag::treeOrder(const GRTag *other) const
{
    // Root tags (no parents) come first and sort among themselves by type number; every other pair
    // goes by title then id.
    if (hasParents() != other->hasParents())
        return hasParents() ? 1 : -1;
    if (!hasParents() && type() != other->type())
        return type() < other->type() ? -1 : 1;
    return byTitleThenId(this, other);
}

// Life

GRStreamRefresh &GRTag::streamRefresh()
{
    // Made on first use; canceled and cancelAllManually only read an existing one and answer false
    // otherwise.
    if (!m_streamRefresh)
        m_streamRefresh = std::make_unique<GRStreamRefresh>(this);
    return *m_streamRefresh;
}

void GRTag::refreshItemsType(int type, int prompt)
{
    streamRefresh().refreshItemsType(type, prompt);
}

void GRTag::cancelAllRequests()
{
    streamRefresh().cancelAllRequests();
}

bool GRTag::canceled() const
{
    return m_streamRefresh && m_streamRefresh->canceled();
}

bool GRTag::cancelAllManually() const
{
    return m_streamRefresh && m_streamRefresh->cancelAllManually();
}

bool GRTag::turnIntoFault()
{
    // Only a tag whose items were loaded is turned into a fault; the return says whether it was.
    if (!hasLoadedRelationship(ItemsKey))
        return false;
    context()->refreshObject(this, false);
    return true;
}

void GRTag::willTurnIntoFault()
{
    // Both item indexes are dropped with the loaded values and rebuilt from the relationship on
    // the next lookup.
    m_contentSnippet.clear();
    invalidateItemIndexes();
}

void GRTag::prepareForDeletion()
{
    // Cancels through streamRefresh, which makes a refresher if this tag had none.
    cancelAllRequests();
    setHasDeleted(true);
    // The store cuts the tree links after this; the children's counts must follow.
    for (GRTag *child : children()) {
        // Each child's count is set to what remains once this parent goes, never below 0: two
        // parents leave 1.
        const qint64 remaining = child->objects(ParentsKey).size() - 1;
        if (child->parentsCount() != remaining)
            child->setValue("parentsCount", std::max<qint64>(remaining, 0));
    }
}

void GRTag::didMergeChanges(const QStringList &keys)
{
    // Merged item changes drop both indexes; a merged date takes a change number, as
    // setUpdatedDate does.
    if (keys.contains(ItemsKey) || keys.contains(RedundanceItemsKey))
        invalidateItemIndexes();
    if (keys.contains(UpdatedDateKey))
        countChange();
    ObservableObject::didMergeChanges(keys);
}

void GRTag::postChangeInfo(const QVariantMap &info) const
{
    // The record belongs to the account of the main thread; an import's copy posts nothing.
    if (!foundation::isMainThread())
        return;
    // Without a current account, nothing is posted.
    if (GRAccount *owner = account())
        owner->setTagChangeInfo(info);
}
