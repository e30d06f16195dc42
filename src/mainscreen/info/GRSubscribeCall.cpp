/*
 * Runs one subscribe operation, and the call keeps itself alive in a static set until the
 * operation reports back or stop is called. start makes the call the operation's delegate,
 * registers it and then starts the operation. Either report first passes through end, which drops
 * the operation and the set's reference and returns a strong pointer that holds the call for the
 * rest of the handler. On success the local nodes are updated only if the account is unchanged and
 * the node still exists; a failure shows an application-owned alert. In both cases the listener is
 * told only if its token is still alive.
 */
#include "mainscreen/info/GRSubscribeCall.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/controllers/AlertView.h"
#include "reader/GRAccount.h"
#include "reader/edits/GROperation.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"

#include <QSet>

namespace {

// The calls under way, each held until it has ended.
QSet<std::shared_ptr<GRSubscribeCall>> &running()
{
    // The set is a function-local static, created on first use. Its shared_ptrs are what keep a
    // call alive after whoever started it lets go.
    static QSet<std::shared_ptr<GRSubscribeCall>> calls;
    return calls;
}

void showFailure()
{
    // The screen that started the call may be gone: the alert is nobody's.
    auto *alert = new ui::AlertView(
        foundation::localizedString(QStringLiteral("subscribe_failed_title")),
        foundation::localizedString(QStringLiteral("subscribe_failed_description")), nullptr,
        foundation::localizedString(QStringLiteral("OK")));
    alert->showOwnedByApplication();
}

} // namespace

std::shared_ptr<GRSubscribeCall> GRSubscribeCall::start(GRTag *node, GRItem *item, const QString &feedId,
                                                        const QString &feedTitle, Listener *listener)
{
    // The current account is captured now, so a later switch of account can be detected when the
    // success report arrives.
    auto call = std::make_shared<GRSubscribeCall>(node, item, GRAccount::currentAccount());
    call->setListener(listener);
    call->m_operation = GROperation::create();
    // The operation holds a plain pointer back to the call; the destructor and stop clear it
    // before the operation is stopped.
    call->m_operation->setDelegate(call.get());
    call->m_operation->setForSubscribeFeed(feedId, feedTitle);
    // The call is registered before startExecute, so a report that arrives during startExecute
    // already finds it in the set, and end can remove it.
    running().insert(call);
    call->m_operation->startExecute();
    return call;
}

GRSubscribeCall::GRSubscribeCall(GRTag *node, GRItem *item, GRAccount *account)
    : m_node(node), m_item(item), m_account(account)
{
}

GRSubscribeCall::~GRSubscribeCall()
{
    // end sets m_operation to null, so only a call destroyed while still running stops its
    // operation here.
    if (m_operation) {
        m_operation->setDelegate(nullptr);
        m_operation->stopExecute();
    }
}

void GRSubscribeCall::setListener(Listener *listener)
{
    m_listener = listener;
    // The weak token lets tell detect a destroyed listener. A null listener stores an empty token.
    m_listenerAlive = listener ? listener->aliveToken() : std::weak_ptr<bool>();
}

void GRSubscribeCall::stop()
{
    if (!m_operation)
        return;
    // The delegate is cleared first, so stopping sends no report back into this call.
    m_operation->setDelegate(nullptr);
    m_operation->stopExecute();
    end();
}

std::shared_ptr<GRSubscribeCall> GRSubscribeCall::end()
{
    // The operation is reporting from its own stack: it goes on a later turn.
    if (std::shared_ptr<GROperation> ended = std::move(m_operation))
        foundation::runOnMainThread([ended] {});
    // shared_from_this needs the shared ownership that start sets up. The returned pointer keeps
    // the call alive after its removal from the set, since that removal may drop the last other
    // reference. The lambda posted above does nothing; its captured copy is simply the operation's
    // last holder until that task runs.
    std::shared_ptr<GRSubscribeCall> self = shared_from_this();
    running().remove(self);
    return self;
}

void GRSubscribeCall::tell(bool succeeded)
{
    if (m_listener && !m_listenerAlive.expired())
        m_listener->subscribeCallDidEnd(this, succeeded);
}

void GRSubscribeCall::operationSucceedExecuted(GROperation *operation)
{
    // Reports from any other operation, or for an action other than subscribe, are ignored.
    if (!operation || operation != m_operation.get() || operation->action() != QLatin1String("subscribe"))
        return;
    const std::shared_ptr<GRSubscribeCall> self = end();
    // The account may have changed meanwhile; its nodes are not this one's.
    if (m_account && GRAccount::currentAccount() == m_account && m_node && !m_node->isDeleted())
        subscribed();
    // The listener hears of success even when the local update above was skipped.
    tell(true);
}

void GRSubscribeCall::operationFailedExecutedWithError(GROperation *operation, const foundation::Error &)
{
    if (!operation || operation != m_operation.get() || operation->action() != QLatin1String("subscribe"))
        return;
    const std::shared_ptr<GRSubscribeCall> self = end();
    // The alert is shown even when no listener remains.
    showFailure();
    tell(false);
}

void GRSubscribeCall::subscribed()
{
    // The account-wide unread count grows by this node's count; if the sum passes
    // GRTag::UnreadCountCap, the cap is stored instead.
    if (GRTag *allItems = m_account->stateAllItems())
        allItems->setUnreadCount(std::min(GRTag::UnreadCountCap, allItems->unreadCount() + m_node->unreadCount()));
    // A recommended-items node keeps its type: only the item is dropped from it and the
    // subscription list is requested again. Any other node becomes a subscription, detached from
    // all its parents and from the recommended sources.
    if (m_node->type() == GRTag::RecommendedItemsType) {
        if (m_item)
            m_node->removeItemsObject(m_item);
        m_account->requestSubscriptionList();
    } else {
        m_node->setType(GRTag::SubscriptionType);
        m_node->removeParents(m_node->parents());
        if (GRTag *recommended = m_account->stateRecommendedSources())
            recommended->removeChildrenObject(m_node);
    }
    // The unread counts are requested again in both branches.
    m_account->requestUnreadCount();
}
