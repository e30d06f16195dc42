/*
 * Turns one item object of a stream contents reply into a stored "Item" entity with its Content,
 * and keeps that item in step with later replies, user actions and deletion. The user's state
 * flags are memberships in the stored, sorted categories list: setFlag, the add/remove category
 * calls and updateWithDic all rewrite that list, with a change announced under the flag's key.
 * Picture records are cached from "picturesContainer" by savedPictures and written back by
 * storePictures after each change and before a save. The summary-derived picture list is rebuilt
 * lazily after setSummary or faulting. File names captured in prepareForDeletion are removed from
 * disk only in didSave, once the deletion is saved.
 */
#include "reader/model/GRItem.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/store/Context.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/StoreCoordinator.h"
#include "core/GRUtility.h"
#include "reader/GRAccount.h"
#include "reader/model/GRContent.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRItemStateIDs.h"
#include "reader/model/GRPictureFolders.h"
#include "reader/sync/GRReadItemsWhileSyncing.h"
#include "reader/model/GRStreamId.h"
#include "reader/model/GRSummaryHtml.h"
#include "reader/model/GRTag.h"
#include "reader/model/ToManyMutation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

const QString GRItem::NoContentHtml = QStringLiteral(
    "<div style=\"clear:both;font-style:italic;font-size:13pt;color:gray;text-align:center;"
    "vertical-align:middle\">No Content</div>");
const QString GRItem::UnknownTitle = QStringLiteral("(title unknown)");
const QString GRItem::NoThumbPicture = QStringLiteral("None");
const QString GRItem::ParpareForDeletionNotification = QStringLiteral("GRItemParpareForDeletionNotification");

namespace {

const QString CategoriesKey = QStringLiteral("categories");
const QString ParentTagsKey = QStringLiteral("parentTags");
const QString PicturesKey = QStringLiteral("pictures");
const QString PicturesContainerKey = QStringLiteral("picturesContainer");

// The state ids carry the user's id once it is known; before that they hold "-".
bool stateIdsKnown(const GRItemStateIDs &ids)
{
    return !ids.read.startsWith(QStringLiteral("user/-/"));
}

QVariantMap mapAt(const QVariantMap &object, const QString &key)
{
    return object.value(key).toMap();
}

// JSON nulls become missing values so that the stored lists stream.
QVariant storable(const QVariant &value)
{
    // Nulls anywhere in the tree become invalid QVariants; lists and maps are rebuilt member by
    // member so nested nulls go too, and any other value passes through unchanged.
    if (foundation::isNullValue(value))
        return {};
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList list;
        for (const QVariant &member : value.toList())
            list.append(storable(member));
        return list;
    }
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.begin(); it != source.end(); ++it)
            map.insert(it.key(), storable(it.value()));
        return map;
    }
    return value;
}

QString itemTitle(const QVariantMap &object)
{
    // The title is decoded, "<br>" in any case becomes a newline, then it is cut to 100 by
    // textFromString and decoded again; an empty result at either stage yields UnknownTitle.
    QString title = GRUtility::decodeSpecialCharactersEx(object.value("title").toString());
    if (!title.isEmpty()) {
        static const QRegularExpression lineBreak(QStringLiteral("<br>"), QRegularExpression::CaseInsensitiveOption);
        title.replace(lineBreak, QStringLiteral("\n"));
        title = GRUtility::decodeSpecialCharactersEx(GRUtility::textFromString(title, 100));
    }
    return title.isEmpty() ? GRItem::UnknownTitle : title;
}

// The note block of an item someone shared with a comment; the author is feed text.
QString noteText(const QVariantList &annotations)
{
    // Only the first annotation is used; with none, value(0) gives an empty map, so both
    // placeholders are filled with empty text.
    const QVariantMap first = annotations.value(0).toMap();
    return QStringLiteral("<blockquote>Shared by %1 <br>%2</blockquote>")
        .arg(first.value("author").toString().toHtmlEscaped(), first.value("content").toString());
}

bool hasAnnotations(const QVariantMap &object)
{
    return !object.value("annotations").toList().isEmpty();
}

