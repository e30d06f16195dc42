/*
 * Carries out the reader's state buttons and follows the flag changes the item announces. The four
 * button methods share one shape. Each needs an item from the host and a current account, closes
 * popovers, shows the hint for the flipped value, then asks the account to flip it. None of them
 * touches the toolbar pictures, which change only in flagChanged. keepUnreadButton may raise a
 * single alert instead, held in m_alert; its "Don't show" answer switches the alert off in the
 * configuration and re-checks the unread button. stateTagForKey maps a flag name to the account's
 * state tag, which flagChanged then adds the item to or removes it from.
 */
#include "reading/reader/GRReaderItemStates.h"

#include "appearance/overlays/GROperationHintView.h"
#include "core/GRConfiguration.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controls/Button.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRiPadItemListViewController.h"
#include "reading/reader/GRReaderToolbar.h"

#include <QDateTime>

namespace {

// These are compared with the key flagChanged receives; any other key takes the kept-unread branch
// there and in stateTagForKey.
const QString StarredKey = QStringLiteral("starred");
const QString SharedKey = QStringLiteral("shared");
const QString KeptUnreadKey = QStringLiteral("keptUnread");
const QString LikedKey = QStringLiteral("liked");

// An invalid or null value counts as off, so a cleared flag reads the same as false.
bool flagOf(const QVariant &value)
{
    return value.isValid() && !value.isNull() && value.toBool();
}

} // namespace

GRReaderItemStates::GRReaderItemStates(GRReaderToolbar &toolbar, Host host) : m_toolbar(toolbar), m_host(std::move(host))
{
}

GRReaderItemStates::~GRReaderItemStates()
{
    // The delegate is cleared first, so the alert can no longer call back into this object before
    // deleteLater runs.
    if (m_alert) {
        m_alert->setDelegate(nullptr);
        m_alert->deleteLater();
    }
}

GRTag *GRReaderItemStates::listTag() const
{
    // With no list on show there is no list tag, and callers treat the item as outside any state
    // list.
    GRiPadItemListViewController *list = m_host.list();
    return list ? list->tag() : nullptr;
}

void GRReaderItemStates::starButton()
{
    GRItem *item = m_host.item();
    GRAccount *account = GRAccount::currentAccount();
    if (!item || !account)
        return;
    m_host.dismissPopovers();
    // The hint shows the new value, the opposite of the one read here, before the account is asked
    // to change it.
    const bool starred = item->starred();
    GROperationHintView::sharedInstance().markStarred(!starred, m_host.view());
    if (starred)
        account->markItemAsUnstarred(item);
    else
        account->markItemAsStarred(item);
}

void GRReaderItemStates::likeButton()
{
    GRItem *item = m_host.item();
    GRAccount *account = GRAccount::currentAccount();
    if (!item || !account)
        return;
    m_host.dismissPopovers();
    const bool liked = item->liked();
    GROperationHintView::sharedInstance().markLiked(!liked, m_host.view());
    if (liked)
        account->markItemAsUnlike(item);
    else
        account->markItemAsLike(item);
}

void GRReaderItemStates::shareButton()
{
    GRItem *item = m_host.item();
    GRAccount *account = GRAccount::currentAccount();
    if (!item || !account)
        return;
    m_host.dismissPopovers();
    const bool shared = item->shared();
    GROperationHintView::sharedInstance().markShared(!shared, m_host.view());
    if (shared)
        account->markItemAsUnShared(item);
    else
        account->markItemAsShared(item);
}

