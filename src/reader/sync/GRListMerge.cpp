#include "reader/sync/GRListMerge.h"

#include "core/GRUtility.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "reader/GRAccount.h"
#include "reader/sync/GRAccountClient.h"
#include "reader/GRAccountDelegate.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRFriend.h"
#include "reader/model/GRItemStateIDs.h"
#include "reader/parsers/GRJsonParser.h"
#include "reader/model/GRStreamId.h"
#include "reader/model/GRTag.h"
#include "reader/parsers/GRXMLObjectParser.h"

#include <algorithm>

namespace {

bool isStateStream(const QString &id, const QString &userId)
{
    if (!userId.isEmpty())
        return id.contains(QStringLiteral("user/%1/state").arg(userId));
    // Before the user id is known, any user's state stream.
    return id.startsWith(QStringLiteral("user/")) && id.indexOf(QStringLiteral("/state/")) == id.indexOf(u'/', 5);
}

// The list of the root object that a reply of the kind is made of.
QString listNameOf(int kind)
{
    switch (kind) {
    case GRAccount::TagList:
        return QStringLiteral("tags");
    case GRAccount::FriendList:
        return QStringLiteral("friends");
    case GRAccount::SubscriptionList:
        return QStringLiteral("subscriptions");
    default:
        return {};
    }
}

bool listsFollowing(const QVariant &types)
{
    const QVariantList list = types.toList();
    return std::any_of(list.cbegin(), list.cend(), [](const QVariant &type) { return type.toString() == "1"; });
}

} // namespace

GRListMerge::GRListMerge(GRAccount &account) : m_account(account) {}

GRListMerge::~GRListMerge()
{
    cancelAll();
}

void GRListMerge::parse(int kind, const QVariant &context, const QByteArray &body)
{
    std::shared_ptr<GRParser> parser;
    if (const QString list = listNameOf(kind); !list.isEmpty()) {
        auto xmlParser = std::make_shared<GRXMLObjectParser>();
        xmlParser->setExpectedList(list);
        parser = xmlParser;
    } else {
        parser = std::make_shared<GRJsonParser>();
    }
    parser->setDelegate(this);
    parser->setIdentity(context);
    m_parsers.append(parser);
    parser->parse(body);
}

void GRListMerge::cancelAll()
{
    const QList<std::shared_ptr<GRParser>> parsers = m_parsers;
    for (const std::shared_ptr<GRParser> &parser : parsers) {
        parser->setDelegate(nullptr);
        parser->cancel();
    }
    m_parsers.clear();
    m_unHandledObjectsMap.clear();
}

int GRListMerge::kindOf(const GRParser *parser)
{
    return parser->identity().toMap().value(QStringLiteral("status")).toInt();
}

void GRListMerge::removeParser(GRParser *parser)
{
    m_parsers.removeIf([parser](const std::shared_ptr<GRParser> &held) { return held.get() == parser; });
}

void GRListMerge::markSeen(const GRParser *parser, GRTag *tag)
{
    const auto snapshot = m_unHandledObjectsMap.find(parser);
    if (snapshot != m_unHandledObjectsMap.end())
        snapshot->remove(tag);
}

void GRListMerge::save()
{
    // Never behind an import's save on the main thread; an import saves the main context first.
    m_save.save(m_account.context());
}

// Reports

void GRListMerge::parserDidBeginParsing(GRParser *parser)
{
    const int kind = kindOf(parser);
    QSet<GRTag *> snapshot;
    switch (kind) {
    case GRAccount::TagList:
        snapshot = m_account.categories();
        // The recommended-sources folder is ours, never the service's: no tag list removes it.
        snapshot.remove(m_account.stateRecommendedSources());
        break;
    case GRAccount::FriendList:
        snapshot = m_account.friends();
        break;
    case GRAccount::SubscriptionList:
        snapshot = m_account.subscriptions();
        break;
    case GRAccount::UnreadCounts:
        snapshot = m_account.tags();
        break;
    case GRAccount::Recommendations:
        if (GRTag *sources = m_account.stateRecommendedSources())
            snapshot = sources->children();
        break;
    default:
        break;
    }
    m_unHandledObjectsMap.insert(parser, snapshot);
}

