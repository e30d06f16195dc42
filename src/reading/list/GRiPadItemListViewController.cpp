#include "reading/list/GRiPadItemListViewController.h"

#include "appearance/bars/GRNavigationBarConfiguration.h"
#include "appearance/theme/GRThemeManager.h"
#include "appearance/views/GRiPadItemListTableBGShadowView.h"
#include "core/GRConfiguration.h"
#include "core/GRUtility.h"
#include "mainscreen/info/GRiPadFeedInfoViewController.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "net/OWReachability.h"
#include "platform/foundation/StringsTable.h"
#include "platform/store/Context.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/animation/ViewTransition.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/NavigationBar.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRItemListEntryRefresh.h"
#include "reading/list/GRItemListMenuBar.h"
#include "reading/list/GRItemListPullToRefresh.h"
#include "reading/list/GRItemListReader.h"
#include "reading/list/GRItemListTexts.h"
#include "reading/list/GRItemListUnreadCounts.h"
#include "reading/list/GRiPadItemListHeaderSection.h"
#include "reading/list/GRiPadItemTableViewCell.h"
#include "reading/list/GRiPadLoadMoreTableViewCell.h"
#include "reading/list/GRiPadMarkTheseAsReadCell.h"
#include "reading/list/GRiPadPullDownView.h"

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
const QString AutoLoadMoreKey = QStringLiteral("GRConfigurationAutoLoadMore");

constexpr qreal kTableTop = 8;
constexpr qreal kShadowOverlap = 4;
constexpr qreal kPaneWidth = 404;
constexpr qreal kPaneHeight = 748;
const QRectF kFakeEdgeFrame(364, 41, 40, 0);

bool isNull(const QVariant &value)
{
    return value.isValid() && value.isNull();
}

QList<GRItem *> itemsOf(const QVariant &value)
{
    QList<GRItem *> items;
    for (const QVariant &element : value.toList())
        if (auto *item = static_cast<GRItem *>(element.value<store::ManagedObject *>()))
            items.append(item);
    return items;
}

QList<GRItem *> listOf(const QSet<GRItem *> &items)
{
    return QList<GRItem *>(items.begin(), items.end());
}

} // namespace

GRiPadItemListViewController::GRiPadItemListViewController(QObject *parent)
    : GRSplitItemListPane(parent), m_prefetch([this] { return listing(); })
{
    m_thumbToken = foundation::NotificationCenter::defaultCenter().addObserver(
        GRiPadItemTableViewCell::FetchThumbImageNotification, nullptr, [this](const foundation::Notification &notification) {
            fetchThumbImageByItem(notification.userInfo.value(QStringLiteral("item")).value<GRItem *>());
        });
    // Items about to go from the main context leave the list first: a held or listed item is never
    // used once deleted.
    m_deletionToken = foundation::NotificationCenter::defaultCenter().addObserver(
        GRItem::ParpareForDeletionNotification, nullptr, [this](const foundation::Notification &notification) {
            if (QThread::currentThread() != thread())
                return;
            auto *item = notification.userInfo.value(QStringLiteral("item")).value<GRItem *>();
            m_holdItems.remove(item);
            m_thumbnails.forget(item);
            if (item && m_sections.contains(item))
                removeItems({item});
        });
}

GRiPadItemListViewController::~GRiPadItemListViewController()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(m_deletionToken);
    foundation::NotificationCenter::defaultCenter().removeObserver(m_thumbToken);
    setStoredPopoverController(nullptr);
    setActionSheet(nullptr);
    GRTag *tag = m_tag;
    dropHeldItems();
    setAnTag(nullptr);
    if (tag && !tag->isDeleted() && !tag->isMemoryObject() && GRCoreData::trySave(tag->context()))
        tag->turnIntoFault();
    m_prefetch.resign();
    m_thumbnails.cancelAll();
    if (m_tableView) {
        m_tableView->setDelegate(nullptr);
        m_tableView->setDataSource(nullptr);
    }
    m_themeObservation.reset();
    // The edge strip is the list's own while it is off screen.
    if (m_fakeEdge && !m_fakeEdge->superview())
        delete m_fakeEdge.data();
}

// Values

QVariant GRiPadItemListViewController::valueForKey(const QString &key) const
{
    if (key != ItemsKey)
        return foundation::Observable::valueForKey(key);
    QVariantList list;
    for (GRItem *item : items())
        list.append(QVariant::fromValue(item));
    return list;
}

int GRiPadItemListViewController::tagStatus() const
{
    return m_tag ? m_tag->status() : GRTag::Idle;
}

bool GRiPadItemListViewController::isPreview() const
{
    return m_tag && m_tag->isMemoryObject();
}

GRAccount *GRiPadItemListViewController::account() const
{
    return GRAccount::currentAccount();
}

GRItemListReader *GRiPadItemListViewController::reader() const
{
    return dynamic_cast<GRItemListReader *>(m_itemViewController.data());
}

int GRiPadItemListViewController::currentSelectedIndex() const
{
    if (!m_tableView)
        return -1;
    const ui::IndexPath selected = m_tableView->indexPathForSelectedRow();
    return m_sections.indexOfItem(m_sections.itemAtIndexPath(selected));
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
    return item ? m_sections.indexPathForItem(item) : ui::IndexPath();
}

