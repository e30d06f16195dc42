/*
 * Runs the iPad item list pane for one tag. It owns helpers for the rows, day headers,
 * pull-to-refresh, prefetch, thumbnails, marking and info popover, and points them at the tag it
 * shows. setAnTag is the switch point: it leaves the old tag, observes the new tag's title,
 * status, unread count, items and icon, and refills the table. Changes to the tag arrive in
 * observeValueForKeyPath and go on to itemsChanged or statusChanged. User actions come in through
 * the table delegate methods and the menu-bar targets set in viewDidLoad.
 */
#include "reading/list/GRiPadItemListViewController.h"

#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"
#include "core/GRUtility.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "net/OWReachability.h"
#include "platform/store/Context.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/animation/ViewTransition.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRItemListEntryRefresh.h"
#include "reading/list/GRItemListPullToRefresh.h"
#include "reading/list/GRItemListReader.h"
#include "reading/list/GRItemListTexts.h"
#include "reading/list/GRItemListUnreadCounts.h"
#include "reading/list/GRiPadItemListHeaderSection.h"
#include "reading/list/GRiPadItemTableViewCell.h"
#include "reading/list/GRiPadMarkTheseAsReadCell.h"
#include "reading/reader/GRiPadItemViewController.h"

#include <QThread>
#include <algorithm>
#include <utility>

namespace {

const QString TitleKey = QStringLiteral("title");
const QString OperationStatusKey = QStringLiteral("operationStatus");
const QString StatusKey = QStringLiteral("status");
const QString UnreadCountKey = QStringLiteral("unreadCount");
const QString IconKey = QStringLiteral("icon");
const QString TagChangeInfoKey = QStringLiteral("tagChangeInfo");
const QString ThemeStyleKey = QStringLiteral("themeStyle");
// The configuration key for loading more when the status row appears; willDisplayCell treats an
// unset value as on.
const QString AutoLoadMoreKey = QStringLiteral("GRConfigurationAutoLoadMore");

// The pane's size in points, used only for the view built in loadView.
constexpr qreal kPaneWidth = 404;
constexpr qreal kPaneHeight = 748;

// True only for a value that exists and holds null. An invalid QVariant counts as not null, so
// callers can tell "changed to null" from "no value given".
bool isNull(const QVariant &value)
{
    return value.isValid() && value.isNull();
}

// Turns a change's list of managed objects into items, skipping entries that hold no object.
QList<GRItem *> itemsOf(const QVariant &value)
{
    QList<GRItem *> items;
    for (const QVariant &element : value.toList())
        if (auto *item = static_cast<GRItem *>(element.value<store::ManagedObject *>()))
            items.append(item);
    return items;
}

// The order follows the set's iteration, so callers get no particular order.
QList<GRItem *> listOf(const QSet<GRItem *> &items)
{
    return QList<GRItem *>(items.begin(), items.end());
}

} // namespace

// The marking, info-popover and prefetch helpers read the tag, or the listing, through callbacks.
// Because the callbacks read m_tag at the moment they are called, they follow tag switches without
// being reset.
GRiPadItemListViewController::GRiPadItemListViewController(QObject *parent)
    : GRSplitItemListPane(parent), m_rows(*this, ItemsKey),
      m_marking([this] { return m_tag; }, [this] { m_rows.deleteMarkTheseSection(); }),
      m_infoPopover([this] { return m_tag; }), m_prefetch([this] { return listing(); })
{
    // A cell asks for its thumbnail by posting this notification, with the item in the userInfo's
    // "item" entry.
    m_thumbToken = foundation::NotificationCenter::defaultCenter().addObserver(
        GRiPadItemTableViewCell::FetchThumbImageNotification, nullptr, [this](const foundation::Notification &notification) {
            fetchThumbImageByItem(notification.userInfo.value(QStringLiteral("item")).value<GRItem *>());
        });
    // Items about to go from the main context leave the list first: a held or listed item is never
    // used once deleted.
    m_deletionToken = foundation::NotificationCenter::defaultCenter().addObserver(
        GRItem::ParpareForDeletionNotification, nullptr, [this](const foundation::Notification &notification) {
            // Only a notification posted on this controller's thread is handled; notifications
            // from other threads are ignored.
            if (QThread::currentThread() != thread())
                return;
            auto *item = notification.userInfo.value(QStringLiteral("item")).value<GRItem *>();
            m_marking.removeHoldItemObject(item);
            m_thumbnails.forget(item);
            // A row is removed only when the sections list the item, after the item has already
            // been dropped from the held items and the thumbnails.
            if (item && sections().contains(item))
                m_rows.remove({item});
        });
}

