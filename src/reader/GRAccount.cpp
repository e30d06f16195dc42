/*
 * Holds the reader account record: the one current account in a file-scope pointer, settings
 * stored as record values, the tag set with an id cache and the well-known state tags, sort ids
 * and orderings, cache folders, and requests that go through the client, merge and edit queue.
 * reloadCurrentAccount ends the previous account, opens the store for the configured email, and
 * fetches or inserts the record. A fetched record puts off its store-dependent setup to
 * completeFetchedState, which each tag entry point calls first. Merge, client and edit queue are
 * built on insert and on fetch, and released when the record turns into a fault. Change
 * notifications for "tags" carry indexes into one order sorted by object URI.
 */
#include "reader/GRAccount.h"

#include "core/GRConfiguration.h"
#include "core/GRUtility.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringsTable.h"
#include "platform/store/Context.h"
#include "reader/sync/GRAccountClient.h"
#include "reader/GRAccountFiles.h"
#include "reader/model/GRCoreData.h"
#include "reader/sync/GRDownloadAllItems.h"
#include "reader/model/GRItemStateIDs.h"
#include "reader/sync/GRListMerge.h"
#include "reader/edits/GROperation.h"
#include "reader/model/GRStreamId.h"
#include "reader/model/GRTag.h"
#include "reader/model/GRTagOrdering.h"

#include <QDir>
#include <algorithm>
#include <utility>
#include <vector>

// The account's status values must match the edit queue owner's; these checks catch any drift
// between the two at compile time.
static_assert(GRAccount::ReplayingEdits == GREditQueueOwner::ReplayingEditsStatus);
static_assert(GRAccount::Idle == GREditQueueOwner::IdleStatus);

namespace {

// Not owning. It is cleared by endCurrentAccount and removeAccount, and by the destructor only
// when it points at the account being destroyed.
GRAccount *gCurrentAccount = nullptr;

// A function-local static exists on first use. The handler stays empty until
// setFullTextStopHandler installs one.
std::function<void()> &fullTextStopHandler()
{
    static std::function<void()> handler;
    return handler;
}

// Sortids are eight digits, so that orderings (sortids joined without a separator) can be
// searched by substring.
constexpr quint32 kFirstSortId = 10000000;

const QString kHomeId = QStringLiteral("quillfeed/user/com.google/Home");
const QString kRecommendedItemsId = QStringLiteral("pop/topic/top/language/");
const QString kRecommendedSourcesId = QStringLiteral("pop/topic/top/language1/");
const QString kStatePrefix = QStringLiteral("user/-/state/com.google/");

// A second key for the notes state, built from the user id and cached beside the state's own id.
QString notesLinkId(const QString &userId)
{
    return QStringLiteral("user/%1/source/com.google/link").arg(userId);
}

// Observers get tags as ManagedObject pointers wrapped in a QVariant.
QVariant tagValue(GRTag *tag)
{
    return QVariant::fromValue(static_cast<store::ManagedObject *>(tag));
}

// Change records of "tags" name members by index: one fixed order for every reading.
QList<GRTag *> inRecordOrder(const QSet<GRTag *> &tags)
{
    // Every key is made once: made in the comparison, a sync's hundreds of added tags each
    // built thousands of strings on the main thread.
    std::vector<std::pair<QString, GRTag *>> keyed;
    // The same set always sorts the same way by URI string, and the indexes in change records rely
    // on that.
    keyed.reserve(size_t(tags.size()));
    for (GRTag *tag : tags)
        keyed.emplace_back(tag->objectId().uriRepresentation(), tag);
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<GRTag *> ordered;
    ordered.reserve(qsizetype(keyed.size()));
    for (const auto &entry : keyed)
        ordered.append(entry.second);
    return ordered;
}

// Gives the ascending positions in `ordered` of the tags in `members`; a member missing from
// `ordered` gets no index. Example: ordered [a, b, c] with members {c, a} gives [0, 2].
QList<int> indexesOf(const QSet<GRTag *> &members, const QList<GRTag *> &ordered)
{
    QList<int> indexes;
    for (int i = 0; i < ordered.size(); ++i) {
        if (members.contains(ordered.at(i)))
            indexes.append(i);
    }
    return indexes;
}

// Drops state getters that answered null, because that state tag doesn't exist or was deleted.
QSet<GRTag *> withoutNull(std::initializer_list<GRTag *> tags)
{
    QSet<GRTag *> set;
    for (GRTag *tag : tags) {
        if (tag)
            set.insert(tag);
    }
    return set;
}

} // namespace

GRAccount::GRAccount() = default;