GRItem *GRiPadItemListViewController::itemAtIndexPathInCache(const ui::IndexPath &path) const
{
    return m_sections.itemAtIndexPath(path);
}

GRItem *GRiPadItemListViewController::itemAtIndexPath(const ui::IndexPath &path) const
{
    GRItem *item = m_sections.itemAtIndexPath(path);
    if (!item || isPreview())
        return item;
    // Only an item the store still holds is acted on; the row keeps drawing from the cached one.
    store::Context *context = item->context();
    if (item->isDeleted() || !context || !context->existingObjectWithId(item->objectId()))
        return nullptr;
    return item;
}

GRItem *GRiPadItemListViewController::itemAtIndex(int index) const
{
    const QList<GRItem *> &listed = items();
    return index >= 0 && index < listed.size() ? listed[index] : nullptr;
}

// Switching the tag

void GRiPadItemListViewController::setAnTag(GRTag *tag)
{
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
        m_tableView->setScrollsToTop(true);
        m_prefetch.setTag(tag);
        m_thumbnails.setTag(tag);
        if (!isPreview()) {
            GRSlideSplitViewController *split = splitCoverViewController();
            m_itemViewController = split ? split->itemVC() : nullptr;
            if (GRItemListReader *shared = reader())
                shared->setItemListVC(this);
            m_prefetch.becomePictureSource();
            m_prefetch.becomeFulltextSource(true);
        }
        m_tableView->setContentOffset(QPointF(0, 0));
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
        if (m_menuBar) {
            m_menuBar->infoButton()->setEnabled(false);
            m_menuBar->markAsReadButton()->setEnabled(false);
        }
    }
    if (!refreshItemsIfNeeded() && m_sections.isEmpty() && tagStatus() != GRTag::Idle)
        setRefreshingNewItems(true, true);
}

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
    dropHeldItems();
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
    for (const QString &key : {TitleKey, OperationStatusKey, StatusKey, UnreadCountKey, ItemsKey, IconKey})
        m_tagObservations.emplace_back(tag, this, key, Option::New | Option::Old);
}

void GRiPadItemListViewController::updateMenuControls()
{
    if (!m_menuBar || !m_tag)
        return;
    const qint64 type = m_tag->type();
    bool iconShown = !isPreview()
                     && (type == GRTag::LabelType || type == GRTag::SubscriptionType
                         || type == GRTag::RecommendedSourceType || type == GRTag::RecommendedItemsType);
    bool infoShown = iconShown && !(type == GRTag::RecommendedItemsType && currentSelectedIndex() < 0);
    bool markShown = !isPreview() && type != GRTag::RecommendedSourceType && type != GRTag::RecommendedItemsType;
    const QSet<GRTag *> children = m_tag->children();
    if (std::any_of(children.begin(), children.end(),
                    [](const GRTag *child) { return child->type() == GRTag::RecommendedSourceType; })) {
        infoShown = false;
        markShown = false;
    }
    m_menuBar->setViewHidden(isPreview());
    m_menuBar->feedIcon()->setViewHidden(!iconShown);
    m_menuBar->infoButton()->setViewHidden(!infoShown);
    m_menuBar->markAsReadButton()->setViewHidden(!markShown);
    m_menuBar->infoButton()->setEnabled(true);
    m_menuBar->markAsReadButton()->setEnabled(tagStatus() == GRTag::Idle);
}

void GRiPadItemListViewController::updateInfoButtonForSelection()
{
    if (m_menuBar && m_tag && m_tag->type() == GRTag::RecommendedItemsType)
        updateMenuControls();
}

void GRiPadItemListViewController::updateFeedIcon()
{
    if (!m_menuBar)
        return;
    const QImage icon = m_tag ? m_tag->icon() : QImage();
    m_menuBar->feedIcon()->setImage(icon.isNull() ? GRThemeManager::sharedInstance().ipadFeedDefaultIcon()
                                                  : ui::Image::fromPixmap(QPixmap::fromImage(icon)));
}

// Observation

void GRiPadItemListViewController::observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                                          const foundation::KeyValueChange &change, void *)
{
    if (object == &GRThemeManager::sharedInstance()) {
        updateTheme();
        return;
    }
    if (keyPath == TagChangeInfoKey) {
        const QVariantMap record = change.newValue.toMap();
        const int type = record.value(QStringLiteral("changedType")).toInt();
        if (record.value(QStringLiteral("changedKey")).toString() == QStringLiteral("children") && (type == 1 || type == 2))
            dismissFeedInfoViewController(nullptr);
        return;
    }
    if (!m_tag || object != static_cast<foundation::Observable *>(m_tag))
        return;
    if (keyPath == ItemsKey) {
        itemsChanged(change);
    } else if (keyPath == StatusKey) {
        statusChanged(change.newValue.toInt());
    } else if (keyPath == UnreadCountKey) {
        if (!isNull(change.newValue))
            setTitle(m_tag->title());
        updateLoadMoreCell();
    } else if (keyPath == TitleKey) {
        if (!isNull(change.newValue))
            setTitle(m_tag->title());
    } else if (keyPath == IconKey) {
        updateFeedIcon();
    } else if (keyPath == OperationStatusKey) {
        if (change.newValue.toInt() == GRTag::Subscribing && m_subscribeBar)
            m_subscribeBar->showSubscribing();
        else if (change.newValue.toInt() == GRTag::NoOperation && change.oldValue.toInt() == GRTag::Subscribing)
            updateSubsribeState();
    }
}