void GRReaderItemStates::keepUnreadButton()
{
    GRItem *item = m_host.item();
    GRAccount *account = GRAccount::currentAccount();
    if (!item || !account)
        return;
    m_host.dismissPopovers();
    GRTag *tag = listTag();
    // An item that is not fresh can be kept unread only from the account's kept-unread list.
    // Anywhere else the click only explains itself: with the alert on, it shows once; with it off,
    // nothing happens.
    if (!item->fresh() && tag != account->stateKeptUnread()) {
        // A set m_alert means an alert is already up, so no second one is stacked on it.
        if (!GRConfiguration::sharedInstance()->showKeepUnreadAlert() || m_alert)
            return;
        const auto text = [](const char *english) { return foundation::localizedString(QString::fromLatin1(english)); };
        m_alert = new ui::AlertView(text("Keep unread information"),
                                    text("This item's updated date is too long to 'Keep unread',Click 'Don't show' "
                                         "Button for don't show this forever"),
                                    this, text("OK"), {text("Don't show")});
        m_alert->setTag(KeepUnreadAlertTag);
        m_alert->show();
        return;
    }
    const bool keptUnread = item->keptUnread();
    GROperationHintView::sharedInstance().markKeptUnread(!keptUnread, m_host.view());
    if (keptUnread) {
        // Taking keep-unread off leaves the item read, so during a refresh of newest items its id
        // is recorded just as when marking read.
        account->markItemAsUnkeepUnread(item, tag);
        if (tag && tag->status() == GRTag::RefreshNewest)
            GRItem::addReadItemWhileSyncing(item->objectId());
    } else {
        account->markItemAsKeepUnread(item, tag);
    }
}

void GRReaderItemStates::alertViewClickedButtonAtIndex(ui::AlertView *alert, int index)
{
    // Only this object's own alert is deleted; the QPointer then nulls itself, so a later click
    // can raise a new alert.
    if (alert == m_alert)
        m_alert->deleteLater();
    // Any index but 1 just closes. Index 1 switches the alert off for good, saves the
    // configuration and re-checks the unread button, which then turns off for stale items outside
    // the kept-unread list.
    if (index != 1)
        return;
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->setShowKeepUnreadAlert(false);
    configuration->synchronize();
    updateUnreadButton();
}

bool GRReaderItemStates::unreadButtonEnabled() const
{
    GRItem *item = m_host.item();
    GRAccount *account = GRAccount::currentAccount();
    const GRTag *tag = listTag();
    // Example: a stale item in a feed list is enabled while the alert is on, so a click explains
    // itself, and disabled once the alert is switched off.
    return (item && item->fresh()) || GRConfiguration::sharedInstance()->showKeepUnreadAlert()
        || (account && tag && tag == account->stateKeptUnread());
}

void GRReaderItemStates::updateUnreadButton()
{
    if (ui::Button *unread = m_toolbar.button(GRReaderToolbar::Unread))
        unread->setEnabled(unreadButtonEnabled());
}

// Keys other than starred and shared map to the kept-unread tag; flagChanged handles liked before
// it calls this.
GRTag *GRReaderItemStates::stateTagForKey(const QString &key) const
{
    GRAccount *account = GRAccount::currentAccount();
    if (!account)
        return nullptr;
    if (key == StarredKey)
        return account->stateStarred();
    if (key == SharedKey)
        return account->stateShared();
    return account->stateKeptUnread();
}

void GRReaderItemStates::flagChanged(const QString &key, const foundation::KeyValueChange &change)
{
    // Only a setting that really changes the value goes on; other kinds of change, and repeats of
    // the same value, are ignored.
    if (change.kind != foundation::KeyValueChange::Setting || change.newValue == change.oldValue)
        return;
    const bool on = flagOf(change.newValue);
    // Liked has no state tag, so only its picture follows.
    if (key == LikedKey) {
        m_toolbar.updateLikeButton(on);
        return;
    }
    GRItem *item = m_host.item();
    GRTag *state = stateTagForKey(key);
    if (item && state) {
        GRiPadItemListViewController *list = m_host.list();
        // When the list on show is that very state list, the item is held or released rather than
        // added or removed.
        if (list && list->tag() == state) {
            // The list keeps the item in view though it left (or came back to) the state.
            if (on)
                list->removeHoldItemObject(item);
            else
                list->addHoldItemObject(item);
        } else if (on) {
            // The current time in milliseconds is written as a decimal string with six decimals
            // and stored under the state tag's id before the item joins the tag.
            const double now = double(QDateTime::currentMSecsSinceEpoch());
            item->setTimeStamp(QString::asprintf("%f", now), state->id());
            state->addItems({item});
        } else {
            state->removeItems({item});
        }
    }
    // The picture follows for every key that gets here, even when there was no item or state tag.
    if (key == StarredKey)
        m_toolbar.updateStarStateButton(on);
    else if (key == SharedKey)
        m_toolbar.updateShareStateButton(on);
    else
        m_toolbar.updatekeepUnreadStateButton(on);
}