// Learns the user's id from the first category that carries one, on the main thread where
// the account lives.
void learnUserId(const QVariantList &categories)
{
    // Once the state ids carry a user id there is nothing to learn, so categories are not scanned.
    if (stateIdsKnown(*GRItemStateIDs::current()))
        return;
    for (const QVariant &category : categories) {
        const QString id = category.toString();
        const QString userId = GRStreamId::extractUserIDFromID(id);
        // Ids without a user part, or with the "-" placeholder, cannot tell the user's id.
        if (userId.isEmpty() || userId == "-")
            continue;
        // The id is captured by value because the lambda may run later on the main thread, after
        // categories is gone.
        auto learn = [id] {
            GRAccount *account = GRAccount::currentAccount();
            if (account && account->userid().isEmpty())
                account->setUserIDFromLabelID(id);
        };
        if (foundation::isMainThread())
            learn();
        else
            foundation::runOnMainThread(learn);
        // Stops at the first usable category even when the account update is only queued.
        return;
    }
}

} // namespace

// Building and updating

QString GRItem::summaryOf(const QVariantMap &object)
{
    // A "summary" object wins even if its content is empty; "content" is read only when "summary"
    // is absent.
    if (object.contains("summary"))
        return mapAt(object, "summary").value("content").toString();
    return mapAt(object, "content").value("content").toString();
}

GRItem *GRItem::createWithDic(const QVariantMap &object, GRTag *ownerTag)
{
    store::Context *context = ownerTag->context();
    // The item is only inserted into the owner tag's context here; nothing links it to the tag.
    auto *item = context->insert<GRItem>("Item");
    GRContent *content = GRContent::contentInManagedContext(context);
    item->setObject("content", content);

    item->setValue("title", itemTitle(object));
    item->setValue("id", object.value("id").toString());
    const QVariantList categories = object.value("categories").toList();
    // Runs before the categories are stored so the user's id can be learned from them.
    learnUserId(categories);
    item->setCategoriesQuietly(googleReadCategories(categories));

    const bool summaryGiven = object.contains("summary");
    QString summary = summaryOf(object);
    // An annotated item gets the note block in front of its summary and the note flag, which
    // setNote sets only once the state ids are known.
    if (hasAnnotations(object)) {
        summary = noteText(object.value("annotations").toList()) + summary;
        item->setNote(true);
        // With annotations and no "summary", textStatus is not written here.
        if (summaryGiven)
            item->setValue("textStatus", qint64(SummaryOnly));
    } else {
        // Without annotations, a "summary" marks the text as SummaryOnly; otherwise the "content"
        // body is treated as the full text.
        item->setValue("textStatus", qint64(summaryGiven ? SummaryOnly : FullContent));
    }
    content->setValue("summary", summary);
    // The plain-text preview is 300 characters on iPad and 100 elsewhere, made only when there is
    // a summary and no preview yet.
    if (!summary.isEmpty() && item->pureSummary().isEmpty()) {
        const qsizetype length = GRUtility::isIPadDevice() ? 300 : 100;
        item->setValue("pureSummary",
                       GRUtility::decodeSpecialCharactersEx(GRUtility::textFromString(summary, length)));
    }

    if (object.contains("published"))
        item->setValue("published", foundation::integerValue(object.value("published")));
    item->setValue("author", object.value("author").toString());
    const QVariantList alternates = object.value("alternate").toList();
    if (!alternates.isEmpty())
        item->setValue("link", alternates.first().toMap().value("href").toString());
    const QVariantMap origin = mapAt(object, "origin");
    item->setValue("source_streamid", origin.value("streamId").toString());
    item->setValue("source_title", GRUtility::decodeSpecialCharactersEx(
                                       GRUtility::textFromString(origin.value("title").toString(), 100)));
    item->setValue("source_link", origin.value("htmlUrl").toString());
    if (object.contains("comments"))
        item->setValue("comments", storable(object.value("comments")));
    // The crawl time is stored under the owner tag's id; setTimeStamp ignores an empty crawl time.
    item->setTimeStamp(object.value("crawlTimeMsec").toString(), ownerTag->id());
    return item;
}