void GRiPadItemListViewController::itemsChanged(const foundation::KeyValueChange &change)
{
    using Kind = foundation::KeyValueChange;
    if (change.kind == Kind::Insertion || change.kind == Kind::Removal) {
        const QVariant &value = change.kind == Kind::Insertion ? change.newValue : change.oldValue;
        const QList<GRItem *> changed = itemsOf(value);
        if (changed.isEmpty())
            return;
        if (change.kind == Kind::Insertion) {
            addObjectsInTableView(QSet<GRItem *>(changed.begin(), changed.end()));
            return;
        }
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
    if (status == GRTag::Idle) {
        setRefreshingNewItems(false, true);
        if (m_tag && !m_tag->cancelAllManually())
            GRItemListUnreadCounts::reconcile(m_tag, account());
    } else if (status == GRTag::RefreshNewer) {
        setRefreshingNewItems(true, true);
    }
    if (m_menuBar)
        m_menuBar->markAsReadButton()->setEnabled(status == GRTag::Idle);
    // The pictures wait while the tag fetches.
    m_prefetch.setPicturesPaused(status != GRTag::Idle);
}

// The table's content

void GRiPadItemListViewController::configItems()
{
    if (!m_tag) {
        changeValueForKey(ItemsKey, [&] { m_sections.clear(); });
        m_dayHeaders.dropAll();
        return;
    }
    QSet<GRItem *> source = isPreview() ? m_tag->items() : m_tag->filteredItems();
    if (GRItem *using_ = m_tag->usingItem())
        source.insert(using_);
    // Items the user unmarked in this list stay listed until it leaves the tag.
    source.unite(m_holdItems);
    if (m_isLoadMoreRefreshMode) {
        // The listed items keep their places; only those the tag no longer holds leave.
        QList<GRItem *> gone;
        for (GRItem *item : items())
            if (!source.contains(item))
                gone.append(item);
        removeItems(gone);
        QList<GRItem *> fresh;
        for (GRItem *item : std::as_const(source))
            if (!m_sections.contains(item))
                fresh.append(item);
        insertItems(fresh);
        return;
    }
    changeValueForKey(ItemsKey, [&] { m_sections.reset(listOf(source), m_tag); });
    m_dayHeaders.dropAll();
}

void GRiPadItemListViewController::updateTableView()
{
    configItems();
    reloadTable();
    reselectReaderItem();
    if (m_tag && !isPreview()) {
        if (m_tag->hasUnloadImagesItem())
            m_prefetch.becomePictureSource();
        m_prefetch.becomeFulltextSource(true);
    }
    updateLoadMoreCell();
}

GRItemListPrefetch::Listing GRiPadItemListViewController::listing()
{
    GRItemListPrefetch::Listing listed{items(), 0};
    if (m_tableView) {
        const QList<ui::IndexPath> visible = m_tableView->indexPathsForVisibleRows();
        if (!visible.isEmpty())
            listed.firstOnScreen = std::max(0, m_sections.indexOfItem(itemAtIndexPath(visible.first())));
    }
    return listed;
}

void GRiPadItemListViewController::fetchThumbImageByItem(GRItem *item)
{
    if (item && m_tag)
        m_thumbnails.fetchThumbImageByItem(item);
}

void GRiPadItemListViewController::reselectReaderItem()
{
    GRItem *shown = m_itemViewController ? m_itemViewController->item() : nullptr;
    const ui::IndexPath path = indexPathForItem(shown);
    if (!m_tableView || !path.isValid())
        return;
    const bool idle = tagStatus() == GRTag::Idle;
    m_tableView->selectRowAtIndexPath(path, false,
                                      idle ? ui::TableViewScrollPosition::Middle : ui::TableViewScrollPosition::None);
    updateInfoButtonForSelection();
}

void GRiPadItemListViewController::reloadTable()
{
    m_showsMarkThese = isShowMarkTheseView();
    if (m_tableView)
        m_tableView->reloadData();
    updateInfoButtonForSelection();
}

void GRiPadItemListViewController::insertItems(const QList<GRItem *> &added)
{
    const int daysBefore = daySectionCount();
    // The new places are known once the items are in: the insertion is announced after them.
    const GRItemDaySections::Changes changes = m_sections.insert(added);
    QList<int> indexes;
    for (GRItem *item : added)
        if (const int index = m_sections.indexOfItem(item); index >= 0 && !indexes.contains(index))
            indexes.append(index);
    std::sort(indexes.begin(), indexes.end());
    if (indexes.isEmpty())
        return;
    willChange(foundation::KeyValueChange::Insertion, indexes, ItemsKey);
    didChange(foundation::KeyValueChange::Insertion, indexes, ItemsKey);
    applyToTable(changes, true, daysBefore);
}

void GRiPadItemListViewController::removeItems(const QList<GRItem *> &removed)
{
    const int daysBefore = daySectionCount();
    QList<int> indexes;
    for (GRItem *item : removed)
        if (const int index = m_sections.indexOfItem(item); index >= 0 && !indexes.contains(index))
            indexes.append(index);
    if (indexes.isEmpty())
        return;
    std::sort(indexes.begin(), indexes.end());
    const auto kind = foundation::KeyValueChange::Removal;
    willChange(kind, indexes, ItemsKey);
    const GRItemDaySections::Changes changes = m_sections.remove(removed);
    didChange(kind, indexes, ItemsKey);
    m_dayHeaders.dropUnlisted();
    applyToTable(changes, false, daysBefore);
}

void GRiPadItemListViewController::applyToTable(const GRItemDaySections::Changes &changes, bool inserted, int daysBefore)
{
    if (!m_tableView)
        return;
    const bool showMarkThese = isShowMarkTheseView();
    const auto fade = ui::TableViewRowAnimation::Fade;
    m_tableView->beginUpdates();
    if (inserted) {
        m_tableView->insertSections(changes.sections, fade);
        m_tableView->insertRowsAtIndexPaths(changes.rows, fade);
    } else {
        m_tableView->deleteSections(changes.sections, fade);
        m_tableView->deleteRowsAtIndexPaths(changes.rows, fade);
    }
    // The mark-these section follows the tag's unread items; it is the last section before and after.
    if (m_showsMarkThese && !showMarkThese)
        m_tableView->deleteSections({daysBefore + 1}, ui::TableViewRowAnimation::Bottom);
    else if (!m_showsMarkThese && showMarkThese)
        m_tableView->insertSections({markTheseSection()}, ui::TableViewRowAnimation::Bottom);
    m_showsMarkThese = showMarkThese;
    m_tableView->endUpdates();
    updateLoadMoreCell();
}

void GRiPadItemListViewController::addObjectsInTableView(const QSet<GRItem *> &added)
{
    insertItems(listOf(added - m_holdItems));
}

void GRiPadItemListViewController::removeObjectsInTableView(const QSet<GRItem *> &removed)
{
    // Held items keep their rows until the list leaves the tag.
    removeItems(listOf(removed - m_holdItems));
}

void GRiPadItemListViewController::deleteMarkTheseSection()
{
    if (!m_showsMarkThese)
        return;
    m_showsMarkThese = false;
    if (m_tableView)
        m_tableView->deleteSections({markTheseSection()}, ui::TableViewRowAnimation::Bottom);
}

void GRiPadItemListViewController::updateLoadMoreCell()
{
    if (!m_loadMoreCell)
        return;
    const std::optional<GRItemListTexts::StatusRow> row = GRItemListTexts::statusRow(m_tag, m_sections.count());
    if (!row)
        return;
    m_loadMoreCell->setStyle(row->style, row->title, row->detail, row->loading);
    if (row->style == GRiPadLoadMoreTableViewCell::EmptyList)
        m_dayHeaders.animationShadowImage(true);
}

// Selection

void GRiPadItemListViewController::selecteItem(GRItem *item, bool animated)
{
    selecteItem(item, animated, ui::TableViewScrollPosition::Middle);
}

void GRiPadItemListViewController::selecteItem(GRItem *item, bool animated, ui::TableViewScrollPosition position)
{
    const ui::IndexPath path = indexPathForItem(item);
    if (!path.isValid() || !m_tableView)
        return;
    m_tableView->selectRowAtIndexPath(path, animated, position);
    updateInfoButtonForSelection();
}

void GRiPadItemListViewController::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &path)
{
    if (path.section == statusSection()) {
        table->deselectRowAtIndexPath(path, false);
        tryLoadMoreItemsAutomatically(false);
        return;
    }
    if (path.section == markTheseSection()) {
        table->deselectRowAtIndexPath(path, false);
        markTheseItemsAsRead();
        return;
    }
    GRItem *item = itemAtIndexPath(path);
    updateInfoButtonForSelection();
    if (!item || isPreview())
        return;
    GRItemListReader *shared = reader();
    GRSlideSplitViewController *split = splitCoverViewController();
    if (!shared || !split)
        return;
    m_itemViewController->setContentHighlighted(true);
    if (GRSplitBrowserPane *browser = split->webVC())
        browser->setContentHighlighted(true);
    shared->setItem(item, true);
    if (view()->frame().x() > 0)
        split->addVC(m_itemViewController, true);
    else if (split->shouldDisplayPageButton())
        split->displayPageButton(true, true);
}