void GRListMerge::parserDidParsedItem(GRParser *parser, const QVariant &object)
{
    markSeen(parser, m_account.stateRecommendedSources());
    const QVariantMap map = object.toMap();
    switch (kindOf(parser)) {
    case GRAccount::TagList:
        mergeTag(parser, map);
        break;
    case GRAccount::FriendList:
        mergeFriend(parser, map);
        break;
    case GRAccount::SubscriptionList:
        mergeSubscription(parser, map);
        break;
    default:
        break;
    }
}

void GRListMerge::parserDidEndParsing(GRParser *parser, const QVariant &object)
{
    Q_UNUSED(object)
    const int kind = kindOf(parser);
    QSet<GRTag *> leftovers = m_unHandledObjectsMap.take(parser);
    switch (kind) {
    case GRAccount::TagList:
        endTagList(leftovers);
        break;
    case GRAccount::FriendList:
        endFriendList(leftovers);
        break;
    case GRAccount::SubscriptionList:
        endSubscriptionList(leftovers);
        break;
    case GRAccount::UnreadCounts:
        endUnreadCounts(parser->result(), leftovers);
        break;
    case GRAccount::Recommendations:
        endRecommendations(parser->result(), leftovers);
        break;
    default:
        break;
    }
    removeParser(parser);
    if (GRAccountDelegate *delegate = m_account.delegate())
        delegate->accountDidSucceedRequest(&m_account, kind);
}

void GRListMerge::parserDidFailWithError(GRParser *parser, const foundation::Error &error)
{
    foundation::log(QStringLiteral("%1 error: %2").arg(QLatin1String(Q_FUNC_INFO), error.toString()));
    const int kind = kindOf(parser);
    // Nothing is deleted or saved, and the request ends so that the next sync can run.
    m_unHandledObjectsMap.remove(parser);
    removeParser(parser);
    if (m_client)
        m_client->failRequest(kind, error);
}

// One object of a list

void GRListMerge::mergeTag(const GRParser *parser, const QVariantMap &object)
{
    const QString id = object.value(QStringLiteral("id")).toString();
    if (id.isEmpty())
        return;
    if (m_account.userid().isEmpty())
        m_account.setUserIDFromLabelID(id);
    if (GRTag *tag = m_account.getTagById(id)) {
        markSeen(parser, tag);
        return;
    }
    if (isStateStream(id, m_account.userid()))
        return;
    GRTag *label = GRTag::createNewTagInManagedObjectContext(m_account.context());
    label->setType(GRTag::LabelType);
    label->setId(id);
    label->setTitle(GRUtility::decodeSpecialCharactersEx(GRStreamId::extractTitleById(id)));
    label->setSortid(m_account.sortidForTag(label));
    m_account.addTagsObject(label);
}

void GRListMerge::mergeFriend(const GRParser *parser, const QVariantMap &object)
{
    GRTag *people = m_account.statePeopleYouFollow();
    const QString stream = object.value(QStringLiteral("stream")).toString();
    if (!people || stream.isEmpty())
        return;
    const bool following = listsFollowing(object.value(QStringLiteral("types")));
    if (auto *person = dynamic_cast<GRFriend *>(people->getChildById(stream))) {
        // One no longer followed stays unseen and leaves the followed people at the end.
        if (following) {
            person->updatedByObject(object);
            markSeen(parser, person);
        }
        return;
    }
    if (!following || stream == gGRItemStateIDs()->broadcast)
        return;
    GRFriend *person = GRFriend::createNewFriendInManagedObjectContext(m_account.context());
    person->setType(GRTag::FriendType);
    person->setId(stream);
    const QString displayName = object.value(QStringLiteral("displayName")).toString();
    person->setTitle(displayName.isEmpty() ? QStringLiteral("Anonymous") : displayName);
    person->setValuesForKeysWithDictionary(object);
    m_account.addTagsObject(person);
    people->addChildrenObject(person);
}