GRAccount::~GRAccount()
{
    if (gCurrentAccount == this)
        gCurrentAccount = nullptr;
}

// The current account

GRAccount *GRAccount::currentAccount()
{
    return gCurrentAccount;
}

void GRAccount::setFullTextStopHandler(std::function<void()> stop)
{
    fullTextStopHandler() = std::move(stop);
}

void GRAccount::endForReload(bool closingStore)
{
    // The snapshots are taken before cancelling. Friends are collected only when the store is
    // closing.
    const QSet<GRTag *> tagSnapshot = tags();
    const QSet<GRTag *> friendSnapshot = closingStore ? friends() : QSet<GRTag *>();
    // An account that goes away takes its pending edits with it; one that is only left keeps them.
    cancelAllRequests(closingStore ? GREditQueue::PendingEdits::Drop : GREditQueue::PendingEdits::Store);
    if (fullTextStopHandler())
        fullTextStopHandler()();
    // Screens that still hold a tag see hasDeleted and let go of it.
    for (const QSet<GRTag *> &group : {friendSnapshot, tagSnapshot}) {
        for (GRTag *tag : group) {
            tag->setHasDeleted(true);
            // Only tags whose status isn't zero are told to cancel their requests.
            if (tag->status() != 0)
                tag->cancelAllRequests();
        }
    }
}

void GRAccount::endCurrentAccount()
{
    // Leaving an account keeps its pending edits, since endForReload gets false, and saves its
    // context before the pointer is dropped.
    if (GRAccount *old = gCurrentAccount) {
        old->endForReload(false);
        GRCoreData::safeSave(old->context());
        gCurrentAccount = nullptr;
    }
    // The state ids name the user of the current account, and of no other.
    GRItemStateIDs::setStateFullIDWithUserID({});
}

GRAccount *GRAccount::reloadCurrentAccount()
{
    // Kept so the record found after reopening can be compared with it.
    GRAccount *old = gCurrentAccount;
    endCurrentAccount();
    const QVariantMap entry = GRConfiguration::sharedInstance()->currentAccountDictionary();
    const QString email = entry.value(QStringLiteral("AccountEmail")).toString();
    // With no configured email, the old account has ended and there is no current account.
    if (email.isEmpty())
        return nullptr;
    if (!GRCoreData::openCoreData(email)) {
        foundation::log(QStringLiteral("Cannot open the store of %1: %2")
                            .arg(email, GRCoreData::lastOpenError().toString()));
        return nullptr;
    }
    store::Context *context = GRCoreData::sharedInstance()->managedObjectContext();
    const QList<store::ManagedObject *> found = GRCoreData::fetchObjectsInContext(context, EntityName);
    // The first record of the entity is used, or a new one is inserted; an inserted record runs
    // awakeFromInsert instead of deferring setup.
    auto *account = found.isEmpty() ? context->insert<GRAccount>(EntityName) : static_cast<GRAccount *>(found.first());
    gCurrentAccount = account;
    // Edits are sent for the current account, whatever was installed before it became current.
    GREditAccount::setCurrentProvider([]() -> GREditAccount * { return GRAccount::currentAccount(); });
    // The fetch is over: the record may read the store now (state tags, published user ids).
    account->completeFetchedState();
    GRItemStateIDs::setStateFullIDWithUserID(account->userid());
    // endForReload marked these tags hasDeleted; when the same record comes back, that mark is
    // cleared.
    if (account == old) {
        // The same store stayed open: its tags live on and are no longer being let go.
        for (GRTag *tag : account->tags())
            tag->setHasDeleted(false);
    }
    account->setEmail(email);
    account->setPassword(entry.value(QStringLiteral("AccountPassword")).toString());
    account->setIsValid(true);
    GRCoreData::safeSave(context);
    return account;
}

void GRAccount::removeAccount(const QString &email)
{
    // Only the current account has its pending edits dropped and its database closed; the files of
    // any email are removed.
    if (GRAccount *current = gCurrentAccount; current && current->email() == email) {
        current->endForReload(true);
        gCurrentAccount = nullptr;
        GRCoreData::closeDataBase();
        GRItemStateIDs::setStateFullIDWithUserID({});
    }
    GRAccountFiles::removeAccountFiles(email);
}

// Life cycle

void GRAccount::awakeFromInsert()
{
    ObservableObject::awakeFromInsert();
    // A new record starts its sort ids at kFirstSortId, so the first id that sortidForTag gives is
    // 10000001.
    setFirstLogin(true);
    setFirstSortTag(true);
    setLatestSortId(kFirstSortId);
    buildTransientState();
    initStates();
}