// Table data source and delegate

int GRiPadItemListViewController::numberOfSectionsInTableView(ui::TableView *)
{
    return daySectionCount() + (m_showsMarkThese ? 2 : 1);
}

int GRiPadItemListViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    if (section < daySectionCount())
        return int(m_sections.days()[section].items.size());
    if (section == statusSection())
        return hideLoadMoreCell() ? 0 : 1;
    if (section == markTheseSection() && m_showsMarkThese) {
        const qint64 type = m_tag ? m_tag->type() : 0;
        return type == GRTag::RecommendedSourceType || type == GRTag::RecommendedItemsType ? 0 : 1;
    }
    return 0;
}

ui::TableViewCell *GRiPadItemListViewController::cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &path)
{
    if (path.section == statusSection()) {
        auto *cell = static_cast<GRiPadLoadMoreTableViewCell *>(
            table->dequeueReusableCellWithIdentifier(GRiPadLoadMoreTableViewCell::ReuseIdentifier));
        if (!cell)
            cell = new GRiPadLoadMoreTableViewCell;
        m_loadMoreCell = cell;
        return cell;
    }
    if (path.section == markTheseSection()) {
        auto *cell = static_cast<GRiPadMarkTheseAsReadCell *>(
            table->dequeueReusableCellWithIdentifier(GRiPadMarkTheseAsReadCell::ReuseIdentifier));
        if (!cell)
            cell = new GRiPadMarkTheseAsReadCell;
        cell->setViewHidden(!isShowMarkTheseView());
        m_markTheseItemsReadCell = cell;
        return cell;
    }
    auto *cell = static_cast<GRiPadItemTableViewCell *>(
        table->dequeueReusableCellWithIdentifier(GRiPadItemTableViewCell::ReuseIdentifier));
    if (!cell) {
        cell = new GRiPadItemTableViewCell;
        cell->setItemListVC(this);
    }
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
    return section < daySectionCount() ? m_dayHeaders.headerForSection(section) : nullptr;
}