void GRItem::updateWithDic(const QVariantMap &object, GRTag *sourceTag)
{
    // An empty category list in the reply leaves the stored categories as they are.
    QSet<QString> updated = googleReadCategories(object.value("categories").toList());
    if (!updated.isEmpty() && updated != categories()) {
        const bool wasRead = read();
        // An item read locally during the sync keeps its read state even if the reply says unread,
        // and its change is not counted again.
        const bool readMeanwhile = isItemReadItemWhileSyncing(objectId());
        if (readMeanwhile)
            updated.insert(GRItemStateIDs::current()->read);
        setCategories(updated);
        // Example: the item was unread and the reply adds the read id, so read() turns true and
        // each parent tag's unread count drops by one; going the other way adds one.
        if (wasRead != read() && !readMeanwhile) {
            const qint64 step = read() ? -1 : 1;
            for (GRTag *tag : parentTags())
                tag->setUnreadItemsCount(tag->unreadItemsCount() + step);
        }
    }
    const QString crawlTime = object.value("crawlTimeMsec").toString();
    // Writes only when the tag's stamp differs, so an unchanged reply dirties nothing.
    if (crawlTime != currentTimeStampForTag(sourceTag))
        setTimeStamp(crawlTime, sourceTag->id());
    const QVariant newComments = storable(object.value("comments"));
    // A missing "comments" key gives an empty list, which clears stored comments only when there
    // were any.
    if (newComments.toList() != comments())
        setValue("comments", newComments);
    if (hasAnnotations(object)) {
        if (!note())
            setNote(true);
    } else if (note()) {
        setNote(false);
        setSummary(summaryOf(object));
    }
    // The read-while-syncing mark is spent once the item has been refreshed.
    removeReadItemWhileSyncing(objectId());
}

QSet<QString> GRItem::googleReadCategories(const QVariantList &ids)
{
    // Only ids with the "user/" prefix are kept; duplicates collapse in the set.
    QSet<QString> user;
    for (const QVariant &id : ids) {
        const QString text = id.toString();
        if (text.startsWith(QStringLiteral("user/")))
            user.insert(text);
    }
    return user;
}

// Stored values

QString GRItem::id() const { return value("id").toString(); }
QString GRItem::title() const { return value("title").toString(); }
QString GRItem::link() const { return value("link").toString(); }
QString GRItem::author() const { return value("author").toString(); }
QString GRItem::source_title() const { return value("source_title").toString(); }
QString GRItem::source_streamid() const { return value("source_streamid").toString(); }
QString GRItem::source_link() const { return value("source_link").toString(); }
qint64 GRItem::published() const { return value("published").toLongLong(); }
QVariantList GRItem::comments() const { return value("comments").toList(); }
QString GRItem::pureSummary() const { return value("pureSummary").toString(); }
QString GRItem::thumbPictureName() const { return value("thumbPictureName").toString(); }
void GRItem::setThumbPictureName(const QString &name)
{
    // Announced under "thumbPictureName" so observers see the new name.
    changeValueForKey("thumbPictureName", [&] { setValue("thumbPictureName", name); });
}
qint64 GRItem::textStatus() const { return value("textStatus").toLongLong(); }
qint64 GRItem::pictureStatus() const { return value("pictureStatus").toLongLong(); }
QVariantMap GRItem::timeStamps() const { return value("timeStamps").toMap(); }

void GRItem::setTextStatus(qint64 status)
{
    changeValueForKey("textStatus", [&] { setValue("textStatus", status); });
}

void GRItem::setPictureStatus(qint64 status)
{
    changeValueForKey("pictureStatus", [&] { setValue("pictureStatus", status); });
}

// State flags

QSet<QString> GRItem::categories() const
{
    // The stored list is turned back into a set, so its sorted order does not matter to callers.
    const QStringList stored = value(CategoriesKey).toStringList();
    return QSet<QString>(stored.begin(), stored.end());
}

void GRItem::setCategoriesQuietly(const QSet<QString> &categories)
{
    // Sorting makes the stored list the same for equal sets; nothing is announced here.
    QStringList sorted(categories.begin(), categories.end());
    sorted.sort();
    setValue(CategoriesKey, sorted);
}

void GRItem::setCategories(const QSet<QString> &categories)
{
    // Announces "categories" around the quiet write.
    changeValueForKey(CategoriesKey, [&] { setCategoriesQuietly(categories); });
}