// Observers are removed first, so no notification reaches a controller that is partly torn down.
// Held items are dropped while the tag is still known. setAnTag(nullptr) leaves the tag but does
// not fault it, because leaveTag faults only when there is a next tag, so the destructor does it
// here.
GRiPadItemListViewController::~GRiPadItemListViewController()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(m_deletionToken);
    foundation::NotificationCenter::defaultCenter().removeObserver(m_thumbToken);
    m_infoPopover.setStoredPopoverController(nullptr);
    m_marking.setActionSheet(nullptr);
    GRTag *tag = m_tag;
    m_marking.dropHeldItems(tag);
    setAnTag(nullptr);
    // The tag is saved and faulted only when it is still a stored, undeleted object and its
    // context saves.
    if (tag && !tag->isDeleted() && !tag->isMemoryObject() && GRCoreData::trySave(tag->context()))
        tag->turnIntoFault();
    m_prefetch.resign();
    m_thumbnails.cancelAll();
    // Clearing the table's delegate and data source stops it calling back into this controller.
    if (m_views.table()) {
        m_views.table()->setDelegate(nullptr);
        m_views.table()->setDataSource(nullptr);
    }
    m_themeObservation.reset();
}

// Values

QVariant GRiPadItemListViewController::valueForKey(const QString &key) const
{
    // Only ItemsKey is answered here, as a list of item variants in list order; every other key
    // goes to the base class.
    if (key != ItemsKey)
        return foundation::Observable::valueForKey(key);
    QVariantList list;
    for (GRItem *item : items())
        list.append(QVariant::fromValue(item));
    return list;
}

int GRiPadItemListViewController::tagStatus() const
{
    // No tag reads as Idle, so the idle-only controls behave as if nothing is fetching.
    return m_tag ? m_tag->status() : GRTag::Idle;
}

bool GRiPadItemListViewController::isPreview() const
{
    // A preview is a tag that lives only in memory, not in the store.
    return m_tag && m_tag->isMemoryObject();
}

GRAccount *GRiPadItemListViewController::account() const
{
    return GRAccount::currentAccount();
}

GRItemListReader *GRiPadItemListViewController::reader() const
{
    // Null unless the item pane implements GRItemListReader.
    return dynamic_cast<GRItemListReader *>(m_itemViewController.data());
}

int GRiPadItemListViewController::currentSelectedIndex() const
{
    // -1 when there is no table; otherwise the selected row's position in the flat item order.
    if (!m_views.table())
        return -1;
    const ui::IndexPath selected = m_views.table()->indexPathForSelectedRow();
    return sections().indexOfItem(sections().itemAtIndexPath(selected));
}

GRItem *GRiPadItemListViewController::currentSelectedItem() const
{
    return itemAtIndex(currentSelectedIndex());
}

bool GRiPadItemListViewController::isShowMarkTheseView() const
{
    return m_tag && m_tag->hasUnreadItems();
}

// Lookups

ui::IndexPath GRiPadItemListViewController::indexPathForItem(GRItem *item) const
{
    // A null item gets an invalid path, which callers treat as not listed.
    return item ? sections().indexPathForItem(item) : ui::IndexPath();
}

GRItem *GRiPadItemListViewController::itemAtIndexPathInCache(const ui::IndexPath &path) const
{
    return sections().itemAtIndexPath(path);
}

GRItem *GRiPadItemListViewController::itemAtIndexPath(const ui::IndexPath &path) const
{
    GRItem *item = sections().itemAtIndexPath(path);
    // Preview items skip the store check because they live outside the store.
    if (!item || isPreview())
        return item;
    // Only an item the store still holds is acted on; the row keeps drawing from the cached one.
    store::Context *context = item->context();
    // An item counts as gone when it is deleted, has no context, or its context can no longer find
    // it by id.
    if (item->isDeleted() || !context || !context->existingObjectWithId(item->objectId()))
        return nullptr;
    return item;
}

GRItem *GRiPadItemListViewController::itemAtIndex(int index) const
{
    const QList<GRItem *> &listed = items();
    // Indexes out of range, including the -1 from currentSelectedIndex, give null.
    return index >= 0 && index < listed.size() ? listed[index] : nullptr;
}

// Switching the tag