void GRAccount::awakeFromFetch()
{
    ObservableObject::awakeFromFetch();
    // The rest needs the store: it runs on first use, outside the fetch that woke the record.
    m_fetchedStatePending = true;
    buildTransientState();
}

void GRAccount::completeFetchedState()
{
    if (!m_fetchedStatePending)
        return;
    // The flag is cleared before the work starts. initStates reaches addTags, which calls this
    // method again, and that call then returns at once.
    m_fetchedStatePending = false;
    cacheTags(tags());
    initStates();
    const QString user = userid();
    if (!user.isEmpty())
        m_cachedTags.insert(notesLinkId(user), stateNotes());
    // If the configured show type differs from the stored flag, changeShowUpdated also clears the
    // tags' updated dates.
    changeShowUpdated(GRConfiguration::sharedInstance()->tagsShowType() == 1);
    if (!user.isEmpty()) {
        GRItemStateIDs::setStateFullIDWithUserID(user);
    } else {
        // Without a user id, the first label other than recommended sources provides one; since
        // QSet order is unspecified, which label that is isn't fixed.
        const QSet<GRTag *> labels = categories();
        for (GRTag *label : labels) {
            if (label != stateRecommendedSources()) {
                setUserIDFromLabelID(label->id());
                break;
            }
        }
    }
}

void GRAccount::willTurnIntoFault()
{
    // Requests are cancelled while the client, merge and queue still exist, and only then are
    // these released.
    cancelAllRequests();
    m_token.clear();
    m_auth.clear();
    m_tagChangeInfo.clear();
    releaseTransientState();
    ObservableObject::willTurnIntoFault();
}

void GRAccount::prepareForDeletion()
{
    ObservableObject::prepareForDeletion();
    foundation::NotificationCenter::defaultCenter().post(ParpareForDeletionNotification, this);
}

void GRAccount::buildTransientState()
{
    // The merge is built first because the client takes a reference to it; the merge then gets the
    // client pointer back.
    m_merge = std::make_unique<GRListMerge>(*this);
    m_client = std::make_unique<GRAccountClient>(*this, *m_merge);
    m_merge->setClient(m_client.get());
    m_editQueue = std::make_unique<GREditQueue>(this);
    m_cachedTags.clear();
}

void GRAccount::releaseTransientState()
{
    m_editQueue.reset();
    m_client.reset();
    m_merge.reset();
    m_cachedTags.clear();
    m_imageFolder.clear();
    m_thumbFolder.clear();
    // The cached state pointers are cleared, so the next getter call looks each state up by id
    // again.
    m_stateHome = m_stateAllItems = m_stateRecommendedItems = m_stateRecommendedSources = nullptr;
    m_stateKeptUnread = m_stateStarred = m_stateShared = m_stateNotes = nullptr;
    m_statePeopleYouFollow = m_stateComments = nullptr;
}

// Stored values

QString GRAccount::email() const
{
    return value(QStringLiteral("email")).toString();
}

void GRAccount::setEmail(const QString &email)
{
    setValue(QStringLiteral("email"), email);
}

QString GRAccount::password() const
{
    return value(QStringLiteral("password")).toString();
}

void GRAccount::setPassword(const QString &password)
{
    // Password and user id go through changeValueForKey so observers hear the change; email,
    // isValid and the other values set their value directly.
    changeValueForKey(QStringLiteral("password"), [&] { setValue(QStringLiteral("password"), password); });
}

QString GRAccount::userid() const
{
    return value(QStringLiteral("userid")).toString();
}

void GRAccount::setUserid(const QString &userid)
{
    changeValueForKey(QStringLiteral("userid"), [&] {
        // A null user id stores an invalid QVariant, not a string. Only a non-empty one is also
        // published to the state ids.
        setValue(QStringLiteral("userid"), userid.isNull() ? QVariant() : QVariant(userid));
    });
    if (!userid.isEmpty())
        GRItemStateIDs::setStateFullIDWithUserID(userid);
}

bool GRAccount::isValid() const
{
    return value(QStringLiteral("isValid")).toBool();
}

void GRAccount::setIsValid(bool valid)
{
    setValue(QStringLiteral("isValid"), valid);
}

bool GRAccount::showUpdated() const
{
    return value(QStringLiteral("showUpdated")).toBool();
}

void GRAccount::setShowUpdated(bool showUpdated)
{
    setValue(QStringLiteral("showUpdated"), showUpdated);
}

QString GRAccount::rootSubscriptionOrdering() const
{
    return value(QStringLiteral("rootSubscriptionOrdering")).toString();
}