void GRiPadItemListViewController::willDisplayCell(ui::TableView *, ui::TableViewCell *, const ui::IndexPath &path)
{
    if (path.section < daySectionCount()) {
        GRItem *item = itemAtIndexPath(path);
        if (item && item->pictureStatus() == GRItem::PicturesSaved)
            fetchThumbImageByItem(item);
        return;
    }
    if (path.section != statusSection())
        return;
    const QVariant autoLoadMore = GRConfiguration::sharedInstance()->valueForKey(AutoLoadMoreKey);
    if (!autoLoadMore.isValid() || autoLoadMore.toBool())
        tryLoadMoreItemsAutomatically(true);
    updateLoadMoreCell();
}

// Scrolling

void GRiPadItemListViewController::scrollViewWillBeginDragging(ui::ScrollView *)
{
    GRAccount *current = account();
    const bool available = m_tag && !isPreview() && current && current->isLogin();
    m_pull->willBeginDragging(m_tag, available, m_sections.isEmpty());
    if (m_tag && m_tag->updatedDate().isValid())
        m_pullDownView->setLastUpdate(GRUtility::stringWithDate(m_tag->updatedDate(), QStringLiteral("MMMM dd, HH:mm")));
}

void GRiPadItemListViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    const qreal y = scrollView->contentOffset().y();
    m_pull->didScroll(m_tag, y);
    m_dayHeaders.dealShadowDisplayAtScrollOffset(m_tableView, y, m_pull->isBackAnimation());
}

void GRiPadItemListViewController::scrollViewDidEndDragging(ui::ScrollView *, bool)
{
    if (!m_tag || !m_pull->didEndDragging())
        return;
    m_tag->refreshItemsType(GRTag::RefreshNewest, 0);
    setRefreshingNewItems(true, true);
}

void GRiPadItemListViewController::scrollViewWillBeginDecelerating(ui::ScrollView *)
{
    setDragEnabled(false);
}

void GRiPadItemListViewController::scrollViewDidEndDecelerating(ui::ScrollView *)
{
    setDragEnabled(true);
}

// Refreshing and loading more

bool GRiPadItemListViewController::refreshItemsIfNeeded()
{
    if (!m_tag)
        return false;
    if (isPreview()) {
        if (!m_sections.isEmpty())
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
    if (!m_pull)
        return;
    m_pull->setRefreshingNewItems(
        refreshing, animated, m_tag,
        [this] {
            if (m_tag && m_tableView)
                m_tableView->selectRowAtIndexPath(indexPathForItem(m_tag->usingItem()), false,
                                                  ui::TableViewScrollPosition::None);
        },
        [this] {
            reloadTable();
            reselectReaderItem();
            m_dayHeaders.animationShadowImage(false);
        });
}

void GRiPadItemListViewController::tryLoadMoreItemsAutomatically(bool automatically)
{
    if (!m_tag || !m_tag->canBeLoadMore() || m_tag->status() != GRTag::Idle)
        return;
    int prompt = 0;
    if (automatically) {
        GRAccount *current = account();
        if (!current || !current->isLogin())
            return;
        prompt = 2;
    }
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
        const bool ready = configuration->showNewItems()
                               ? !m_tag->filteredItems().isEmpty() || m_tag->unreadCount() <= 0
                               : !m_tag->items().isEmpty();
        if (ready)
            updateTableView();
        else
            m_tag->refreshItemsType(GRTag::RefreshNewest, 1);
    };
    if (!m_tableView) {
        refill();
        return;
    }
    ui::ViewTransition::run(m_tableView, ui::ViewTransition::Kind::Push,
                            showNew ? ui::ViewTransition::Subtype::FromTop : ui::ViewTransition::Subtype::FromBottom,
                            refill);
}

// Marking read