void GRiPadItemListViewController::setAnTag(GRTag *tag)
{
    // Setting the same tag does nothing. The old tag is left and its observations are dropped
    // before m_tag changes, so no change from the old tag reaches the new state.
    if (tag == m_tag)
        return;
    leaveTag(tag);
    m_tagObservations.clear();
    m_accountObservation.reset();
    m_tag = tag;
    observeTag(tag);
    view();

    if (tag) {
        if (GRAccount *current = account())
            m_accountObservation = foundation::KeyValueObservation(current, this, TagChangeInfoKey,
                                                                   foundation::KeyValueObservingOption::New);
        m_views.table()->setScrollsToTop(true);
        m_prefetch.setTag(tag);
        m_thumbnails.setTag(tag);
        // Only a stored tag takes over the split's shared reader and becomes the prefetch source;
        // a preview opens its items in a reader of its own.
        if (!isPreview()) {
            GRSlideSplitViewController *split = splitCoverViewController();
            m_itemViewController = split ? split->itemVC() : nullptr;
            if (GRItemListReader *shared = reader())
                shared->setItemListVC(this);
            m_prefetch.becomePictureSource();
            m_prefetch.becomeFulltextSource(true);
        }
        // The list starts at the top for each tag.
        m_views.table()->setContentOffset(QPointF(0, 0));
        updateTableView();
        updateFeedIcon();
        addsubScribeButton();
        setTitle(tag->title());
        updateMenuControls();
    } else {
        m_prefetch.setTag(nullptr);
        m_thumbnails.setTag(nullptr);
        updateTableView();
        updateFeedIcon();
        if (GRItemListMenuBar *menu = m_views.menuBar()) {
            menu->infoButton()->setEnabled(false);
            menu->markAsReadButton()->setEnabled(false);
        }
    }
    // When no refresh was started, the list is empty and the tag is already fetching, the
    // pull-down spinner is shown so that the empty list reads as loading.
    if (!refreshItemsIfNeeded() && sections().isEmpty() && tagStatus() != GRTag::Idle)
        setRefreshingNewItems(true, true);
}

// Leaving for no tag also releases the shared reader and stops prefetch. Leaving for another tag
// keeps them, so that setAnTag can reassign them. The old tag's held items are dropped and its
// requests cancelled. It is saved through the next tag's context and faulted only when there is a
// next tag.
void GRiPadItemListViewController::leaveTag(GRTag *next)
{
    GRTag *old = m_tag;
    if (!next) {
        if (GRItemListReader *shared = reader())
            shared->setItemListVC(nullptr);
        m_itemViewController = nullptr;
        m_prefetch.resign();
    }
    if (!old)
        return;
    m_marking.dropHeldItems(old);
    old->cancelAllRequests();
    if (next && !old->isDeleted() && !old->isMemoryObject() && GRCoreData::trySave(next->context()))
        old->turnIntoFault();
    m_thumbnails.cancelAll();
}

void GRiPadItemListViewController::observeTag(GRTag *tag)
{
    if (!tag)
        return;
    using Option = foundation::KeyValueObservingOption;
    // Each observation reports old and new values. Clearing m_tagObservations on a switch ends
    // them all.
    for (const QString &key : {TitleKey, OperationStatusKey, StatusKey, UnreadCountKey, ItemsKey, IconKey})
        m_tagObservations.emplace_back(tag, this, key, Option::New | Option::Old);
}

void GRiPadItemListViewController::updateMenuControls()
{
    m_views.showMenuControls(m_tag, currentSelectedIndex() >= 0, tagStatus() == GRTag::Idle);
}

void GRiPadItemListViewController::updateInfoButtonForSelection()
{
    // Only the recommended-items tag updates its menu controls when the selection changes.
    if (m_tag && m_tag->type() == GRTag::RecommendedItemsType)
        updateMenuControls();
}

void GRiPadItemListViewController::updateFeedIcon()
{
    m_views.showFeedIcon(m_tag);
}

// Observation

void GRiPadItemListViewController::observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                                          const foundation::KeyValueChange &change, void *)
{
    // The theme observation is the only one on the theme manager, so any change there restyles the
    // pane.
    if (object == &GRThemeManager::sharedInstance()) {
        updateTheme();
        return;
    }
    // For the account's tag changes, only a change to children of type 1 or 2 closes the feed-info
    // popover.
    if (keyPath == TagChangeInfoKey) {
        const QVariantMap record = change.newValue.toMap();
        const int type = record.value(QStringLiteral("changedType")).toInt();
        if (record.value(QStringLiteral("changedKey")).toString() == QStringLiteral("children") && (type == 1 || type == 2))
            m_infoPopover.dismissFeedInfoViewController(nullptr);
        return;
    }
    // Changes from any object other than the current tag are ignored, such as late ones from a tag
    // just left.
    if (!m_tag || object != static_cast<foundation::Observable *>(m_tag))
        return;
    if (keyPath == ItemsKey) {
        itemsChanged(change);
    } else if (keyPath == StatusKey) {
        statusChanged(change.newValue.toInt());
    } else if (keyPath == UnreadCountKey) {
        // A null new value leaves the title as it is, but the load-more row is updated either way.
        if (!isNull(change.newValue))
            setTitle(m_tag->title());
        updateLoadMoreCell();
    } else if (keyPath == TitleKey) {
        if (!isNull(change.newValue))
            setTitle(m_tag->title());
    } else if (keyPath == IconKey) {
        updateFeedIcon();
    } else if (keyPath == OperationStatusKey) {
        // The bar shows "subscribing" while a subscription runs. Its state is read again only when
        // the status goes from Subscribing back to NoOperation.
        if (change.newValue.toInt() == GRTag::Subscribing && m_views.subscribeBar())
            m_views.subscribeBar()->showSubscribing();
        else if (change.newValue.toInt() == GRTag::NoOperation && change.oldValue.toInt() == GRTag::Subscribing)
            updateSubsribeState();
    }
}