void GRAccount::setRootSubscriptionOrdering(const QString &ordering)
{
    setValue(QStringLiteral("rootSubscriptionOrdering"), ordering.isNull() ? QVariant() : QVariant(ordering));
}

quint32 GRAccount::latestSortId() const
{
    // Stored as a 64-bit integer and cut back to 32 bits when read.
    return quint32(value(QStringLiteral("latestSortId")).toLongLong());
}

void GRAccount::setLatestSortId(quint32 sortId)
{
    setValue(QStringLiteral("latestSortId"), qint64(sortId));
}

bool GRAccount::firstLogin() const
{
    return value(QStringLiteral("firstLogin")).toBool();
}

void GRAccount::setFirstLogin(bool firstLogin)
{
    setValue(QStringLiteral("firstLogin"), firstLogin);
}

bool GRAccount::firstSortTag() const
{
    return value(QStringLiteral("firstSortTag")).toBool();
}

void GRAccount::setFirstSortTag(bool firstSortTag)
{
    setValue(QStringLiteral("firstSortTag"), firstSortTag);
}

QString GRAccount::name() const
{
    const QString address = email();
    const qsizetype at = address.indexOf(u'@');
    return at < 0 ? address : address.left(at);
}

QString GRAccount::fullEmail() const
{
    return GRUtility::emailAddressAddendsGoogle(email());
}

// Tags

QSet<GRTag *> GRAccount::tags() const
{
    QSet<GRTag *> tags;
    for (store::ManagedObject *object : objects(QStringLiteral("tags")))
        tags.insert(static_cast<GRTag *>(object));
    return tags;
}

void GRAccount::addTagsObject(GRTag *tag)
{
    addTags({tag});
}

void GRAccount::removeTagsObject(GRTag *tag)
{
    removeTags({tag});
}

void GRAccount::addTags(const QSet<GRTag *> &added)
{
    // Makes sure deferred setup has run before the set changes.
    completeFetchedState();
    const QSet<GRTag *> current = tags();
    QSet<GRTag *> fresh;
    for (GRTag *tag : added) {
        if (!current.contains(tag))
            fresh.insert(tag);
    }
    if (!fresh.isEmpty()) {
        // The indexes of the new members in the order after the change.
        const QList<int> indexes = indexesOf(fresh, inRecordOrder(QSet<GRTag *>(current).unite(fresh)));
        willChange(foundation::KeyValueChange::Insertion, indexes, QStringLiteral("tags"));
        for (GRTag *tag : fresh)
            addObject(QStringLiteral("tags"), tag);
        didChange(foundation::KeyValueChange::Insertion, indexes, QStringLiteral("tags"));
    }
    // Every tag in `added` is cached under its current id, members and newcomers alike.
    cacheTags(added);
}

void GRAccount::removeTags(const QSet<GRTag *> &removed)
{
    completeFetchedState();
    QSet<GRTag *> present = removed;
    present.intersect(tags());
    if (!present.isEmpty()) {
        // Removal indexes come from the order before the change.
        const QList<int> indexes = indexesOf(present, inRecordOrder(tags()));
        willChange(foundation::KeyValueChange::Removal, indexes, QStringLiteral("tags"));
        for (GRTag *tag : present)
            removeObject(QStringLiteral("tags"), tag);
        didChange(foundation::KeyValueChange::Removal, indexes, QStringLiteral("tags"));
    }
    // Every entry that points at a removed tag: a renamed state keeps its old key too.
    m_cachedTags.removeIf([&removed](const QHash<QString, GRTag *>::iterator &entry) {
        // Tests against `removed`, not `present`, so cache entries for tags that were not members
        // go too.
        return removed.contains(entry.value());
    });
}

void GRAccount::cacheTags(const QSet<GRTag *> &tags)
{
    for (GRTag *tag : tags) {
        QF_ASSERT(!tag->id().isEmpty());
        m_cachedTags.insert(tag->id(), tag);
    }
}

GRTag *GRAccount::getTagById(const QString &id)
{
    completeFetchedState();
    // An empty cache is rebuilt from all tags. A deleted tag that is still cached answers null.
    if (m_cachedTags.isEmpty())
        cacheTags(tags());
    GRTag *tag = m_cachedTags.value(id);
    return tag && !tag->isDeleted() ? tag : nullptr;
}

GRTag *GRAccount::stateTag(GRTag *&field, const QString &id)
{
    // A deleted state is forgotten and looked up again by id, so a state made again later is
    // found.
    if (field && field->isDeleted())
        field = nullptr;
    if (!field)
        field = getTagById(id);
    return field;
}