void GRiPadItemListViewController::touchesUnreadIcon(GRItem *item)
{
    GRAccount *current = account();
    if (!item || !m_tag || !current)
        return;
    if (item->keptUnread()) {
        GRTag *keptUnread = current->stateKeptUnread();
        current->markItemAsUnkeepUnread(item, keptUnread);
        // Only the kept-unread list keeps the item it no longer holds.
        if (m_tag == keptUnread)
            addHoldItemObject(item);
    } else if (!item->read()) {
        current->markItemAsRead(item, m_tag);
    } else {
        return;
    }
    if (m_tag->status() == GRTag::RefreshNewest)
        GRItem::addReadItemWhileSyncing(item->objectId());
    if (!m_tag->hasUnreadItems())
        deleteMarkTheseSection();
}

void GRiPadItemListViewController::markTheseItemsAsRead()
{
    GRAccount *current = account();
    if (!m_tag || !current)
        return;
    const bool syncing = m_tag->status() == GRTag::RefreshNewest;
    for (GRItem *item : m_tag->unreadItems()) {
        m_tag->setOperationCount(m_tag->operationCount() + 1);
        current->markItemAsRead(item, m_tag);
        if (syncing)
            GRItem::addReadItemWhileSyncing(item->objectId());
    }
    const QSet<GRItem *> keptUnread = m_tag->keepUnreadItems();
    if (m_tag == current->stateKeptUnread())
        addHoldItemObjects(listOf(keptUnread));
    for (GRItem *item : keptUnread) {
        m_tag->setOperationCount(m_tag->operationCount() + 1);
        current->markItemAsUnkeepUnread(item, m_tag);
        if (syncing)
            GRItem::addReadItemWhileSyncing(item->objectId());
    }
    deleteMarkTheseSection();
}

void GRiPadItemListViewController::clickedMarkAsReadButton(ui::View *sender)
{
    if (!GRConfiguration::sharedInstance()->showMarkAllAsReadAlert()) {
        markAllAsRead();
        return;
    }
    auto *sheet = new ui::ActionSheet(
        foundation::localizedString(QStringLiteral("Mark_All_Read_Alert"), QStringLiteral("Mark all items as read?")),
        this, foundation::localizedString(QStringLiteral("Cancel")),
        foundation::localizedString(QStringLiteral("Mark All as Read")),
        {foundation::localizedString(QStringLiteral("Mark_All_Read_Do_Not_Ask_Again"),
                                     QStringLiteral("Mark All as Read, Don't Ask Again"))});
    sheet->setTag(kMarkAllSheetTag);
    setActionSheet(sheet);
    sheet->showInView(sender ? sender->superview() : view());
}

void GRiPadItemListViewController::alertViewClickedButtonAtIndex(ui::AlertView *alert, int index)
{
    if (alert->tag() != kMarkAllSheetTag)
        return;
    if (index == 1)
        GRConfiguration::sharedInstance()->setShowMarkAllAsReadAlert(false);
    // Not asking again marks all the same way.
    if (index == 0 || index == 1)
        markAllAsRead();
}

void GRiPadItemListViewController::alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int)
{
    if (alert != m_actionSheet)
        return;
    m_actionSheet->deleteLater();
    m_actionSheet = nullptr;
}

void GRiPadItemListViewController::markAllAsRead()
{
    GRAccount *current = account();
    if (!m_tag || !current)
        return;
    if (m_tag == current->stateKeptUnread()) {
        markTheseItemsAsRead();
        return;
    }
    current->markAllAsRead(m_tag);
    deleteMarkTheseSection();
}

void GRiPadItemListViewController::setActionSheet(ui::ActionSheet *sheet)
{
    if (m_actionSheet == sheet)
        return;
    if (ui::ActionSheet *old = m_actionSheet) {
        m_actionSheet = nullptr;
        if (old->isVisible())
            old->dismissWithClickedButtonIndex(old->cancelButtonIndex(), false);
        old->deleteLater();
    }
    m_actionSheet = sheet;
}

void GRiPadItemListViewController::dismissActionSheet()
{
    if (m_actionSheet && m_actionSheet->isVisible())
        m_actionSheet->dismissWithClickedButtonIndex(m_actionSheet->cancelButtonIndex(), true);
}

// Held items

void GRiPadItemListViewController::addHoldItemObject(GRItem *item)
{
    if (item)
        m_holdItems.insert(item);
}

void GRiPadItemListViewController::addHoldItemObjects(const QList<GRItem *> &held)
{
    for (GRItem *item : held)
        addHoldItemObject(item);
}

void GRiPadItemListViewController::removeHoldItemObject(GRItem *item)
{
    m_holdItems.remove(item);
}

void GRiPadItemListViewController::dropHeldItems()
{
    // Taken first: deleting them announces each deletion back to the list.
    const QSet<GRItem *> held = std::exchange(m_holdItems, {});
    if (m_tag && !held.isEmpty() && !m_tag->isDeleted())
        m_tag->deleteItems(held);
}

// The subscribe bar of a previewed feed