void GRiPadItemListViewController::itemsChanged(const foundation::KeyValueChange &change)
{
    using Kind = foundation::KeyValueChange;
    // Insertions and removals carry the changed items and are applied row by row. Any other kind
    // of change with a non-null new value rebuilds the whole table.
    if (change.kind == Kind::Insertion || change.kind == Kind::Removal) {
        const QVariant &value = change.kind == Kind::Insertion ? change.newValue : change.oldValue;
        const QList<GRItem *> changed = itemsOf(value);
        // A change whose list holds no items changes nothing.
        if (changed.isEmpty())
            return;
        if (change.kind == Kind::Insertion) {
            addObjectsInTableView(QSet<GRItem *>(changed.begin(), changed.end()));
            return;
        }
        // When the removed items include the one in the reader, the reader is cleared first, so it
        // never shows an item that has left the list.
        if (GRItem *shown = m_itemViewController ? m_itemViewController->item() : nullptr;
            shown && changed.contains(shown)) {
            if (GRItemListReader *shared = reader())
                shared->setItem(nullptr, false);
        }
        removeObjectsInTableView(QSet<GRItem *>(changed.begin(), changed.end()));
        return;
    }
    if (!isNull(change.newValue))
        updateTableView();
}

void GRiPadItemListViewController::statusChanged(int status)
{
    updateStatusView();
    updateLoadMoreCell();
    // Any other fetch (a refresh that cut a load-more short) fills the list anew.
    if (status != GRTag::RefreshLoadMore)
        m_isLoadMoreRefreshMode = false;
    // On Idle the spinner stops, and the unread counts are reconciled unless the fetch was
    // cancelled by hand. RefreshNewer shows the spinner.
    if (status == GRTag::Idle) {
        setRefreshingNewItems(false, true);
        if (m_tag && !m_tag->cancelAllManually())
            GRItemListUnreadCounts::reconcile(m_tag, account());
    } else if (status == GRTag::RefreshNewer) {
        setRefreshingNewItems(true, true);
    }
    if (GRItemListMenuBar *menu = m_views.menuBar())
        menu->markAsReadButton()->setEnabled(status == GRTag::Idle);
    // The pictures wait while the tag fetches.
    m_prefetch.setPicturesPaused(status != GRTag::Idle);
}

// The table's content

void GRiPadItemListViewController::configItems()
{
    m_rows.setTag(m_tag);
    if (!m_tag) {
        m_rows.reset({});
        return;
    }
    // Previews list all of the tag's items and stored tags list the filtered ones. The item in use
    // is always added, even when the filter would drop it.
    QSet<GRItem *> source = isPreview() ? m_tag->items() : m_tag->filteredItems();
    if (GRItem *using_ = m_tag->usingItem())
        source.insert(using_);
    // Items the user unmarked in this list stay listed until it leaves the tag.
    source.unite(holdItems());
    if (!m_isLoadMoreRefreshMode) {
        m_rows.reset(source);
        return;
    }
    // The listed items keep their places; only those the tag no longer holds leave.
    QList<GRItem *> gone;
    // For example, with {A, B, C} listed and a source of {B, C, D}, A is removed, D is inserted,
    // and B and C keep their rows.
    for (GRItem *item : items())
        if (!source.contains(item))
            gone.append(item);
    m_rows.remove(gone);
    QList<GRItem *> fresh;
    for (GRItem *item : std::as_const(source))
        if (!sections().contains(item))
            fresh.append(item);
    m_rows.insert(fresh);
}

void GRiPadItemListViewController::updateTableView()
{
    // The rows are rebuilt before the reload, and the reader's item is reselected after it.
    configItems();
    reloadTable();
    reselectReaderItem();
    if (m_tag && !isPreview()) {
        // Pictures are prefetched only when some item still has unloaded images, while full text
        // is queued for every stored tag.
        if (m_tag->hasUnloadImagesItem())
            m_prefetch.becomePictureSource();
        m_prefetch.becomeFulltextSource(true);
    }
    updateLoadMoreCell();
}

GRItemListPrefetch::Listing GRiPadItemListViewController::listing()
{
    GRItemListPrefetch::Listing listed{items(), 0};
    if (m_views.table()) {
        const QList<ui::IndexPath> visible = m_views.table()->indexPathsForVisibleRows();
        if (!visible.isEmpty())
            listed.firstOnScreen = std::max(0, sections().indexOfItem(itemAtIndexPath(visible.first())));
    }
    return listed;
}

void GRiPadItemListViewController::fetchThumbImageByItem(GRItem *item)
{
    // Ignored without an item or a tag.
    if (item && m_tag)
        m_thumbnails.fetchThumbImageByItem(item);
}