GRTag *GRAccount::stateHome() { return stateTag(m_stateHome, kHomeId); }
// These state ids go through fullId, so they name the current user; Home and the recommended ones
// keep fixed ids.
GRTag *GRAccount::stateAllItems() { return stateTag(m_stateAllItems, fullId(kStatePrefix + "reading-list")); }
GRTag *GRAccount::stateRecommendedItems() { return stateTag(m_stateRecommendedItems, kRecommendedItemsId); }
GRTag *GRAccount::stateRecommendedSources() { return stateTag(m_stateRecommendedSources, kRecommendedSourcesId); }
GRTag *GRAccount::stateKeptUnread() { return stateTag(m_stateKeptUnread, fullId(kStatePrefix + "kept-unread")); }
GRTag *GRAccount::stateStarred() { return stateTag(m_stateStarred, fullId(kStatePrefix + "starred")); }
GRTag *GRAccount::stateShared() { return stateTag(m_stateShared, fullId(kStatePrefix + "broadcast")); }
GRTag *GRAccount::stateNotes() { return stateTag(m_stateNotes, fullId(kStatePrefix + "created")); }
GRTag *GRAccount::statePeopleYouFollow()
{
    return stateTag(m_statePeopleYouFollow, fullId(kStatePrefix + "broadcast-friends"));
}
GRTag *GRAccount::stateComments()
{
    return stateTag(m_stateComments, fullId(kStatePrefix + "broadcast-friends-comments"));
}

void GRAccount::initStates()
{
    // Each row holds a state's getter, type, short id and title key.
    struct State {
        GRTag *(GRAccount::*getter)();
        GRTag::Type type;
        QString id;
        const char *titleKey;
    };
    const State table[] = {
        {&GRAccount::stateHome, GRTag::HomeType, kHomeId, "Home"},
        {&GRAccount::stateAllItems, GRTag::StateType, kStatePrefix + "reading-list", "All items"},
        {&GRAccount::stateRecommendedItems, GRTag::RecommendedItemsType, kRecommendedItemsId, "Recommended items"},
        {&GRAccount::stateRecommendedSources, GRTag::LabelType, kRecommendedSourcesId, "Recommended sources"},
        {&GRAccount::stateKeptUnread, GRTag::StateType, kStatePrefix + "kept-unread", "Kept unread items"},
        {&GRAccount::stateStarred, GRTag::StateType, kStatePrefix + "starred", "Starred items"},
        {&GRAccount::stateShared, GRTag::StateType, kStatePrefix + "broadcast", "Shared items"},
        {&GRAccount::stateNotes, GRTag::StateType, kStatePrefix + "created", "Notes"},
        {&GRAccount::statePeopleYouFollow, GRTag::StateType, kStatePrefix + "broadcast-friends", "People you follow"},
        {&GRAccount::stateComments, GRTag::StateType, kStatePrefix + "broadcast-friends-comments", "Comment view"},
    };
    // Only this cached pointer is dropped before the table is walked; the others are reused while
    // they are live.
    m_stateRecommendedSources = nullptr;
    for (const State &state : table) {
        // A state that already exists is left as it is.
        if ((this->*state.getter)())
            continue;
        GRTag *tag = GRTag::createNewTagInManagedObjectContext(context());
        tag->setType(state.type);
        // With the user id known the state is made under its full id, where lookups find it.
        tag->setId(fullId(state.id));
        // sortidForTag may renumber every tag before it answers.
        tag->setSortid(sortidForTag(tag));
        addTagsObject(tag);
    }
    // The second pass retitles every state, new and existing, using the localized title with the
    // key itself as fallback.
    for (const State &state : table) {
        const QString key = QString::fromLatin1(state.titleKey);
        (this->*state.getter)()->setTitle(foundation::localizedString(key, key));
    }
}

QSet<GRTag *> GRAccount::states()
{
    // Seven state tags; Home and the two recommended ones are left out.
    return withoutNull({stateAllItems(), stateKeptUnread(), stateStarred(), stateShared(), stateNotes(),
                        statePeopleYouFollow(), stateComments()});
}

QSet<GRTag *> GRAccount::insusceptibleStates()
{
    // The five states whose updated dates changeShowUpdated leaves alone.
    return withoutNull({stateStarred(), stateShared(), stateNotes(), stateComments(), stateKeptUnread()});
}

QSet<GRTag *> GRAccount::tagsOfType(int type) const
{
    QSet<GRTag *> matching;
    for (GRTag *tag : tags()) {
        if (tag->type() == type)
            matching.insert(tag);
    }
    return matching;
}