void GRListMerge::mergeSubscription(const GRParser *parser, const QVariantMap &object)
{
    const QString id = object.value(QStringLiteral("id")).toString();
    if (id.isEmpty())
        return;
    const QString title = GRUtility::decodeSpecialCharactersEx(object.value(QStringLiteral("title")).toString());
    const QVariantList categories = object.value(QStringLiteral("categories")).toList();
    if (GRTag *tag = m_account.getTagById(id)) {
        if (title != tag->title())
            tag->setTitle(title);
        const QSet<GRTag *> before = tag->parents();
        const QSet<GRTag *> named = categoriesByObjectsWithChild(categories, tag);
        // Through each folder, so the folder records the change and the list moves the row at once.
        const QSet<GRTag *> left = QSet<GRTag *>(before).subtract(named);
        for (GRTag *folder : left)
            folder->removeChildren({tag});
        markSeen(parser, tag);
        return;
    }
    GRFeed *feed = GRFeed::createNewFeedInManagedObjectContext(m_account.context());
    feed->setType(GRTag::SubscriptionType);
    feed->setId(id);
    feed->setTitle(title);
    feed->setFirstitemmsec(foundation::stringValue(object.value(QStringLiteral("firstitemmsec"))));
    feed->setSortid(m_account.sortidForTag(feed));
    feed->setLink(id);
    categoriesByObjectsWithChild(categories, feed);
    m_account.addTagsObject(feed);
}

QSet<GRTag *> GRListMerge::categoriesByObjectsWithChild(const QVariantList &categories, GRTag *child)
{
    QSet<GRTag *> folders;
    for (const QVariant &category : categories) {
        const QVariantMap map = category.toMap();
        const QString id = map.value(QStringLiteral("id")).toString();
        if (id.isEmpty())
            continue;
        GRTag *folder = m_account.getTagById(id);
        if (folder) {
            const QString ordering = folder->subscriptionOrdering();
            if (ordering.isNull())
                folder->setSubscriptionOrdering(child->sortid());
            else if (!ordering.contains(child->sortid()))
                folder->setSubscriptionOrdering(ordering + child->sortid());
            if (!folder->children().contains(child))
                folder->addChildrenObject(child);
        } else {
            folder = GRTag::createNewTagInManagedObjectContext(m_account.context());
            folder->setType(GRTag::LabelType);
            folder->setId(id);
            folder->setTitle(map.value(QStringLiteral("label")).toString());
            folder->setSortid(m_account.sortidForTag(folder));
            folder->setSubscriptionOrdering(child->sortid());
            folder->addChildrenObject(child);
            m_account.addTagsObject(folder);
        }
        folders.insert(folder);
    }
    return folders;
}

// The end of a list

void GRListMerge::endTagList(QSet<GRTag *> &leftovers)
{
    if (!leftovers.isEmpty()) {
        m_account.removeTags(leftovers);
        GRTag::deleteTags(leftovers);
    }
    save();
    m_account.setStatus(GRAccount::Idle);
}

void GRListMerge::endFriendList(const QSet<GRTag *> &leftovers)
{
    // The records stay: only the link to the followed people goes.
    if (GRTag *people = m_account.statePeopleYouFollow()) {
        for (GRTag *person : leftovers)
            people->removeChildrenObject(person);
    }
    m_account.setStatus(GRAccount::Idle);
    foundation::NotificationCenter::defaultCenter().post(GRAccount::FriendListDidSyncNotification, &m_account);
}