void GRiPadItemListViewController::reselectReaderItem()
{
    GRItem *shown = m_itemViewController ? m_itemViewController->item() : nullptr;
    const ui::IndexPath path = indexPathForItem(shown);
    if (!m_views.table() || !path.isValid())
        return;
    const bool idle = tagStatus() == GRTag::Idle;
    // While idle, the selected row is scrolled to the middle; during a fetch it is selected
    // without scrolling.
    m_views.table()->selectRowAtIndexPath(path, false,
                                      idle ? ui::TableViewScrollPosition::Middle : ui::TableViewScrollPosition::None);
    updateInfoButtonForSelection();
}

void GRiPadItemListViewController::reloadTable()
{
    m_rows.reload();
    updateInfoButtonForSelection();
}

void GRiPadItemListViewController::addObjectsInTableView(const QSet<GRItem *> &added)
{
    // Held items are left out, since configItems already lists them.
    m_rows.insert(listOf(added - holdItems()));
}

void GRiPadItemListViewController::removeObjectsInTableView(const QSet<GRItem *> &removed)
{
    // Held items keep their rows until the list leaves the tag.
    m_rows.remove(listOf(removed - holdItems()));
}

void GRiPadItemListViewController::updateLoadMoreCell()
{
    m_rows.updateLoadMoreCell();
}

// Selection

void GRiPadItemListViewController::selecteItem(GRItem *item, bool animated)
{
    // Selecting with no position given scrolls the row to the middle.
    selecteItem(item, animated, ui::TableViewScrollPosition::Middle);
}

void GRiPadItemListViewController::selecteItem(GRItem *item, bool animated, ui::TableViewScrollPosition position)
{
    const ui::IndexPath path = indexPathForItem(item);
    // An item that is not listed, or having no table, leaves the selection as it is.
    if (!path.isValid() || !m_views.table())
        return;
    m_views.table()->selectRowAtIndexPath(path, animated, position);
    updateInfoButtonForSelection();
}

void GRiPadItemListViewController::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &path)
{
    // The status row loads more by hand and the mark-these row marks items read. Both are
    // deselected at once because they are actions, not items.
    if (path.section == m_rows.statusSection()) {
        table->deselectRowAtIndexPath(path, false);
        tryLoadMoreItemsAutomatically(false);
        return;
    }
    if (path.section == m_rows.markTheseSection()) {
        table->deselectRowAtIndexPath(path, false);
        markTheseItemsAsRead();
        return;
    }
    // The lookup goes through the store check, so a row whose item was deleted selects nothing.
    GRItem *item = itemAtIndexPath(path);
    updateInfoButtonForSelection();
    if (!item)
        return;
    if (isPreview()) {
        pushPreviewReader(item);
        return;
    }
    GRItemListReader *shared = reader();
    GRSlideSplitViewController *split = splitCoverViewController();
    if (!shared || !split)
        return;
    m_itemViewController->setContentHighlighted(true);
    if (GRSplitBrowserPane *browser = split->webVC())
        browser->setContentHighlighted(true);
    shared->setItem(item, true);
    // When the list pane is not at the left edge, the reader is added to the split; otherwise the
    // split shows its page button if it wants to.
    if (view()->frame().x() > 0)
        split->addVC(m_itemViewController, true);
    else if (split->shouldDisplayPageButton())
        split->displayPageButton(true, true);
}

// A previewed feed keeps to itself: its items open in a reader of its own, inside the list's
// navigation, without the toolbar.
void GRiPadItemListViewController::pushPreviewReader(GRItem *item)
{
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    auto *previewReader = new GRiPadItemViewController;
    previewReader->setToolbarHidden(true);
    previewReader->setItemListVC(this);
    previewReader->setItem(item, true);
    navigation->pushViewController(previewReader, true);
}

// Table data source and delegate

int GRiPadItemListViewController::numberOfSectionsInTableView(ui::TableView *)
{
    return m_rows.numberOfSections();
}

int GRiPadItemListViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    return m_rows.numberOfRowsInSection(section);
}

ui::TableViewCell *GRiPadItemListViewController::cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &path)
{
    if (path.section == m_rows.statusSection()) {
        auto *cell = static_cast<GRiPadLoadMoreTableViewCell *>(
            table->dequeueReusableCellWithIdentifier(GRiPadLoadMoreTableViewCell::ReuseIdentifier));
        if (!cell)
            cell = new GRiPadLoadMoreTableViewCell;
        // The status cell is handed to m_rows each time, so updateLoadMoreCell acts on the cell
        // now shown.
        m_rows.setLoadMoreCell(cell);
        return cell;
    }
    if (path.section == m_rows.markTheseSection()) {
        auto *cell = static_cast<GRiPadMarkTheseAsReadCell *>(
            table->dequeueReusableCellWithIdentifier(GRiPadMarkTheseAsReadCell::ReuseIdentifier));
        if (!cell)
            cell = new GRiPadMarkTheseAsReadCell;
        // The mark-these row is always present, but hidden while the tag has no unread items.
        cell->setViewHidden(!isShowMarkTheseView());
        return cell;
    }
    auto *cell = static_cast<GRiPadItemTableViewCell *>(
        table->dequeueReusableCellWithIdentifier(GRiPadItemTableViewCell::ReuseIdentifier));
    if (!cell) {
        cell = new GRiPadItemTableViewCell;
        cell->setItemListVC(this);
    }
    // Drawing uses the cached lookup, without the store check.
    cell->setItem(itemAtIndexPathInCache(path));
    return cell;
}