QSet<GRTag *> GRAccount::withUnreadItems(const QSet<GRTag *> &tags)
{
    QSet<GRTag *> updated;
    for (GRTag *tag : tags) {
        if (tag->unreadCount() != 0)
            updated.insert(tag);
    }
    return updated;
}

QSet<GRTag *> GRAccount::categories() const { return tagsOfType(GRTag::LabelType); }
QSet<GRTag *> GRAccount::subscriptions() const { return tagsOfType(GRTag::SubscriptionType); }

QSet<GRTag *> GRAccount::friends()
{
    GRTag *people = statePeopleYouFollow();
    // Friends are the children of the people-you-follow state, and there are none when that state
    // is missing.
    return people ? people->children() : QSet<GRTag *>();
}

QSet<GRTag *> GRAccount::rootSubscriptions() const
{
    QSet<GRTag *> roots;
    for (GRTag *tag : subscriptions()) {
        // A root subscription is one with no parent tag.
        if (!tag->hasParents())
            roots.insert(tag);
    }
    return roots;
}

QSet<GRTag *> GRAccount::updatedCategories() const { return withUnreadItems(categories()); }
QSet<GRTag *> GRAccount::updatedSuscriptions() const { return withUnreadItems(subscriptions()); }
QSet<GRTag *> GRAccount::updatedRootSubscriptions() const { return withUnreadItems(rootSubscriptions()); }
QSet<GRTag *> GRAccount::updatedFriends() { return withUnreadItems(friends()); }

bool GRAccount::showsUpdatedOnly() const
{
    // A configured show type of 1 means only tags with unread items.
    return GRConfiguration::sharedInstance()->tagsShowType() == 1;
}

QSet<GRTag *> GRAccount::filteredCategories() const { return showsUpdatedOnly() ? updatedCategories() : categories(); }
QSet<GRTag *> GRAccount::filteredSubscriptions() const
{
    return showsUpdatedOnly() ? updatedSuscriptions() : subscriptions();
}
QSet<GRTag *> GRAccount::filteredRootSubscriptions() const
{
    return showsUpdatedOnly() ? updatedRootSubscriptions() : rootSubscriptions();
}
QSet<GRTag *> GRAccount::filteredFriends() { return showsUpdatedOnly() ? updatedFriends() : friends(); }

void GRAccount::changeShowUpdated(bool showUpdated)
{
    // Nothing changes when the flag is already equal. Otherwise every tag outside the
    // insusceptible states loses its updated date and latest timestamp before the flag is stored.
    if (showUpdated == this->showUpdated())
        return;
    const QSet<GRTag *> kept = insusceptibleStates();
    for (GRTag *tag : tags()) {
        if (kept.contains(tag))
            continue;
        tag->setUpdatedDate({});
        tag->setLatestTimestamp({});
    }
    setShowUpdated(showUpdated);
}

// Ids

QString GRAccount::fullId(const QString &shortStateId) const
{
    const QString user = userid();
    // A null user id, never set or cleared, leaves the short id unchanged.
    return user.isNull() ? shortStateId : GRStreamId::idByReplacingIdWithNewId(shortStateId, user);
}

void GRAccount::setUserIDFromLabelID(const QString &id)
{
    const QString user = GRStreamId::extractUserIDFromID(id);
    // An id without a user part teaches nothing: an empty user id would break every state id.
    if (user.isEmpty())
        return;
    completeFetchedState();
    // The states are collected before setUserid so that their current ids are renamed. The old
    // cache keys stay behind as extra entries.
    const QSet<GRTag *> stateTags = states();
    setUserid(user);
    foundation::log(QStringLiteral("userid: %1").arg(user));
    for (GRTag *tag : stateTags) {
        const QString renamed = GRStreamId::idByReplacingIdWithNewId(tag->id(), user);
        tag->setId(renamed);
        m_cachedTags.insert(renamed, tag);
    }
    if (GRTag *notes = stateNotes())
        m_cachedTags.insert(notesLinkId(user), notes);
}

// Sort ids and orderings

QString GRAccount::sortidForTag(GRTag *tag)
{
    // Normally the next number is the answer: latest 10000005 gives "10000006".
    const quint32 next = latestSortId() + 1;
    setLatestSortId(next);
    const QString candidate = QString::number(next);
    if (candidate.size() <= 8)
        return candidate;

    // Once nine digits would be needed, every tag, the new one included, is renumbered in its
    // current sortid order from 10000001, and the latest id is set just past them. Three tags
    // become 10000001..10000003, and "10000004" is returned and stored as latest.
    QList<GRTag *> all = tags().values();
    if (!all.contains(tag))
        all.append(tag);
    std::stable_sort(all.begin(), all.end(), [](const GRTag *a, const GRTag *b) { return a->sortid() < b->sortid(); });
    quint32 number = kFirstSortId;
    for (GRTag *each : all)
        each->setSortid(QString::number(++number));
    setLatestSortId(++number);
    return QString::number(number);
}