// Each flag is tested against the current state ids, so it reflects whichever user id those ids
// hold now.
bool GRItem::read() const { return categories().contains(GRItemStateIDs::current()->read); }
bool GRItem::keptUnread() const { return categories().contains(GRItemStateIDs::current()->keptUnread); }
bool GRItem::starred() const { return categories().contains(GRItemStateIDs::current()->starred); }
bool GRItem::shared() const { return categories().contains(GRItemStateIDs::current()->broadcast); }
bool GRItem::liked() const { return categories().contains(GRItemStateIDs::current()->like); }
bool GRItem::fresh() const { return categories().contains(GRItemStateIDs::current()->fresh); }
bool GRItem::note() const { return categories().contains(GRItemStateIDs::current()->created); }

void GRItem::setFlag(const QString &stateId, bool value, const QString &announcedKey)
{
    // The membership is changed on a copy of the set, then written back in one setCategories call.
    QSet<QString> changed = categories();
    if (value)
        changed.insert(stateId);
    else
        changed.remove(stateId);
    // The flag key is announced around the write, so observers see both the flag key and
    // "categories" change; an empty key announces only "categories".
    if (!announcedKey.isEmpty())
        willChangeValueForKey(announcedKey);
    setCategories(changed);
    if (!announcedKey.isEmpty())
        didChangeValueForKey(announcedKey);
}

void GRItem::setRead(bool value) { setFlag(GRItemStateIDs::current()->read, value, "read"); }
void GRItem::setKeptUnread(bool value) { setFlag(GRItemStateIDs::current()->keptUnread, value, "keptUnread"); }
void GRItem::setStarred(bool value) { setFlag(GRItemStateIDs::current()->starred, value, "starred"); }
void GRItem::setShared(bool value) { setFlag(GRItemStateIDs::current()->broadcast, value, "shared"); }
void GRItem::setLiked(bool value) { setFlag(GRItemStateIDs::current()->like, value, "liked"); }
// Fresh passes no key, so only the "categories" change is announced.
void GRItem::setFresh(bool value) { setFlag(GRItemStateIDs::current()->fresh, value, {}); }

void GRItem::setNote(bool value)
{
    const auto ids = GRItemStateIDs::current();
    // With the "-" placeholder ids the created id cannot name this user, so nothing is written.
    if (!stateIdsKnown(*ids))
        return;
    setFlag(ids->created, value, "note");
}

void GRItem::addCategoriesObject(const QString &streamId)
{
    // keyByID may complete the state ids from this stream id, so it runs before the categories
    // copy is changed.
    const QString key = keyByID(streamId);
    QSet<QString> changed = categories();
    changed.insert(streamId);
    // Labels map to no key: they change the list without any announcement, because the quiet
    // setter is used.
    if (!key.isEmpty())
        willChangeValueForKey(key);
    setCategoriesQuietly(changed);
    if (!key.isEmpty())
        didChangeValueForKey(key);
}

void GRItem::removeCategoriesObject(const QString &streamId)
{
    const QString key = keyByID(streamId);
    QSet<QString> changed = categories();
    changed.remove(streamId);
    if (!key.isEmpty())
        willChangeValueForKey(key);
    setCategoriesQuietly(changed);
    if (!key.isEmpty())
        didChangeValueForKey(key);
}

QString GRItem::keyByID(const QString &streamId)
{
    auto ids = GRItemStateIDs::current();
    // A first id that carries a real user id completes the state ids as a side effect, so later
    // lookups match.
    if (!stateIdsKnown(*ids)) {
        const QString userId = GRStreamId::extractUserIDFromID(streamId);
        if (!userId.isEmpty() && userId != "-") {
            GRItemStateIDs::setStateFullIDWithUserID(userId);
            ids = GRItemStateIDs::current();
        }
    }
    if (streamId == ids->read)
        return QStringLiteral("read");
    if (streamId == ids->keptUnread)
        return QStringLiteral("keptUnread");
    if (streamId == ids->starred)
        return QStringLiteral("starred");
    if (streamId == ids->broadcast)
        return QStringLiteral("shared");
    if (streamId == ids->fresh)
        return QStringLiteral("fresh");
    // Any other id, labels included, has no key.
    return {};
}