void GRiPadItemListViewController::addsubScribeButton()
{
    if (!isPreview() || m_subscribeBar || !m_tableView)
        return;
    const qreal height = GRThemeManager::sharedInstance().searchSubscribeMenuBGImage().size().height();
    m_subscribeBar = new GRItemListSubscribeBar(QRectF(0, 0, m_tableView->bounds().width(), height));
    m_subscribeBar->subscribeButton()->addTarget(ui::ControlEvent::TouchUpInside, this,
                                                 [this](ui::Control *) { subscribeAction(); });
    updateSubsribeState();
    if (m_tag->operationStatus() == GRTag::Subscribing)
        m_subscribeBar->showSubscribing();
    m_tableView->setTableHeaderView(m_subscribeBar);
}

void GRiPadItemListViewController::updateSubsribeState()
{
    if (!m_subscribeBar || !m_tag)
        return;
    GRAccount *current = account();
    m_subscribeBar->updateSubsribeState(current && current->getTagById(m_tag->id()));
}

void GRiPadItemListViewController::subscribeAction()
{
    if (auto *feed = dynamic_cast<GRFeed *>(m_tag); feed && feed->type() == GRTag::SubscriptionType)
        feed->subscribeRequest();
}

// The feed-info popover

void GRiPadItemListViewController::popOverFeedInfoView()
{
    if (m_storedPopoverController && m_storedPopoverController->isPopoverVisible()) {
        m_storedPopoverController->dismissPopoverAnimated(false);
        return;
    }
    setStoredPopoverController(nullptr);
    if (!m_tag || !m_menuBar)
        return;
    GRNavigationBarConfiguration::sharedInstance().setNbBGImage({});
    auto *info = new GRiPadFeedInfoViewController;
    info->setSplitCoverViewController(splitCoverViewController());
    info->setDelegate(this);
    info->setFeed(m_tag);
    info->setPopControllerType(GRiPadFeedInfoViewController::ItemList);
    const qint64 type = m_tag->type();
    if (type == GRTag::RecommendedItemsType) {
        // The picked item's source is described.
        GRItem *picked = currentSelectedItem();
        info->setCurrentSelectedItem(picked);
        info->setFeedID(picked ? picked->source_streamid() : QString());
        info->setFeedTitle(picked ? picked->source_title() : QString());
    } else {
        info->setCurrentSelectedItem(nullptr);
        info->setFeedID(m_tag->id());
        info->setFeedTitle(m_tag->title());
    }
    const bool recommendation = type == GRTag::RecommendedSourceType || type == GRTag::RecommendedItemsType;
    info->setContentSizeForViewInPopover(recommendation ? kRecommendationInfoSize : kInfoSize);
    auto *navigation = new ui::NavigationController(info);
    navigation->setContentSizeForViewInPopover(kInfoSize);
    navigation->navigationBar()->setBackgroundColor(Qt::transparent);
    setStoredPopoverController(new GRiPadPopoverController(navigation));
    m_storedPopoverController->presentPopoverFromView(m_menuBar->infoButton(), view(), GRPopoverArrowDirection::Up, true);
}

void GRiPadItemListViewController::setStoredPopoverController(GRiPadPopoverController *popover)
{
    if (m_storedPopoverController == popover)
        return;
    if (GRiPadPopoverController *old = m_storedPopoverController) {
        if (old->isPopoverVisible())
            old->dismissPopoverAnimated(false);
        // It may be answering from inside its own content.
        old->deleteLater();
    }
    m_storedPopoverController = popover;
}

void GRiPadItemListViewController::dismissFeedInfoViewController(GRiPadFeedInfoViewController *)
{
    GRiPadPopoverController *popover = m_storedPopoverController;
    if (!popover)
        return;
    m_storedPopoverController = nullptr;
    popover->dismissPopoverAnimated(true);
    // Released once its fade is over, never inside the call of the screen it holds.
    const auto fade = std::chrono::milliseconds(int(GRiPadPopoverController::kFadeDuration * 1000) + 50);
    foundation::Timer::afterDelay(fade, popover, [popover] { popover->deleteLater(); });
}

void GRiPadItemListViewController::controllerDidChangeSort(GRiPadFeedInfoViewController *, int)
{
    if (!m_tag)
        return;
    m_tag->cancelAllRequests();
    m_tag->clearItems();
    m_tag->refreshItemsType(GRTag::RefreshNewest, 0);
}

// Position record

QVariantMap GRiPadItemListViewController::positionID() const
{
    const QPointF offset = m_tableView ? m_tableView->contentOffset() : QPointF();
    return {{QStringLiteral("id"), m_tag ? m_tag->id() : QString()},
            {QStringLiteral("offsetX"), double(offset.x())},
            {QStringLiteral("offsetY"), double(offset.y())}};
}

void GRiPadItemListViewController::restorePostionWithIndexPathes(const QVariantList &positions)
{
    if (positions.isEmpty() || !m_tag)
        return;
    GRItem *item = m_tag->getItemById(positions.first().toMap().value(QStringLiteral("id")).toString());
    if (!item)
        return;
    if (!m_sections.contains(item))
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
    if (!isViewLoaded())
        return;
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    view()->setBackgroundColor(theme.itemlistTableBgColor());
    if (m_tableView) {
        auto *background = new GRiPadItemListTableBGShadowView(m_tableView->bounds());
        background->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
        background->setBackgroundColor(theme.itemlistTableBgColor());
        m_tableView->setBackgroundView(background);
    }
    if (m_pullDownView) {
        m_pullDownView->setBackgroundColor(theme.itemlistTableBgColor());
        m_pullDownView->updateTheme();
    }
    if (m_menuBar)
        m_menuBar->updateTheme();
    if (m_tableViewShadowView)
        m_tableViewShadowView->setImage(theme.itemlistTableViewShadowImage());
    if (m_fakeEdge)
        m_fakeEdge->setImage(theme.itemlistFakeEdgeImage());
    reloadTable();
    reselectReaderItem();
}

