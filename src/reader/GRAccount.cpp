#include "reader/GRAccount.h"

#include "platform/foundation/StandardPaths.h"
#include "platform/store/Context.h"
#include "core/GRConfiguration.h"
#include "reader/GRCoreData.h"
#include "reader/GRItemStateIDs.h"
#include "reader/GRStreamId.h"
#include "reader/GRTag.h"

#include <QDir>

namespace {

GRAccount *gCurrentAccount = nullptr;

} // namespace

GRAccount *GRAccount::currentAccount()
{
    return gCurrentAccount;
}

GRAccount *GRAccount::reloadCurrentAccount()
{
    if (gCurrentAccount)
        GRCoreData::safeSave(gCurrentAccount->context());
    gCurrentAccount = nullptr;
    const QString email = GRConfiguration::sharedInstance()->currentAccountDictionary().value("AccountEmail").toString();
    if (email.isEmpty() || !GRCoreData::openCoreData(email))
        return nullptr;
    store::Context *context = GRCoreData::sharedInstance()->managedObjectContext();
    const QList<store::ManagedObject *> found = GRCoreData::fetchObjectsInContext(context, "Account");
    auto *account = found.isEmpty() ? context->insert<GRAccount>("Account") : static_cast<GRAccount *>(found.first());
    account->setValue("email", email);
    gCurrentAccount = account;
    GRCoreData::safeSave(context);
    return account;
}

QString GRAccount::userid() const { return value("userid").toString(); }

void GRAccount::setUserid(const QString &userid)
{
    willChangeValueForKey("userid");
    setValue("userid", userid);
    didChangeValueForKey("userid");
    if (!userid.isEmpty())
        GRItemStateIDs::setStateFullIDWithUserID(userid);
}

quint32 GRAccount::latestSortId() const { return quint32(value("latestSortId").toLongLong()); }
void GRAccount::setLatestSortId(quint32 sortId) { setValue("latestSortId", qint64(sortId)); }

QSet<GRTag *> GRAccount::tags() const
{
    QSet<GRTag *> all;
    for (store::ManagedObject *object : objects("tags"))
        all.insert(static_cast<GRTag *>(object));
    return all;
}

void GRAccount::addTagsObject(GRTag *tag)
{
    willChangeValueForKey("tags");
    addObject("tags", tag);
    didChangeValueForKey("tags");
    m_cachedTags.insert(tag->id(), tag);
}

GRTag *GRAccount::getTagById(const QString &id)
{
    if (m_cachedTags.isEmpty()) {
        for (GRTag *tag : tags())
            m_cachedTags.insert(tag->id(), tag);
    }
    return m_cachedTags.value(id);
}

GRTag *GRAccount::stateTag(GRTag *&field, const QString &shortId, qint64 type)
{
    if (field)
        return field;
    const QString id = shortId.startsWith("user/") ? GRStreamId::fullIDWithShortIDAndUserID(shortId, userid()) : shortId;
    field = getTagById(id);
    if (!field) {
        field = GRTag::createNewTagInManagedObjectContext(context());
        field->setType(type);
        field->setId(id);
        field->setSortid(sortidForTag(field));
        addTagsObject(field);
    }
    return field;
}

GRTag *GRAccount::stateAllItems() { return stateTag(m_stateAllItems, "user/-/state/com.google/reading-list", 1); }
GRTag *GRAccount::stateRecommendedSources() { return stateTag(m_stateRecommendedSources, "pop/topic/top/language1/", 2); }
GRTag *GRAccount::stateKeptUnread() { return stateTag(m_stateKeptUnread, "user/-/state/com.google/kept-unread", 1); }
GRTag *GRAccount::stateStarred() { return stateTag(m_stateStarred, "user/-/state/com.google/starred", 1); }
GRTag *GRAccount::stateShared() { return stateTag(m_stateShared, "user/-/state/com.google/broadcast", 1); }
GRTag *GRAccount::stateNotes() { return stateTag(m_stateNotes, "user/-/state/com.google/created", 1); }
GRTag *GRAccount::statePeopleYouFollow() { return stateTag(m_statePeopleYouFollow, "user/-/state/com.google/broadcast-friends", 1); }
GRTag *GRAccount::stateComments() { return stateTag(m_stateComments, "user/-/state/com.google/broadcast-friends-comments", 1); }

QSet<GRTag *> GRAccount::insusceptibleStates()
{
    return {stateStarred(), stateShared(), stateNotes(), stateComments(), stateKeptUnread()};
}

QSet<GRTag *> GRAccount::subscriptions() const
{
    QSet<GRTag *> found;
    for (GRTag *tag : tags()) {
        if (tag->type() == GRTag::SubscriptionType)
            found.insert(tag);
    }
    return found;
}

void GRAccount::setUserIDFromLabelID(const QString &id)
{
    if (id.isEmpty())
        return;
    setUserid(GRStreamId::extractUserIDFromID(id));
}

QString GRAccount::sortidForTag(GRTag *tag)
{
    Q_UNUSED(tag)
    const quint32 next = std::max<quint32>(latestSortId(), 10000000) + 1;
    setLatestSortId(next);
    return QString::number(next);
}

void GRAccount::setTagChangeInfo(const QVariantMap &info)
{
    willChangeValueForKey("tagChangeInfo");
    m_tagChangeInfo = info;
    didChangeValueForKey("tagChangeInfo");
}

QString GRAccount::cacheFolder(const QString &subDirectory) const
{
    const QString folder = foundation::StandardPaths::cachesPath() + "/" + value("email").toString() + "/" + subDirectory;
    QDir().mkpath(folder);
    return folder;
}

QString GRAccount::pathForDownloadedImage(const QString &fileName)
{
    return cacheFolder("images") + "/" + fileName;
}

QString GRAccount::pathForDownloadedThumbImage(const QString &fileName)
{
    return cacheFolder("thumbs") + "/" + fileName;
}

QVariant GRAccount::valueForKey(const QString &key) const
{
    if (key == "tagChangeInfo")
        return m_tagChangeInfo;
    return ObservableObject::valueForKey(key);
}