void GRAccount::insertSortIdForTag(GRTag *tag, GRTag *beforeTag, GRTag *parentTag)
{
    // The ordering of the parent tag, or the root ordering when there is no parent.
    QString ordering = parentTag ? parentTag->subscriptionOrdering() : rootSubscriptionOrdering();
    // Removing from no ordering at all answers the sort id itself, which the append would double.
    if (ordering.isNull())
        ordering = QStringLiteral("");
    // The tag's sort id is taken out first, so the tag moves instead of appearing twice.
    ordering = removeString(tag->sortid(), ordering);
    // The id goes in before beforeTag's id, or at the end. Example: "1000000110000002" with
    // 10000003 put before 10000002 gives "100000011000000310000002".
    if (beforeTag)
        ordering = insertString(tag->sortid(), beforeTag->sortid(), ordering);
    else
        ordering += tag->sortid();
    if (parentTag) {
        parentTag->setSubscriptionOrdering(ordering);
    } else {
        setRootSubscriptionOrdering(ordering);
        if (beforeTag)
            foundation::log(QStringLiteral("\n %1").arg(ordering));
    }
}

QString GRAccount::insertString(const QString &string, const QString &beforeString, const QString &inString)
{
    // With no id to insert before, the ordering comes back unchanged.
    if (beforeString.isNull())
        return inString;
    // Whole sort ids only: a match straddling two neighbours would cut both.
    const qsizetype at = orderingPosition(inString, beforeString);
    // When the id to insert before isn't found, the new id is appended at the end.
    if (at < 0)
        return inString + string;
    QString result = inString;
    return result.insert(at, string);
}

QString GRAccount::removeString(const QString &string, const QString &fromString)
{
    if (fromString.isNull())
        return string;
    const qsizetype at = orderingPosition(fromString, string);
    // An id that isn't in the ordering leaves it unchanged.
    if (at < 0)
        return fromString;
    QString result = fromString;
    return result.remove(at, string.size());
}

void GRAccount::setTagChangeInfo(const QVariantMap &info)
{
    // Kept only in memory; valueForKey answers an empty map as an invalid QVariant.
    changeValueForKey(QStringLiteral("tagChangeInfo"), [&] { m_tagChangeInfo = info; });
}

// Cache folders

QString GRAccount::cacheFolder(QString &path, const QString &subDirectory)
{
    // Each folder path is worked out once and kept until releaseTransientState clears it.
    if (path.isEmpty())
        path = GRAccountFiles::cachedDirectoryWithSubDirectory(subDirectory);
    return path;
}

QString GRAccount::dictoryForDownloadedImage()
{
    return cacheFolder(m_imageFolder, GRAccountFiles::imagesSubDirectoryForEmail(email()));
}

QString GRAccount::dictoryForDownloadedThumbImage()
{
    return cacheFolder(m_thumbFolder, GRAccountFiles::thumbsSubDirectoryForEmail(email()));
}

QString GRAccount::pathForDownloadedImage(const QString &fileName)
{
    return QDir(dictoryForDownloadedImage()).filePath(fileName);
}

QString GRAccount::pathForDownloadedThumbImage(const QString &fileName)
{
    return QDir(dictoryForDownloadedThumbImage()).filePath(fileName);
}

// Requests

void GRAccount::setStatus(int status)
{
    // An equal status is skipped, so observers get no empty change.
    if (status == m_status)
        return;
    changeValueForKey(QStringLiteral("status"), [&] { m_status = status; });
}

void GRAccount::setUnreadCountSynced(bool synced)
{
    changeValueForKey(QStringLiteral("unreadCountSynced"), [&] { m_unreadCountSynced = synced; });
}

OWHttpRequest::HeaderFields GRAccount::headerFields() const
{
    // With no auth value there are no headers; otherwise an Authorization header carries it.
    if (m_auth.isEmpty())
        return {};
    return {{QByteArrayLiteral("Authorization"), QStringLiteral("GoogleLogin auth=%1").arg(m_auth).toUtf8()}};
}

void GRAccount::run() { m_client->run(); }
void GRAccount::refresh() { m_client->refresh(); }
void GRAccount::login() { m_client->login(); }
void GRAccount::requestToken() { m_client->requestToken(); }
void GRAccount::requestRecommendTagList() { m_client->requestList(Recommendations); }
void GRAccount::requestSubscriptionList() { m_client->requestList(SubscriptionList); }
void GRAccount::requestTagList() { m_client->requestList(TagList); }
void GRAccount::requestFriendList() { m_client->requestList(FriendList); }
void GRAccount::requestUnreadCount() { m_client->requestList(UnreadCounts); }