qreal GRiPadItemListViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

qreal GRiPadItemListViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return kHeaderHeight;
}

ui::View *GRiPadItemListViewController::viewForHeaderInSection(ui::TableView *, int section)
{
    // Only the day sections, which come first, have headers; the status and mark-these sections
    // get none.
    return section < m_rows.dayCount() ? m_rows.dayHeaders().headerForSection(section) : nullptr;
}

void GRiPadItemListViewController::willDisplayCell(ui::TableView *, ui::TableViewCell *, const ui::IndexPath &path)
{
    if (path.section < m_rows.dayCount()) {
        GRItem *item = itemAtIndexPath(path);
        // A day row whose pictures are saved asks for its thumbnail as it appears.
        if (item && item->pictureStatus() == GRItem::PicturesSaved)
            fetchThumbImageByItem(item);
        return;
    }
    if (path.section != m_rows.statusSection())
        return;
    const QVariant autoLoadMore = GRConfiguration::sharedInstance()->valueForKey(AutoLoadMoreKey);
    // An unset setting counts as on.
    if (!autoLoadMore.isValid() || autoLoadMore.toBool())
        tryLoadMoreItemsAutomatically(true);
    updateLoadMoreCell();
}

// Scrolling

void GRiPadItemListViewController::scrollViewWillBeginDragging(ui::ScrollView *)
{
    GRAccount *current = account();
    // Pulling can refresh only a stored tag with a signed-in account.
    const bool available = m_tag && !isPreview() && current && current->isLogin();
    m_pull->willBeginDragging(m_tag, available, sections().isEmpty());
    if (m_tag && m_tag->updatedDate().isValid())
        m_views.pullDownView()->setLastUpdate(GRUtility::stringWithDate(m_tag->updatedDate(), QStringLiteral("MMMM dd, HH:mm")));
}

void GRiPadItemListViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    const qreal y = scrollView->contentOffset().y();
    m_pull->didScroll(m_tag, y);
    // The day-header shadows follow the offset, unless the pull-down is springing back.
    m_rows.dayHeaders().dealShadowDisplayAtScrollOffset(m_views.table(), y, m_pull->isBackAnimation());
}

void GRiPadItemListViewController::scrollViewDidEndDragging(ui::ScrollView *, bool)
{
    // Only a release the pull helper accepts fetches the newest items and keeps the spinner
    // showing.
    if (!m_tag || !m_pull->didEndDragging())
        return;
    m_tag->refreshItemsType(GRTag::RefreshNewest, 0);
    setRefreshingNewItems(true, true);
}

void GRiPadItemListViewController::scrollViewWillBeginDecelerating(ui::ScrollView *)
{
    // Dragging is off while the list coasts and back on when it stops.
    setDragEnabled(false);
}

void GRiPadItemListViewController::scrollViewDidEndDecelerating(ui::ScrollView *)
{
    setDragEnabled(true);
}

// Refreshing and loading more

bool GRiPadItemListViewController::refreshItemsIfNeeded()
{
    // Returns whether a fetch was started. A preview fetches only when its list is empty. A stored
    // tag fetches only when the entry rules agree and the tag is idle; those rules read sign-in,
    // network access and the two list settings.
    if (!m_tag)
        return false;
    if (isPreview()) {
        if (!sections().isEmpty())
            return false;
        m_tag->refreshItemsType(GRTag::RefreshNewest, 0);
        return true;
    }
    GRAccount *current = account();
    GRItemListEntryRefresh entry;
    entry.signedIn = current && current->isLogin();
    entry.canAccessNetwork = OWReachability::sharedInstance().canAccessNetwork();
    entry.showNewItems = GRConfiguration::sharedInstance()->showNewItems();
    entry.sortByOldest = GRConfiguration::sharedInstance()->sortByOldest();
    if (!entry.shouldFetch(m_tag) || m_tag->status() != GRTag::Idle)
        return false;
    m_tag->refreshItemsType(GRTag::RefreshNewest, 1);
    return true;
}

void GRiPadItemListViewController::setRefreshingNewItems(bool refreshing, bool animated)
{
    // Does nothing before viewDidLoad has built the pull helper.
    if (!m_pull)
        return;
    m_pull->setRefreshingNewItems(
        refreshing, animated, m_tag,
        [this] {
            if (m_tag && m_views.table())
                m_views.table()->selectRowAtIndexPath(indexPathForItem(m_tag->usingItem()), false,
                                                  ui::TableViewScrollPosition::None);
        },
        [this] {
            reloadTable();
            reselectReaderItem();
            m_rows.dayHeaders().animationShadowImage(false);
        });
}