QStringList GRItem::changedKeysFrom(const QSet<QString> &oldIds, const QSet<QString> &newIds)
{
    QStringList keys;
    // Each side is sorted before looking keys up, so the output order is the same for equal sets.
    auto collect = [&keys](const QSet<QString> &from, const QSet<QString> &without) {
        QStringList ids(from.begin(), from.end());
        ids.sort();
        for (const QString &id : ids) {
            if (without.contains(id))
                continue;
            const QString key = keyByID(id);
            if (!key.isEmpty())
                keys.append(key);
        }
    };
    // Example: old {read}, new {starred} gives ["starred", "read"]: added keys first, then removed
    // ones; ids in both sets are skipped.
    collect(newIds, oldIds);
    collect(oldIds, newIds);
    return keys;
}

QSet<GRTag *> GRItem::categoriesByIds(const QStringList &ids)
{
    QSet<GRTag *> tags;
    GRAccount *account = GRAccount::currentAccount();
    // Without an account no tags can be found; ids with no tag are skipped.
    if (!account)
        return tags;
    for (const QString &id : ids) {
        if (GRTag *tag = account->getTagById(id))
            tags.insert(tag);
    }
    return tags;
}

// Content and crawl times

GRContent *GRItem::content() const
{
    return static_cast<GRContent *>(object("content"));
}

QString GRItem::summary() const
{
    const GRContent *stored = content();
    // A missing or deleted Content reads as the "No Content" block rather than empty text.
    if (!stored || stored->isDeleted())
        return NoContentHtml;
    return stored->summary();
}

void GRItem::setSummary(const QString &summary)
{
    GRContent *stored = content();
    // An item without Content gets a new one in its own context before the summary is written.
    if (!stored) {
        stored = GRContent::contentInManagedContext(context());
        setObject("content", stored);
    }
    if (stored->isDeleted())
        return;
    stored->setSummary(summary);
    // The summary-derived picture list is stale now; allPictures rebuilds it on next use.
    m_allPicturesFound = false;
    m_allPictures.clear();
}

QString GRItem::fullText() const
{
    const GRContent *stored = content();
    if (!stored || stored->isDeleted())
        return NoContentHtml;
    return stored->fullText();
}

void GRItem::setFullText(const QString &fullText)
{
    GRContent *stored = content();
    if (!stored) {
        stored = GRContent::contentInManagedContext(context());
        setObject("content", stored);
    }
    // Unlike setSummary, the picture caches are kept, as they come from the summary only.
    if (!stored->isDeleted())
        stored->setFullText(fullText);
}

QString GRItem::currentTimeStampForTag(const GRTag *tag) const
{
    const QVariant stamp = timeStamps().value(tag->id());
    // A tag with no stamp gives a null string.
    return stamp.isValid() ? stamp.toString() : QString();
}

std::optional<qint64> GRItem::timeStampMsecForTag(const GRTag *tag) const
{
    const QString stamp = currentTimeStampForTag(tag);
    bool ok = false;
    // A whole stamp such as "1700000000000" is returned as is.
    if (const qint64 whole = stamp.toLongLong(&ok); ok)
        return whole;
    // A decimal stamp such as "1700000000000.5" is cut to 1700000000000; the bound keeps the cast
    // inside the qint64 range, and empty or malformed text gives nullopt.
    const double decimal = stamp.toDouble(&ok);
    if (ok && std::fabs(decimal) < 9.2e18)
        return qint64(decimal);
    return std::nullopt;
}

void GRItem::setTimeStamp(const QString &crawlTime, const QString &tagId)
{
    // Empty crawl times or tag ids are ignored, keeping the stored stamp.
    if (crawlTime.isEmpty() || tagId.isEmpty())
        return;
    QVariantMap stamps = timeStamps();
    stamps.insert(tagId, crawlTime);
    // The whole map is rewritten with this tag's stamp replaced or added.
    setValue("timeStamps", stamps);
}

// Tags

QSet<GRTag *> GRItem::parentTags() const
{
    QSet<GRTag *> tags;
    for (store::ManagedObject *object : objects(ParentTagsKey))
        tags.insert(static_cast<GRTag *>(object));
    return tags;
}