void GRAccount::runSynchronize()
{
    // The full list sequence runs when item sync is configured, a refresh is forced, or there are
    // no subscriptions; otherwise only unread counts are asked for.
    if (GRConfiguration::sharedInstance()->synchronizeItems() || isForceToRefresh() || subscriptions().isEmpty())
        requestRecommendTagList();
    else
        requestUnreadCount();
}

void GRAccount::editQueueDidEndOperation(GROperation *operation, bool succeeded)
{
    // Operations with no tag id, or whose tag is gone, change nothing.
    GRTag *tag = operation->tagId().isEmpty() ? nullptr : getTagById(operation->tagId());
    if (!tag)
        return;
    // A mark-as-read operation lowers the tag's outstanding count, never below zero.
    if (operation->isMarkAsRead() && tag->operationCount() > 0)
        tag->setOperationCount(tag->operationCount() - 1);
    if (succeeded && operation->isRenameTag()) {
        const QString renamed = GROperation::labelIdWithTitle(tag->id(), operation->title());
        // A null id from labelIdWithTitle leaves the tag's id as it was.
        if (!renamed.isNull()) {
            tag->setId(renamed);
            m_cachedTags.insert(renamed, tag);
        }
        // The old id found the folder only until the service knew the new one; a new folder
        // may take that name now.
        if (tag->id() != operation->tagId())
            m_cachedTags.remove(operation->tagId());
    }
}

void GRAccount::startDownloadAllItemsByTags(const QList<GRTag *> &tags)
{
    if (tags.isEmpty())
        return;
    // Any earlier downloader is stopped first, and that sets the status to Idle before it becomes
    // DownloadingItems.
    stopDownloadAllItems();
    setStatus(DownloadingItems);
    m_downloadAllItems = std::make_unique<GRDownloadAllItems>(tags);
    m_downloadAllItems->setDelegate(this);
    // May finish (and release the downloader) at once when no tag needs a refresh.
    m_downloadAllItems->setPaused(false);
    // Checked again because setPaused can finish at once, and downloadAllItemsFinishedDownload
    // then resets the pointer.
    if (m_downloadAllItems)
        m_downloadAllItems->startRefresh();
}

void GRAccount::stopDownloadAllItems()
{
    // The downloader is moved out first, so the member is already null while it is stopped and
    // detached; the local then destroys it at the end of the block.
    if (std::unique_ptr<GRDownloadAllItems> downloader = std::move(m_downloadAllItems)) {
        downloader->stopRefresh();
        downloader->setDelegate(nullptr);
    }
    // The status returns to Idle whether or not a downloader existed.
    setStatus(Idle);
}

void GRAccount::downloadAllItemsWillStartRefresh(GRDownloadAllItems *, GRTag *tag)
{
    foundation::NotificationCenter::defaultCenter().post(TagStartRefreshNotification, this,
                                                         {{QStringLiteral("title"), tag->title()}});
}

void GRAccount::downloadAllItemsFinishedDownload(GRDownloadAllItems *)
{
    stopDownloadAllItems();
}

void GRAccount::cancelAllRequests()
{
    // Cancelling by default keeps pending edits stored.
    cancelAllRequests(GREditQueue::PendingEdits::Store);
}

void GRAccount::cancelAllRequests(GREditQueue::PendingEdits pending)
{
    // Each part is checked because none exist after releaseTransientState.
    if (m_editQueue)
        m_editQueue->cancelAllOperations(pending);
    if (m_client)
        m_client->cancelAll();
    if (m_merge)
        m_merge->cancelAll();
    stopDownloadAllItems();
}

QVariant GRAccount::valueForKey(const QString &key) const
{
    // Status, tag change info and unread count sync live only in memory and are answered here.
    // Tags come back as a list in the same record order the change indexes use.
    if (key == QLatin1String("status"))
        return m_status;
    if (key == QLatin1String("tagChangeInfo"))
        return m_tagChangeInfo.isEmpty() ? QVariant() : QVariant(m_tagChangeInfo);
    if (key == QLatin1String("unreadCountSynced"))
        return m_unreadCountSynced;
    if (key == QLatin1String("tags")) {
        QVariantList list;
        for (GRTag *tag : inRecordOrder(tags()))
            list.append(tagValue(tag));
        return list;
    }
    return ObservableObject::valueForKey(key);
}