void GRiPadItemListViewController::tryLoadMoreItemsAutomatically(bool automatically)
{
    // Nothing loads without a tag, when the tag has no more, or while it is fetching. An automatic
    // load also needs a signed-in account.
    if (!m_tag || !m_tag->canBeLoadMore() || m_tag->status() != GRTag::Idle)
        return;
    int prompt = 0;
    if (automatically) {
        GRAccount *current = account();
        if (!current || !current->isLogin())
            return;
        prompt = 2;
    }
    // The flag makes configItems keep the rows in place; statusChanged clears it on any status
    // other than RefreshLoadMore.
    m_isLoadMoreRefreshMode = true;
    m_tag->refreshItemsType(GRTag::RefreshLoadMore, prompt);
}

void GRiPadItemListViewController::clickedShowNewButton(bool showNew)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->setShowNewItems(showNew);
    if (!m_tag)
        return;
    const auto refill = [this, configuration] {
        // With only new items shown, the table is refilled when the filtered set has items or
        // nothing is unread. With all items shown, any item will do. Otherwise a fetch is started.
        const bool ready = configuration->showNewItems()
                               ? !m_tag->filteredItems().isEmpty() || m_tag->unreadCount() <= 0
                               : !m_tag->items().isEmpty();
        if (ready)
            updateTableView();
        else
            m_tag->refreshItemsType(GRTag::RefreshNewest, 1);
    };
    if (!m_views.table()) {
        refill();
        return;
    }
    // The refill runs inside a push transition, coming from the top when showing new items and
    // from the bottom otherwise.
    ui::ViewTransition::run(m_views.table(), ui::ViewTransition::Kind::Push,
                            showNew ? ui::ViewTransition::Subtype::FromTop : ui::ViewTransition::Subtype::FromBottom,
                            refill);
}

// Marking read and held items

void GRiPadItemListViewController::touchesUnreadIcon(GRItem *item)
{
    m_marking.touchesUnreadIcon(item);
}

void GRiPadItemListViewController::markTheseItemsAsRead()
{
    m_marking.markTheseItemsAsRead();
}

void GRiPadItemListViewController::clickedMarkAsReadButton(ui::View *sender)
{
    m_marking.clickedMarkAsReadButton(sender);
}

void GRiPadItemListViewController::addHoldItemObjects(const QList<GRItem *> &held)
{
    for (GRItem *item : held)
        m_marking.addHoldItemObject(item);
}

// The subscribe bar of a previewed feed

void GRiPadItemListViewController::addsubScribeButton()
{
    // Only a preview gets a subscribe bar, and only once.
    if (!isPreview() || m_views.subscribeBar())
        return;
    GRItemListSubscribeBar *bar = m_views.subscribeBarForTable();
    if (!bar)
        return;
    bar->subscribeButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { subscribeAction(); });
    updateSubsribeState();
    // A subscription that is already under way shows at once.
    if (m_tag->operationStatus() == GRTag::Subscribing)
        bar->showSubscribing();
}

void GRiPadItemListViewController::updateSubsribeState()
{
    GRItemListSubscribeBar *bar = m_views.subscribeBar();
    if (!bar || !m_tag)
        return;
    GRAccount *current = account();
    // The bar shows "subscribed" when the account already has a tag with this id.
    bar->updateSubsribeState(current && current->getTagById(m_tag->id()));
}

void GRiPadItemListViewController::subscribeAction()
{
    // Only a feed of the subscription type subscribes; any other tag ignores the button.
    if (auto *feed = dynamic_cast<GRFeed *>(m_tag.get()); feed && feed->type() == GRTag::SubscriptionType)
        feed->subscribeRequest();
}

// The feed-info popover

void GRiPadItemListViewController::popOverFeedInfoView()
{
    GRItemListMenuBar *menu = m_views.menuBar();
    m_infoPopover.popOverFeedInfoView(menu ? menu->infoButton() : nullptr, view(), splitCoverViewController(),
                                      currentSelectedItem());
}

// Position record

QVariantMap GRiPadItemListViewController::positionID() const
{
    const QPointF offset = m_views.table() ? m_views.table()->contentOffset() : QPointF();
    // The record holds the tag id and the table offset; with no table, the offset is (0, 0).
    return {{QStringLiteral("id"), m_tag ? m_tag->id() : QString()},
            {QStringLiteral("offsetX"), double(offset.x())},
            {QStringLiteral("offsetY"), double(offset.y())}};
}