void GRItem::changeParentTags(const QSet<GRTag *> &tags, bool add)
{
    // An empty set changes nothing and invalidates no indexes.
    if (tags.isEmpty())
        return;
    ToManyMutation::apply(*this, ParentTagsKey, QList<store::ManagedObject *>(tags.begin(), tags.end()), add);
    // The tags' side changed behind their indexes.
    for (GRTag *tag : tags)
        tag->invalidateItemIndexes();
}

void GRItem::addParentTagsObject(GRTag *tag) { changeParentTags({tag}, true); }
void GRItem::removeParentTagsObject(GRTag *tag) { changeParentTags({tag}, false); }
void GRItem::addParentTags(const QSet<GRTag *> &tags) { changeParentTags(tags, true); }
void GRItem::removeParentTags(const QSet<GRTag *> &tags) { changeParentTags(tags, false); }

// Life and lookup

void GRItem::setHasDeleted(bool deleted)
{
    // Only the in-memory flag changes; the change is announced under "hasDeleted".
    changeValueForKey("hasDeleted", [&] { m_hasDeleted = deleted; });
}

bool GRItem::isMemoryObject() const
{
    const GRCoreData *stack = GRCoreData::sharedInstance();
    // True when there is no shared stack or the item lives in another context, such as one used
    // for import.
    return !stack || context() != stack->managedObjectContext();
}

void GRItem::addReadItemWhileSyncing(const store::ObjectId &id) { GRReadItemsWhileSyncing::add(id); }
void GRItem::removeReadItemWhileSyncing(const store::ObjectId &id) { GRReadItemsWhileSyncing::remove(id); }
bool GRItem::isItemReadItemWhileSyncing(const store::ObjectId &id) { return GRReadItemsWhileSyncing::contains(id); }

QList<GRItem *> GRItem::fetchItemsById(const QString &id)
{
    QList<GRItem *> items;
    GRCoreData *stack = GRCoreData::sharedInstance();
    // Without the shared stack there is nothing to fetch.
    if (!stack)
        return items;
    for (store::ManagedObject *object :
         GRCoreData::fetchObjectsInContext(stack->managedObjectContext(), "Item", store::Predicate::equals("id", id)))
        items.append(static_cast<GRItem *>(object));
    return items;
}

GRItem *GRItem::fetchItemById(const QString &id, GRTag *source, store::Context *context)
{
    // The source tag goes in a one-member list for the template's TAG variable.
    const QVariantList tags{QVariant::fromValue<store::ManagedObject *>(source)};
    store::FetchRequest request =
        context->model().fetchRequestFromTemplate("fetchItemByIDAndSource", {{"ID", id}, {"TAG", tags}});
    // At most one match is fetched; none gives nullptr.
    request.limit = 1;
    const QList<store::ManagedObject *> found = context->fetch(request);
    return found.isEmpty() ? nullptr : static_cast<GRItem *>(found.first());
}