void GRListMerge::endSubscriptionList(QSet<GRTag *> &leftovers)
{
    for (GRTag *feed : leftovers) {
        if (feed->parentsCount() > 0) {
            const QSet<GRTag *> parents = feed->parents();
            for (GRTag *parent : parents)
                parent->removeChildrenObject(feed);
        }
    }
    if (!leftovers.isEmpty()) {
        m_account.removeTags(leftovers);
        GRTag::deleteTags(leftovers);
    }
    save();
    m_account.setStatus(GRAccount::Idle);
}

void GRListMerge::endUnreadCounts(const QVariant &result, QSet<GRTag *> &leftovers)
{
    const QVariantMap reply = result.toMap();
    const QVariant counts = reply.value(QStringLiteral("unreadcounts"));
    // Without a list of counts (missing, null, anything else) the reply says nothing of the tags.
    if (counts.typeId() != QMetaType::QVariantList || foundation::boolValue(reply.value(QStringLiteral("denied")))) {
        // An unusable reply changes no count.
        leftovers.clear();
        m_account.setUnreadCountSynced(false);
    } else {
        for (const QVariant &entry : counts.toList()) {
            QVariantMap info = entry.toMap();
            // The tags' arithmetic keeps counts within the cap; a service that does not cap is capped here.
            const qint64 count = foundation::integerValue(info.value(QStringLiteral("count")));
            info.insert(QStringLiteral("count"), std::min(count, GRTag::UnreadCountCap));
            if (GRTag *tag = m_account.getTagById(info.value(QStringLiteral("id")).toString())) {
                leftovers.remove(tag);
                tag->updateByUnreadCountsInfo(info);
            }
        }
        for (GRTag *tag : leftovers) {
            if (tag->unreadCount() != 0) {
                tag->setUnreadCount(0);
                tag->setNeedRefresh(true);
            }
        }
        m_account.setUnreadCountSynced(true);
    }
    m_account.setStatus(GRAccount::Idle);
}

void GRListMerge::endRecommendations(const QVariant &result, QSet<GRTag *> &leftovers)
{
    Q_UNUSED(leftovers) // recommended feeds no longer recommended stay
    GRTag *sources = m_account.stateRecommendedSources();
    for (const QVariant &entry : result.toMap().value(QStringLiteral("recs")).toList()) {
        const QVariantMap rec = entry.toMap();
        const QString streamId = rec.value(QStringLiteral("streamId")).toString();
        if (streamId.isEmpty())
            continue;
        const QString title = GRUtility::decodeSpecialCharactersEx(rec.value(QStringLiteral("title")).toString());
        if (GRTag *tag = m_account.getTagById(streamId)) {
            if (title != tag->title())
                tag->setTitle(title);
            continue;
        }
        GRFeed *feed = GRFeed::createNewFeedInManagedObjectContext(m_account.context());
        feed->setType(GRTag::RecommendedSourceType);
        feed->setId(streamId);
        feed->setTitle(title);
        feed->setFirstitemmsec(foundation::stringValue(rec.value(QStringLiteral("firstitemmsec"))));
        feed->setSortid(m_account.sortidForTag(feed));
        feed->setLink(streamId);
        m_account.addTagsObject(feed);
        if (sources)
            addRecommendedFeed(feed, sources);
    }
    save();
    m_account.setStatus(GRAccount::Idle);
}

void GRListMerge::addRecommendedFeed(GRTag *feed, GRTag *folder)
{
    // A recommended feed joins the folder locally only: the service is not told.
    const QSet<GRTag *> children = folder->children();
    if (children.contains(feed))
        return;
    if (children.isEmpty())
        folder->setNeedRefresh(true);
    folder->setUnreadCount(std::min(folder->unreadCount() + feed->unreadCount(), GRTag::UnreadCountCap));
    if (children.size() == 1)
        folder->setUpdatedDate({});
    if (folder->continuation().isNull())
        folder->setContinuation(QStringLiteral(""));
    folder->addChildrenObject(feed);
}