void GRiPadItemListViewController::restorePostionWithIndexPathes(const QVariantList &positions)
{
    // Only the first record's id is looked up, as an item of the tag. That item is listed if it is
    // missing, made the item in use, and selected. The reader then gets the item and all the
    // records, to restore its own place.
    if (positions.isEmpty() || !m_tag)
        return;
    GRItem *item = m_tag->getItemById(positions.first().toMap().value(QStringLiteral("id")).toString());
    if (!item)
        return;
    if (!sections().contains(item))
        addObjectsInTableView({item});
    m_tag->setUsingItem(item);
    selecteItem(item, false);
    GRItemListReader *shared = reader();
    GRSlideSplitViewController *split = splitCoverViewController();
    if (!shared || !split)
        return;
    shared->setItem(item, true);
    m_itemViewController->setContentHighlighted(true);
    split->addVC(m_itemViewController, false);
    m_itemViewController->restorePostionWithIndexPathes(positions);
}

// The pane

void GRiPadItemListViewController::updateStatusView()
{
    const std::optional<QString> text = GRItemListTexts::statusStripText(tagStatus());
    // No text leaves the strip as it is, a null string hides it, and any other text is shown. The
    // split's refresh button is updated in every case.
    if (text) {
        if (text->isNull()) {
            pushStatusView(false);
        } else {
            updateStatusViewWithText(*text, false);
            pushStatusView(true);
        }
    }
    if (GRSlideSplitViewController *split = splitCoverViewController())
        split->updateRefreshRelevantButton();
}

void GRiPadItemListViewController::updateTheme()
{
    // Before the view loads there is nothing to restyle; viewWillAppear calls this again.
    if (!isViewLoaded())
        return;
    m_views.applyTheme();
    reloadTable();
    reselectReaderItem();
}

void GRiPadItemListViewController::showFakeEdge(bool show)
{
    if (isViewLoaded())
        m_views.showFakeEdge(show);
}

void GRiPadItemListViewController::loadView()
{
    setView(new ui::View(QRectF(0, 0, kPaneWidth, kPaneHeight)));
    // The theme observation starts with the view, so updateTheme runs only once there is something
    // to restyle.
    m_themeObservation = foundation::KeyValueObservation(&GRThemeManager::sharedInstance(), this, ThemeStyleKey,
                                                         foundation::KeyValueObservingOption::New
                                                             | foundation::KeyValueObservingOption::Old);
}

void GRiPadItemListViewController::viewDidLoad()
{
    GRSplitItemListPane::viewDidLoad();
    // The rows, the header shadow and the pull helper all need the views that build creates, so
    // they come after it.
    m_views.build(view(), this, this);
    m_rows.setTable(m_views.table());
    m_rows.dayHeaders().setShadowView(m_views.shadowStrip());
    m_pull = std::make_unique<GRItemListPullToRefresh>(m_views.table(), m_views.pullDownView());
    GRItemListMenuBar *menu = m_views.menuBar();
    menu->markAsReadButton()->addTarget(ui::ControlEvent::TouchUpInside, this,
                                        [this](ui::Control *sender) { clickedMarkAsReadButton(sender); });
    menu->infoButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { popOverFeedInfoView(); });
}

void GRiPadItemListViewController::viewWillAppear(bool animated)
{
    GRSplitItemListPane::viewWillAppear(animated);
    updateTheme();
    m_views.place(isPreview());
    if (GRItemListReader *shared = reader())
        shared->setPromptHidden(true, false);
}

void GRiPadItemListViewController::viewDidAppear(bool animated)
{
    GRSplitItemListPane::viewDidAppear(animated);
    m_prefetch.becomeFulltextSource(false);
}

void GRiPadItemListViewController::viewWillDisappear(bool animated)
{
    GRSplitItemListPane::viewWillDisappear(animated);
    // Any open mark-as-read action sheet is closed when the pane goes away.
    m_marking.setActionSheet(nullptr);
}

void GRiPadItemListViewController::viewDidDisappear(bool animated)
{
    GRSplitItemListPane::viewDidDisappear(animated);
    // A spinner still running when the pane disappears is stopped without animation.
    if (m_views.pullDownView() && m_views.pullDownView()->refreshing())
        setRefreshingNewItems(false, false);
    if (GRItemListReader *shared = reader())
        shared->setPromptHidden(false, false);
}

bool GRiPadItemListViewController::shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation orientation)
{
    // Records the orientation and allows every one.
    m_interfaceOrientation = orientation;
    return true;
}

void GRiPadItemListViewController::willAnimateRotationToInterfaceOrientation(sys::InterfaceOrientation orientation,
                                                                            double duration)
{
    // The popover and action sheet are closed before rotating, and the visible cells redraw for
    // the new orientation; the base class runs last.
    m_infoPopover.setStoredPopoverController(nullptr);
    m_marking.dismissActionSheet();
    m_interfaceOrientation = orientation;
    m_rows.dayHeaders().setInterfaceOrientation(orientation);
    if (m_views.table())
        for (ui::TableViewCell *cell : m_views.table()->visibleCells())
            cell->setNeedsDisplay();
    GRSplitItemListPane::willAnimateRotationToInterfaceOrientation(orientation, duration);
}