QDateTime GRItem::dateWithString(const QString &string)
{
    if (string.isEmpty())
        return {};
    // The fields are parsed without a zone and then marked UTC as they stand, not converted from
    // local time.
    const QDateTime local = QDateTime::fromString(string, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    if (!local.isValid())
        return {};
    return QDateTime(local.date(), local.time(), QTimeZone::utc());
}

QVariant GRItem::valueForKey(const QString &key) const
{
    static const QStringList flags = {"read", "keptUnread", "starred", "shared", "liked", "fresh", "note"};
    // The case numbers are indexes into flags, so the list and the cases must keep the same order.
    switch (flags.indexOf(key)) {
    case 0:
        return read();
    case 1:
        return keptUnread();
    case 2:
        return starred();
    case 3:
        return shared();
    case 4:
        return liked();
    case 5:
        return fresh();
    case 6:
        return note();
    default:
        break;
    }
    if (key == "hasDeleted")
        return m_hasDeleted;
    // The parent tags come back as an ordered list rather than as the stored set.
    if (key == ParentTagsKey)
        return ToManyMutation::orderedMembers(*this, key);
    if (key == PicturesKey) {
        QVariantList records;
        // Pictures are presented as plain maps built from the cached records.
        for (const GRPictureRef &picture : savedPictures())
            records.append(picture->toMap());
        return records;
    }
    return ObservableObject::valueForKey(key);
}

void GRItem::prepareForDeletion()
{
    // Marked first so receivers of the notification can already see the item as going away.
    setHasDeleted(true);
    foundation::NotificationCenter::defaultCenter().post(ParpareForDeletionNotification, nullptr,
                                                          {{"item", QVariant::fromValue(this)}});
    // The names are captured now because the item's values are gone by didSave, where the files
    // are removed.
    m_pictureFilesAtDeletion.clear();
    for (const GRPictureRef &picture : savedPictures()) {
        if (!picture->file.isEmpty())
            m_pictureFilesAtDeletion.append(picture->file);
    }
    const QString thumb = thumbPictureName();
    // NoThumbPicture marks an item with no thumbnail, so no file is kept for it.
    m_thumbnailAtDeletion = thumb != NoThumbPicture ? thumb : QString();
}

void GRItem::didSave()
{
    // Files go only when the saved change was this item's deletion.
    if (isDeleted())
        deleteSavedImages();
}

void GRItem::willTurnIntoFault()
{
    // The read-while-syncing mark and both picture caches are dropped, so the next access reloads
    // from stored values.
    removeReadItemWhileSyncing(objectId());
    m_allPicturesFound = false;
    m_allPictures.clear();
    m_picturesLoaded = false;
    m_pictures.clear();
}

// Pictures

QList<GRPictureRef> &GRItem::savedPictures() const
{
    // The cache is filled from "picturesContainer" once; callers get a reference and must call
    // storePictures after editing it.
    if (!m_picturesLoaded) {
        m_pictures.clear();
        for (const QVariant &record : value(PicturesContainerKey).toList())
            m_pictures.append(GRPicture::fromMap(record.toMap()));
        m_picturesLoaded = true;
    }
    return m_pictures;
}

// The stored copy follows the saved pictures at once, so no change waits for a save that a
// record edited in place would not cause.
void GRItem::storePictures()
{
    // Nothing was loaded, so the stored value is already current.
    if (!m_picturesLoaded)
        return;
    QVariantList records;
    for (const GRPictureRef &picture : m_pictures)
        records.append(picture->toMap());
    // An empty list is stored as no value, and the write happens only when the value differs, so
    // unchanged pictures dirty nothing.
    const QVariant stored = records.isEmpty() ? QVariant() : QVariant(records);
    if (stored != value(PicturesContainerKey))
        setValue(PicturesContainerKey, stored);
}

void GRItem::willSave()
{
    // Picks up any edits made through the cached records before the item is written.
    storePictures();
}

QList<GRPictureRef> GRItem::pictures() const
{
    return savedPictures();
}

void GRItem::changePictures(const QList<GRPictureRef> &pictures, bool add)
{
    QList<GRPictureRef> &saved = savedPictures();
    // The change is announced as "pictures", then written to the container at once.
    willChangeValueForKey(PicturesKey);
    for (const GRPictureRef &picture : pictures) {
        // Null entries are skipped; adding skips pictures already present, removing drops every
        // equal entry.
        if (!picture)
            continue;
        if (add && !saved.contains(picture))
            saved.append(picture);
        else if (!add)
            saved.removeAll(picture);
    }
    didChangeValueForKey(PicturesKey);
    storePictures();
}

void GRItem::addPicturesObject(const GRPictureRef &picture) { changePictures({picture}, true); }
void GRItem::removePicturesObject(const GRPictureRef &picture) { changePictures({picture}, false); }
void GRItem::addPictures(const QList<GRPictureRef> &pictures) { changePictures(pictures, true); }
void GRItem::removePictures(const QList<GRPictureRef> &pictures) { changePictures(pictures, false); }

QList<GRPictureRef> GRItem::allPictures() const
{
    // Built once from the current summary; setSummary and willTurnIntoFault clear it.
    if (!m_allPicturesFound) {
        m_allPictures = imagesFromHtml(summary());
        m_allPicturesFound = true;
    }
    return m_allPictures;
}

QList<GRPictureRef> GRItem::picturesForEmpty() const
{
    QList<GRPictureRef> empty;
    for (const GRPictureRef &picture : allPictures()) {
        // Pictures the summary names that have no downloaded file yet.
        if (picture->file.isEmpty())
            empty.append(picture);
    }
    return empty;
}

GRPictureRef GRItem::pictureBySrcFromSavedPictures(const QString &src) const
{
    for (const GRPictureRef &picture : savedPictures()) {
        if (picture->src == src)
            return picture;
    }
    return nullptr;
}

GRPictureRef GRItem::pictureBySrcFromAllPictures(const QString &src) const
{
    for (const GRPictureRef &picture : allPictures()) {
        if (picture->src == src)
            return picture;
    }
    return nullptr;
}

GRPictureRef GRItem::pictureByHref(const QString &href) const
{
    for (const GRPictureRef &picture : allPictures()) {
        // A picture without href is matched by its src; the address is decoded before comparing
        // with href.
        const QString address = picture->href.isEmpty() ? picture->src : picture->href;
        if (GRUtility::decodeSpecialCharactersEx(address) == href)
            return picture;
    }
    return nullptr;
}

QList<GRPictureRef> GRItem::imagesFromHtml(const QString &html) const
{
    // Pictures are found in the html, with saved pictures looked up by src.
    return GRSummaryHtml::imagesFromHtml(html, [this](const QString &src) { return pictureBySrcFromSavedPictures(src); });
}

QString GRItem::localHtmlFromHtml(const QString &html) const
{
    // With no pictures in the summary the html is returned unchanged.
    if (allPictures().isEmpty())
        return html;
    return GRSummaryHtml::localHtmlFromHtml(html, [this](const QString &src) { return pictureBySrcFromAllPictures(src); });
}

void GRItem::removeContentsFromHtml(const QStringList &contents, QString &html)
{
    GRSummaryHtml::removeContentsFromHtml(contents, html);
}

void GRItem::removeAllPictureFiles()
{
    // Only the file names are cleared; the records stay, and the change is written at once.
    for (const GRPictureRef &picture : savedPictures())
        picture->file.clear();
    storePictures();
}

void GRItem::verifyImagesWithPath()
{
    GRAccount *account = GRAccount::currentAccount();
    if (!account)
        return;
    bool forgotten = false;
    for (const GRPictureRef &picture : savedPictures()) {
        // A file name whose file is missing under the account's image path is forgotten.
        if (!picture->file.isEmpty() && !QFileInfo::exists(account->pathForDownloadedImage(picture->file))) {
            picture->file.clear();
            forgotten = true;
        }
    }
    // Writes only when a name was cleared.
    if (forgotten)
        storePictures();
    const QString thumb = thumbPictureName();
    // The NoThumbPicture marker is left alone; a missing thumbnail file clears the name through
    // the announcing setter.
    if (!thumb.isEmpty() && thumb != NoThumbPicture && !QFileInfo::exists(account->pathForDownloadedThumbImage(thumb)))
        setThumbPictureName({});
}

void GRItem::deleteSavedImages()
{
    store::Context *owner = context();
    // An item with no context cannot tell its store's folders.
    if (!owner)
        return;
    // Paths are built in the folders of this item's own store, and a folder that is not known is
    // skipped.
    const GRPictureFolders::Folders folders = GRPictureFolders::forStore(owner->coordinator().path());
    QStringList paths;
    if (!folders.pictures.isEmpty()) {
        for (const QString &file : std::as_const(m_pictureFilesAtDeletion))
            paths.append(QDir(folders.pictures).filePath(file));
    }
    if (!folders.thumbnails.isEmpty() && !m_thumbnailAtDeletion.isEmpty())
        paths.append(QDir(folders.thumbnails).filePath(m_thumbnailAtDeletion));
    // Cleared at once, so a second call finds nothing to remove.
    m_pictureFilesAtDeletion.clear();
    m_thumbnailAtDeletion.clear();
    if (paths.isEmpty())
        return;
    // Failures are of no consequence: the files were the item's alone.
    QThreadPool::globalInstance()->start([paths] {
        for (const QString &path : paths)
            QFile::remove(path);
    });
}