void GRiPadItemListViewController::showFakeEdge(bool show)
{
    if (!show) {
        if (m_fakeEdge)
            m_fakeEdge->removeFromSuperview();
        return;
    }
    if (!m_fakeEdge) {
        m_fakeEdge = new ui::ImageView(QRectF(kFakeEdgeFrame.topLeft(),
                                              QSizeF(kFakeEdgeFrame.width(), view()->bounds().height() - kFakeEdgeFrame.y())));
        m_fakeEdge->setImage(GRThemeManager::sharedInstance().itemlistFakeEdgeImage());
    }
    if (m_fakeEdge->superview() != view())
        view()->addSubview(m_fakeEdge);
}

void GRiPadItemListViewController::loadView()
{
    setView(new ui::View(QRectF(0, 0, kPaneWidth, kPaneHeight)));
    m_themeObservation = foundation::KeyValueObservation(&GRThemeManager::sharedInstance(), this, ThemeStyleKey,
                                                         foundation::KeyValueObservingOption::New
                                                             | foundation::KeyValueObservingOption::Old);
}

void GRiPadItemListViewController::viewDidLoad()
{
    GRSplitItemListPane::viewDidLoad();
    const QSizeF size = view()->bounds().size();
    m_tableView = new ui::TableView(QRectF(0, 0, size.width(), size.height()), ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    m_tableView->setDirectionalLockEnabled(true);
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
    m_pullDownView = new GRiPadPullDownView(QRectF(0, -GRiPadPullDownView::kHeight, size.width(), GRiPadPullDownView::kHeight));
    m_pullDownView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth);
    m_tableView->addSubview(m_pullDownView);
    m_pull = std::make_unique<GRItemListPullToRefresh>(m_tableView, m_pullDownView);

    m_menuBar = new GRItemListMenuBar;
    m_menuBar->markAsReadButton()->addTarget(ui::ControlEvent::TouchUpInside, this,
                                             [this](ui::Control *sender) { clickedMarkAsReadButton(sender); });
    m_menuBar->infoButton()->addTarget(ui::ControlEvent::TouchUpInside, this,
                                       [this](ui::Control *) { popOverFeedInfoView(); });
    view()->addSubview(m_menuBar);
    m_tableViewShadowView = new ui::ImageView(GRThemeManager::sharedInstance().itemlistTableViewShadowImage());
    m_tableViewShadowView->setAlpha(0);
    view()->addSubview(m_tableViewShadowView);
    m_dayHeaders.setShadowView(m_tableViewShadowView);
}

void GRiPadItemListViewController::placeViews()
{
    const QSizeF size = view()->bounds().size();
    if (isPreview()) {
        m_tableView->setFrame(QRectF(0, 0, size.width(), size.height()));
        delete m_menuBar.data();
        delete m_tableViewShadowView.data();
        return;
    }
    m_tableView->setFrame(QRectF(0, kTableTop, size.width(), size.height() - kTableTop));
    if (m_menuBar) {
        m_menuBar->placeControls();
        view()->bringSubviewToFront(m_menuBar);
    }
    if (m_tableViewShadowView && m_menuBar) {
        const qreal height = m_tableViewShadowView->image().size().height();
        m_tableViewShadowView->setFrame(QRectF(0, m_menuBar->frame().bottom() - kShadowOverlap, size.width(), height));
        view()->bringSubviewToFront(m_tableViewShadowView);
    }
}

void GRiPadItemListViewController::viewWillAppear(bool animated)
{
    GRSplitItemListPane::viewWillAppear(animated);
    updateTheme();
    placeViews();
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
    setActionSheet(nullptr);
}

void GRiPadItemListViewController::viewDidDisappear(bool animated)
{
    GRSplitItemListPane::viewDidDisappear(animated);
    if (m_pullDownView && m_pullDownView->refreshing())
        setRefreshingNewItems(false, false);
    if (GRItemListReader *shared = reader())
        shared->setPromptHidden(false, false);
}

bool GRiPadItemListViewController::shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation orientation)
{
    m_interfaceOrientation = orientation;
    return true;
}

void GRiPadItemListViewController::willAnimateRotationToInterfaceOrientation(sys::InterfaceOrientation orientation,
                                                                            double duration)
{
    setStoredPopoverController(nullptr);
    dismissActionSheet();
    m_interfaceOrientation = orientation;
    m_dayHeaders.setInterfaceOrientation(orientation);
    if (m_tableView)
        for (ui::TableViewCell *cell : m_tableView->visibleCells())
            cell->setNeedsDisplay();
    GRSplitItemListPane::willAnimateRotationToInterfaceOrientation(orientation, duration);
}
