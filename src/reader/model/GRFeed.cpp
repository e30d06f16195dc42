/*
 * Runs a feed's own subscribe and unsubscribe calls, one at a time, through a shared operation
 * whose delegate is the feed. A request sets the status and builds and starts the call. Success or
 * failure is accepted only from the current call: it ends the call, then either adds the feed to
 * the account's tags (copying a search result into the account's store) or deletes it, or shows
 * the error alert. The file also derives the favicon address from the site link and the address
 * from the id.
 */
#include "reader/model/GRFeed.h"

#include "platform/foundation/Dispatch.h"
#include "platform/store/Context.h"
#include "reader/GRAccount.h"
#include "reader/GRErrorManager.h"
#include "reader/edits/GROperation.h"

#include <algorithm>

namespace {

const QString FeedPrefix = QStringLiteral("feed/");

} // namespace

GRFeed::GRFeed() = default;

GRFeed::~GRFeed()
{
    if (m_operation) {
        // The delegate is cleared first, so that the stopped call reports nothing to a feed being
        // destroyed.
        m_operation->setDelegate(nullptr);
        m_operation->stopExecute();
    }
}

GRFeed *GRFeed::createNewFeedInManagedObjectContext(store::Context *context)
{
    return context->insert<GRFeed>("Feed");
}

QString GRFeed::faviconLinkFromWebsite(const QString &website)
{
    const QString scheme = QStringLiteral("http://");
    const qsizetype at = website.indexOf(scheme);
    if (website.isEmpty() || at < 0)
        return {};
    QString host = website.mid(at + scheme.size()).section(u'/', 0, 0);
    host = host.section(u'?', 0, 0);
    return QStringLiteral("http://%1/favicon.ico").arg(host);
}

QString GRFeed::link() const { return value("link").toString(); }

void GRFeed::setLink(const QString &link)
{
    changeValueForKey("link", [&] { setValue("link", link); });
    // An empty link leaves the old favicon address in place.
    if (!link.isEmpty())
        setFaviconLink(faviconLinkFromWebsite(link));
}

QString GRFeed::faviconLink() const { return value("faviconLink").toString(); }
void GRFeed::setFaviconLink(const QString &link) { setValue("faviconLink", link); }
QString GRFeed::firstitemmsec() const { return value("firstitemmsec").toString(); }
void GRFeed::setFirstitemmsec(const QString &msec) { setValue("firstitemmsec", msec); }

QImage GRFeed::icon() const
{
    return value("favicon").value<QImage>();
}

void GRFeed::setIcon(const QImage &icon)
{
    // A null image clears the stored value instead of storing an empty picture.
    changeValueForKey("icon", [&] { setValue("favicon", icon.isNull() ? QVariant() : QVariant(icon)); });
}

QString GRFeed::url() const
{
    const QString identifier = id();
    return identifier.startsWith(FeedPrefix) ? identifier.mid(FeedPrefix.size()) : identifier;
}

void GRFeed::setUrl(const QString &url)
{
    setId(FeedPrefix + url);
}

// Subscription calls

void GRFeed::subscribeRequest()
{
    startSubscriptionCall(Subscribing, [this](GROperation &call) { call.setForSubscribeFeed(id(), title()); });
}

void GRFeed::unsubscribeRequest()
{
    startSubscriptionCall(Unsubscribing, [this](GROperation &call) { call.setForUnsubscribeFeed(id()); });
}

void GRFeed::startSubscriptionCall(int operationStatus, const std::function<void(GROperation &)> &build)
{
    // A second request of either kind is dropped while a call runs.
    if (m_operation)
        return;
    setOperationStatus(operationStatus);
    m_operation = GROperation::create();
    m_operation->setDelegate(this);
    build(*m_operation);
    m_operation->startExecute();
}

void GRFeed::endSubscriptionCall()
{
    // Moving the operation out clears m_operation at once, so a new request may start; the copy
    // captured by the empty block is what keeps the operation alive past this point.
    std::shared_ptr<GROperation> ended = std::move(m_operation);
    setOperationStatus(NoOperation);
    // The call is still reporting; it goes once it has returned.
    if (ended)
        foundation::runOnMainThread([ended] {});
}

void GRFeed::cancelAllRequests()
{
    GRTag::cancelAllRequests();
    if (!m_operation)
        return;
    m_operation->stopExecute();
    // Stopped first and then detached, so that the ended call cannot report back to this feed.
    m_operation->setDelegate(nullptr);
    endSubscriptionCall();
}

void GRFeed::operationSucceedExecuted(GROperation *operation)
{
    // Reports from a call that was stopped or replaced are ignored.
    if (!operation || operation != m_operation.get())
        return;
    // The action is copied before the call ends, because ending may release the operation this
    // pointer names.
    const QString action = operation->action();
    // Ended first: the unsubscribed feed may be this one, deleted below.
    endSubscriptionCall();
    GRAccount *account = GRAccount::currentAccount();
    if (!account)
        return;
    if (action == "subscribe") {
        subscribed();
    } else if (action == "unsubscribe") {
        if (GRTag *tag = account->getTagById(id()))
            GRTag::deleteTag(tag);
    }
}

void GRFeed::operationFailedExecutedWithError(GROperation *operation, const foundation::Error &error)
{
    if (!operation || operation != m_operation.get())
        return;
    // Read before ending resets it to NoOperation, so the alert learns whether a subscribe (34) or
    // an unsubscribe (33) failed.
    const int requestType = operationStatus();
    endSubscriptionCall();
    GRErrorManager::sharedInstance().showAlertWithError(error, requestType);
}

void GRFeed::subscribed()
{
    GRAccount *account = GRAccount::currentAccount();
    GRTag *allItems = account->stateAllItems();
    GRTag *subscription = this;
    qint64 unread = unreadCount();
    if (isMemoryObject()) {
        // Subscribed twice from the search: the account keeps its one feed of that id.
        if (account->getTagById(id()))
            return;
        // A search result lives in the throw-away store: the account gets its own copy.
        GRFeed *copy = createNewFeedInManagedObjectContext(account->context());
        copy->setType(SubscriptionType);
        copy->setId(id());
        copy->setTitle(title());
        // Asked only once the copy has its id and title, since sortidForTag is given the copy
        // itself.
        copy->setSortid(account->sortidForTag(copy));
        unread = 10;
        copy->setValue("unreadCount", unread);
        subscription = copy;
    } else if (sortid().isEmpty()) {
        // A feed already in the account's store that lacks a sort id gets one here.
        setSortid(account->sortidForTag(this));
    }
    account->addTagsObject(subscription);
    if (allItems)
        allItems->setUnreadCount(std::min(allItems->unreadCount() + unread, UnreadCountCap));
}
