/*
 * Drives the tag list: a three-section table (Home, People you follow, Subscriptions) in which
 * only the group named by the shared configuration's showingGroup has rows. setAccount detaches
 * and reattaches the helper objects and installs key-value observations on the account. loadView
 * adds observations on configuration and theme settings, and observeValueForKeyPath routes each
 * change to a rebuild, a helper or a theme refresh. configGroups rebuilds group contents from
 * GRTaglistArrangement, and reloadTable shows them. Selecting a row opens or retargets the item
 * list pane in the slide split controller.
 */
#include "mainscreen/taglist/GRiPadTaglistController.h"

#include "appearance/GRActionTracker.h"
#include "appearance/bars/GRNavigationBarConfiguration.h"
#include "appearance/cells/GRBackgroundTableView.h"
#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"
#include "mainscreen/search/GRIpadSearchFeedsViewController.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "mainscreen/taglist/GRTaglistArrangement.h"
#include "mainscreen/taglist/GRTaglistHeader.h"
#include "mainscreen/taglist/GRiPadTagTableViewCell.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringsTable.h"
#include "platform/system/Application.h"
#include "platform/ui/animation/ViewTransition.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "reader/model/GRTagChangeInfo.h"
#include "reader/model/GRTagOrdering.h"
#include "reading/offline/GRFulltextDownloader.h"
#include "reading/offline/GRImagesLoader.h"

namespace {

const QString StatusKey = QStringLiteral("status");
const QString TagsKey = QStringLiteral("tags");
const QString TagChangeInfoKey = QStringLiteral("tagChangeInfo");
const QString ShowNewItemsKey = QStringLiteral("showNewItems");
const QString DownloadImagesKey = QStringLiteral("downloadImages");
const QString DownloadFullPostKey = QStringLiteral("downloadFullPost");
const QString FeedSortTypeKey = QStringLiteral("feedSortType");
const QString ThemeStyleKey = QStringLiteral("themeStyle");
// Rows whose tag id equals this string can never be selected; see willSelectRowAtIndexPath.
const QString RecommendedSourcesId = QStringLiteral("pop/topic/top/language1/");

// Extra scrollable space below the last row, applied as the table's bottom content inset in
// loadView.
constexpr qreal kBottomInset = 25;

GRConfiguration *configuration()
{
    return GRConfiguration::sharedInstance();
}

bool showsUpdatedOnly()
{
    // tagsShowType 1 means only updated tags are shown; clickedShowNewButton writes 1 when showing
    // new and 0 otherwise.
    return configuration()->tagsShowType() == 1;
}

} // namespace

GRiPadTaglistController::GRiPadTaglistController(QObject *parent)
    : GRSplitTagListPane(parent), m_sync(*this), m_rowUpdates(*this), m_editing(*this), m_moves(*this),
      m_prefetch(*this), m_rowIcons(*this)
{
    // Whatever account is about to be deleted, the list lets go of its own.
    m_deletionToken = foundation::NotificationCenter::defaultCenter().addObserver(
        GRAccount::ParpareForDeletionNotification, nullptr, [this](const foundation::Notification &) {
            // Tears down sync and account observations and empties the groups before the account
            // goes away.
            setAccount(nullptr);
        });
}

GRiPadTaglistController::~GRiPadTaglistController()
{
    // The observer is removed first so no deletion callback can reach the controller while it is
    // being destroyed; setAccount then drops the account observations and the sync target.
    foundation::NotificationCenter::defaultCenter().removeObserver(m_deletionToken);
    setAccount(nullptr);
}

// Account

void GRiPadTaglistController::setAccount(GRAccount *account)
{
    // Sync and observations are detached before m_account changes, so no callback for the old
    // account arrives while the groups are rebuilt for the new one.
    m_sync.setAccount(nullptr);
    m_accountObservations.clear();
    m_account = account;
    // The remembered selection points at the old account's tags.
    m_currentTag = nullptr;
    setTitle(account ? account->name() : QString());
    // Also runs with a null account; configPeopleYouFollow then leaves its group empty.
    configGroups();
    if (account) {
        m_sync.setAccount(account);
        using Option = foundation::KeyValueObservingOption;
        // Tags and status carry old values, which dismissPopoverForChange (old tags) and
        // statusDidChange (old status) read; tag change info needs only the new value.
        m_accountObservations.emplace_back(account, this, TagsKey, Option::New | Option::Old);
        m_accountObservations.emplace_back(account, this, StatusKey, Option::New | Option::Old);
        m_accountObservations.emplace_back(account, this, TagChangeInfoKey, Option::New);
    }
    // The table and header exist only once the view is loaded.
    if (isViewLoaded()) {
        view()->setNeedsLayout();
        resetButtonState();
        reloadTable();
    }
    if (GRSlideSplitViewController *split = splitCoverViewController()) {
        // An item list pane still showing the old account's tag is emptied and removed without
        // animation.
        if (GRSplitItemListPane *list = split->itemListVC()) {
            list->setAnTag(nullptr);
            split->removeVC(list, false);
        }
        split->updateShowNewAllButton(showsUpdatedOnly());
    }
    // Prefetch loading and pending show-new deletions are reset last, after the new account is in
    // place.
    m_prefetch.resetImageLoading();
    m_prefetch.resetFulltextLoading();
    m_rowUpdates.clearShowNewDeleteTags();
}

// Groups

void GRiPadTaglistController::createGroups()
{
    // Array order is section order: index 0 Home, 1 People you follow, 2 Subscriptions, matching
    // groupAtSection and sectionForGroup.
    const struct {
        const char *title;
        int type;
        const char *expandKey;
    } groups[] = {
        {"Home", GRGroup::Home, "GroupExpandHome"},
        {"People you follow", GRGroup::PeopleYouFollow, "GroupExpandSharing"},
        {"Subscriptions", GRGroup::Subscriptions, "GroupExpandSubscriptions"},
    };
    for (int i = 0; i < 3; ++i) {
        m_groups[i] = std::make_unique<GRGroup>();
        m_groups[i]->setTitle(foundation::localizedString(QString::fromLatin1(groups[i].title)));
        m_groups[i]->setType(groups[i].type);
        m_groups[i]->setIsExpandKey(QString::fromLatin1(groups[i].expandKey));
    }
    // Fills the freshly created groups with rows for the current account.
    configGroups();
}

GRGroup *GRiPadTaglistController::groupAtSection(int section) const
{
    // Any section outside 0–2, negative included, gives null.
    return section >= 0 && section < 3 ? m_groups[section].get() : nullptr;
}

int GRiPadTaglistController::sectionForGroup(int groupType)
{
    // Any type other than Subscriptions or PeopleYouFollow maps to section 0.
    switch (groupType) {
    case GRGroup::Subscriptions:
        return 2;
    case GRGroup::PeopleYouFollow:
        return 1;
    default:
        return 0;
    }
}

bool GRiPadTaglistController::isShowingGroup(const GRGroup *group) const
{
    // A null group is never the one on screen.
    return group && group->type() == configuration()->showingGroup();
}

void GRiPadTaglistController::configGroups()
{
    configHome();
    configPeopleYouFollow();
    configSubscriptions();
}

void GRiPadTaglistController::configHome()
{
    if (!statesGroup())
        return;
    // Rows are replaced wholesale, not merged.
    statesGroup()->removeAllElements();
    statesGroup()->insertRows(GRTaglistArrangement(m_account).arrangedStates());
}

void GRiPadTaglistController::configPeopleYouFollow()
{
    if (!sharingGroup())
        return;
    sharingGroup()->removeAllElements();
    if (!m_account)
        return;
    // The people are listed whatever the node's own flag: nothing on screen opens that node.
    QList<GRTag *> rows;
    // Without that node the group stays empty. With it, the node is row 0 and the arranged friends
    // follow. indexPathForTag looks friends up with this node as their parent.
    if (GRTag *people = m_account->statePeopleYouFollow()) {
        rows.append(people);
        rows.append(GRTaglistArrangement(m_account).arrangedFriends());
    }
    sharingGroup()->insertRows(rows);
}

void GRiPadTaglistController::configSubscriptions()
{
    if (!subscriptionsGroup())
        return;
    subscriptionsGroup()->removeAllElements();
    // Rebuilt from the arrangement each time; rowParentAtIndex on this group tells top-level rows
    // from nested ones, which the ordering and separator logic rely on.
    subscriptionsGroup()->insertRows(
        GRTaglistArrangement(m_account).arrangedSubscriptionsWithMode(GRTaglistArrangement::OpenFoldersOnly));
}

QList<GRTag *> GRiPadTaglistController::arrangedTags() const
{
    return GRTaglistArrangement(m_account).arrangedTags(configuration()->showingGroup());
}

void GRiPadTaglistController::updateTableView()
{
    // The rebuild is skipped while the account is in SubscriptionList or TagList status; with no
    // account it proceeds.
    if (m_account
        && (m_account->status() == GRAccount::SubscriptionList || m_account->status() == GRAccount::TagList))
        return;
    // Order matters: groups first, then the table, then the ordering taken from the fresh rows,
    // and finally reselection of the remembered tag.
    m_rowUpdates.clearShowNewDeleteTags();
    configGroups();
    reloadTable();
    storeRootSubscriptionOrdering();
    setSelectedObject(m_currentTag);
}

// After the first sort the stored top-level order becomes the rows' order. Later, rows whose sort
// id it lacks (feeds the service took out of their folders) show after all others, so their ids
// are added at its end: the rows stay where they are, and a tag placed among them later compares
// with stored positions only.
void GRiPadTaglistController::storeRootSubscriptionOrdering()
{
    if (!m_account || !subscriptionsGroup())
        return;
    // With firstSortTag set the string starts empty, so every top-level row's sortid is appended
    // in row order. Otherwise only ids missing from the stored string are appended. For example,
    // with ids a and b stored and top-level rows a, c, b, the result is a, b, c.
    QString ordering = m_account->firstSortTag() ? QString() : m_account->rootSubscriptionOrdering();
    const QList<GRTag *> &rows = subscriptionsGroup()->elements();
    for (int i = 0; i < rows.size(); ++i) {
        // Rows with a parent are never added; an orderingPosition below zero means the id is
        // absent.
        if (!subscriptionsGroup()->rowParentAtIndex(i) && orderingPosition(ordering, rows[i]->sortid()) < 0)
            ordering += rows[i]->sortid();
    }
    // Written only when the string changed, so an unchanged ordering makes no setter call.
    if (ordering != m_account->rootSubscriptionOrdering())
        m_account->setRootSubscriptionOrdering(ordering);
}

void GRiPadTaglistController::reloadTable()
{
    if (!m_tableView)
        return;
    m_tableView->reloadData();
    // Icons are requested after the reload, for the rows now on screen.
    loadIconsForOnscreenRows();
}

void GRiPadTaglistController::subscriptionsDidChange()
{
    configSubscriptions();
    reloadTable();
}

// Selection and opening

ui::IndexPath GRiPadTaglistController::indexPathForTag(GRTag *tag) const
{
    // Groups do not exist before viewDidLoad, and then no path is found.
    if (!tag || !m_groups[0])
        return {};
    int section = 2;
    GRTag *parent = nullptr;
    // Section follows tag type: state tags go to 0, friends to 1 under the People-you-follow node,
    // and every other type to 2.
    if (tag->type() == GRTag::StateType) {
        section = 0;
    } else if (tag->type() == GRTag::FriendType) {
        section = 1;
        parent = m_account ? m_account->statePeopleYouFollow() : nullptr;
    }
    const int row = groupAtSection(section)->indexOfElement(tag, parent);
    // NotFound yields an invalid path, which callers take as no row.
    return row == GRGroup::NotFound ? ui::IndexPath() : ui::IndexPath(section, row);
}

void GRiPadTaglistController::setSelectedObject(GRTag *tag, ui::TableViewScrollPosition position, bool animated)
{
    if (!tag || !m_tableView)
        return;
    const ui::IndexPath path = indexPathForTag(tag);
    // Only rows of the group on screen exist.
    if (path.isValid() && path.row < m_tableView->numberOfRowsInSection(path.section))
        m_tableView->selectRowAtIndexPath(path, animated, position);
}

void GRiPadTaglistController::reselectVisibleRow(GRTag *tag)
{
    const ui::IndexPath path = indexPathForTag(tag);
    // Unlike setSelectedObject, only a row already visible is reselected, with no scrolling or
    // animation.
    if (m_tableView && m_tableView->indexPathsForVisibleRows().contains(path))
        m_tableView->selectRowAtIndexPath(path, false, ui::TableViewScrollPosition::None);
}

void GRiPadTaglistController::pushViewControllerWithTag(GRTag *tag, const QVariantList &positions, bool animated)
{
    GRSlideSplitViewController *split = splitCoverViewController();
    if (!split)
        return;
    // An open pane is retargeted in place, and positions are not restored in that case.
    if (GRSplitItemListPane *list = split->itemListVC()) {
        list->setAnTag(tag);
        return;
    }
    if (!m_host)
        return;
    // A new pane comes from m_host; positions here are the records left after this list's own.
    GRSplitItemListPane *list = m_host->makeItemList();
    split->addVC(list, animated);
    list->setAnTag(tag);
    if (!positions.isEmpty())
        list->restorePostionWithIndexPathes(positions);
}

void GRiPadTaglistController::dropItemListOfTags(const QList<GRTag *> &tags)
{
    GRSlideSplitViewController *split = splitCoverViewController();
    GRSplitItemListPane *list = split ? split->itemListVC() : nullptr;
    // The pane is closed only when it shows one of the given tags; clearing m_currentTag keeps
    // updateTableView from reselecting it.
    if (!list || !tags.contains(list->anTag()))
        return;
    m_currentTag = nullptr;
    list->setAnTag(nullptr);
    split->removeVC(list, false);
}

// Restoring

QVariantMap GRiPadTaglistController::positionID() const
{
    const QPointF offset = m_tableView ? m_tableView->contentOffset() : QPointF();
    // Saved as floats under offsetX and offsetY, the keys restorePostionWithIndexPathes reads
    // back.
    return {{QStringLiteral("offsetX"), float(offset.x())}, {QStringLiteral("offsetY"), float(offset.y())}};
}

void GRiPadTaglistController::restorePostionWithIndexPathes(const QVariantList &positions)
{
    if (positions.isEmpty())
        return;
    // positions[0] is this list's offset, positions[1] the item list's record with its tag id and
    // offsetY, and any later records are passed on to the pane.
    const QVariantMap own = positions.first().toMap();
    if (view() && m_tableView) {
        m_tableView->setContentOffset(QPointF(own.value(QStringLiteral("offsetX")).toDouble(),
                                              own.value(QStringLiteral("offsetY")).toDouble()),
                                      false);
    }
    const QVariantList rest = positions.mid(1);
    if (rest.isEmpty() || !m_account)
        return;
    const QVariantMap listRecord = rest.first().toMap();
    // A tag id not found in the account ends the restore after the list offset is applied.
    GRTag *tag = m_account->getTagById(listRecord.value(QStringLiteral("id")).toString());
    if (!tag)
        return;
    setSelectedObject(tag, ui::TableViewScrollPosition::Middle, false);
    m_currentTag = tag;
    // The item list's saved offset goes onto the action tracked under the tag id, if there is one.
    if (std::shared_ptr<GRAction> action = GRActionTracker::sharedInstance().actionByName(tag->id()))
        action->contentOffsetY = listRecord.value(QStringLiteral("offsetY")).toFloat();
    // mid(1) drops the item list's own record, leaving deeper records for the pane.
    pushViewControllerWithTag(tag, rest.mid(1), false);
}

// Header

void GRiPadTaglistController::tagsButtonSelected()
{
    switchToGroup(GRGroup::Subscriptions);
}

void GRiPadTaglistController::statesButtonSelected()
{
    switchToGroup(GRGroup::Home);
}

void GRiPadTaglistController::sharingButtonSelected()
{
    switchToGroup(GRGroup::PeopleYouFollow);
}

void GRiPadTaglistController::switchToGroup(int groupType)
{
    // Switching groups closes the item list pane first.
    if (GRSlideSplitViewController *split = splitCoverViewController()) {
        if (GRSplitItemListPane *list = split->itemListVC())
            split->removeVC(list, false);
    }
    if (!m_header)
        return;
    ui::Button *pressed = m_header->buttonForGroup(groupType);
    m_header->animationButtonBottomLight(pressed->frame().x());
    ui::Button *edit = m_header->editButton();
    // Only Subscriptions is editable; other groups turn off table editing and hide, disable and
    // reset the Edit button.
    if (groupType == GRGroup::Subscriptions) {
        edit->setEnabled(true);
        edit->setViewHidden(false);
    } else {
        m_tableView->setEditing(false, false);
        edit->setViewHidden(true);
        edit->setEnabled(false);
        if (edit->isSelected()) {
            edit->setSelected(false);
            edit->setTitle(foundation::localizedString(QStringLiteral("Edit")));
        }
    }
    // The shown group's button is disabled and the other two are enabled.
    for (int type : {GRGroup::Subscriptions, GRGroup::Home, GRGroup::PeopleYouFollow})
        m_header->buttonForGroup(type)->setEnabled(type != groupType);
    // numberOfRowsInSection reads showingGroup, so it is set before reloadTable.
    configuration()->setShowingGroup(groupType);
    reloadTable();
    m_header->showListAtTop(true);
}

void GRiPadTaglistController::resetButtonState()
{
    // The popover is dropped even when there is no header.
    m_editing.setCustomerPopoverController(nullptr);
    if (!m_header)
        return;
    ui::Button *edit = m_header->editButton();
    edit->setSelected(false);
    m_tableView->setEditing(false, false);
    edit->setTitle(foundation::localizedString(QStringLiteral("Edit")));
    const int showing = configuration()->showingGroup();
    ui::Button *selected = m_header->buttonForGroup(showing);
    // If no button matches the shown group, the group buttons keep their state.
    if (!selected)
        return;
    for (int type : {GRGroup::Subscriptions, GRGroup::Home, GRGroup::PeopleYouFollow})
        m_header->buttonForGroup(type)->setEnabled(type != showing);
    // The Edit button is visible and enabled only for Subscriptions.
    edit->setViewHidden(showing != GRGroup::Subscriptions);
    edit->setEnabled(showing == GRGroup::Subscriptions);
    m_header->animationButtonBottomLight(selected->frame().x());
}

void GRiPadTaglistController::switchEditStatus()
{
    // Entering or leaving edit mode also closes the item list pane.
    if (GRSlideSplitViewController *split = splitCoverViewController()) {
        if (GRSplitItemListPane *list = split->itemListVC()) {
            list->setAnTag(nullptr);
            split->removeVC(list, false);
        }
    }
    const bool editing = !m_tableView->isEditing();
    // The popover is cleared only when leaving editing.
    if (!editing)
        m_editing.setCustomerPopoverController(nullptr);
    m_tableView->setEditing(editing, true);
    ui::Button *edit = m_header->editButton();
    edit->setSelected(editing);
    edit->setTitle(foundation::localizedString(editing ? QStringLiteral("Done") : QStringLiteral("Edit")));
    redrawVisibleCells();
}

// Status and sync

void GRiPadTaglistController::updateStatusView()
{
    const int status = accountStatus();
    // Any status other than Idle shows its text and pushes the status view in; Idle clears and
    // hides it. With no account accountStatus gives Idle.
    if (status != GRAccount::Idle) {
        updateStatusViewWithText(GRTaglistSync::statusText(status), false);
        pushStatusView(true);
    } else {
        updateStatusViewWithText(QString(), false);
        pushStatusView(false);
    }
    if (GRSlideSplitViewController *split = splitCoverViewController()) {
        split->updateRefreshButton();
        split->updateRefreshRelevantButton();
    }
}

void GRiPadTaglistController::switchOnPrefetching()
{
    // Each flag reflects whether its loader is available right now.
    m_prefetch.setAvailableLoadImages(GRImagesLoader::isAvailable());
    m_prefetch.setAvailableLoadFulltext(GRFulltextDownloader::isAvailable());
}

void GRiPadTaglistController::presentChangePasswordForm(GRAccount *account)
{
    // A refusal while a form is up is answered by that form.
    GRSlideSplitViewController *split = splitCoverViewController();
    if (m_host && !(split && split->modalViewController()))
        m_host->presentChangePasswordForm(account);
}

int GRiPadTaglistController::accountStatus() const
{
    return m_account ? m_account->status() : GRAccount::Idle;
}

void GRiPadTaglistController::addSubscription()
{
    GRSlideSplitViewController *split = splitCoverViewController();
    if (!split)
        return;
    // The search screen is wrapped in a navigation controller and presented as a page sheet by the
    // split. The navigation bar background is set before that controller is created.
    auto *search = new GRIpadSearchFeedsViewController(m_host);
    search->setModalPresentationStyle(ui::ModalPresentationStyle::PageSheet);
    search->setSplitCoverViewController(split);
    GRNavigationBarConfiguration::sharedInstance().setNbBGImage(GRThemeManager::sharedInstance().searchNavigationBarImage());
    auto *navigation = new ui::NavigationController(search);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::PageSheet);
    split->presentModalViewController(navigation, true);
}

void GRiPadTaglistController::clickedRefreshButton()
{
    m_sync.refresh();
}

void GRiPadTaglistController::clickedCancelButton()
{
    m_sync.cancel();
}

void GRiPadTaglistController::clickedSettingsButton()
{
    if (m_host)
        m_host->presentSettingsViewController();
}

void GRiPadTaglistController::clickedShowNewButton(bool showNew)
{
    // Pending show-new deletions are cleared and the mode is stored before the rebuild reads it.
    m_rowUpdates.clearShowNewDeleteTags();
    configuration()->setTagsShowType(showNew ? 1 : 0);
    const auto rebuild = [this] {
        configGroups();
        reloadTable();
    };
    // The Home group, or a missing table, is rebuilt at once. Other groups rebuild inside a push
    // transition from the top when showing new and from the bottom otherwise.
    if (configuration()->showingGroup() == GRGroup::Home || !m_tableView) {
        rebuild();
        return;
    }
    ui::ViewTransition::run(m_tableView, ui::ViewTransition::Kind::Push,
                            showNew ? ui::ViewTransition::Subtype::FromTop : ui::ViewTransition::Subtype::FromBottom,
                            rebuild);
}

// Table

int GRiPadTaglistController::numberOfSectionsInTableView(ui::TableView *)
{
    // Checks the shared current account, not m_account.
    return GRAccount::currentAccount() ? 3 : 0;
}

int GRiPadTaglistController::numberOfRowsInSection(ui::TableView *, int section)
{
    GRGroup *group = groupAtSection(section);
    // Groups not on screen report zero rows, so their sections exist but are empty.
    return isShowingGroup(group) ? int(group->elements().size()) : 0;
}

GRTag *GRiPadTaglistController::tagAtIndexPath(const ui::IndexPath &indexPath) const
{
    GRGroup *group = groupAtSection(indexPath.section);
    return group ? group->tagForTagAtIndex(indexPath.row) : nullptr;
}

ui::TableViewCell *GRiPadTaglistController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                  const ui::IndexPath &indexPath)
{
    // Every row uses one cell class and identifier; only newly made cells get the reorder control
    // set, and reused ones keep it.
    auto *cell = static_cast<GRiPadTagTableViewCell *>(tableView->dequeueReusableCellWithIdentifier(CellIdentifier));
    if (!cell) {
        cell = new GRiPadTagTableViewCell(CellIdentifier);
        cell->setShowsReorderControl(true);
    }
    // The tag is set on every dequeue, after prepareForReuse has cleared the previous one.
    cell->setATag(tagAtIndexPath(indexPath));
    return cell;
}

qreal GRiPadTaglistController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    // Portrait rows are 50 high, landscape rows 45.
    return isPortrait() ? 50 : 45;
}

bool GRiPadTaglistController::needsSeparatorAtIndexPath(const ui::IndexPath &indexPath) const
{
    const int row = indexPath.row;
    // Separators appear only in Subscriptions and never on row 0. A LabelType row gets one when
    // the row above is a top-level SubscriptionType row. A top-level SubscriptionType row gets one
    // when the row above is LabelType or nested. For example, in the rows F1, L, child C, F2,
    // separators go on L and on F2.
    if (indexPath.section != sectionForGroup(GRGroup::Subscriptions) || row < 1)
        return false;
    const GRGroup *group = subscriptionsGroup();
    GRTag *tag = group->tagForTagAtIndex(row);
    GRTag *above = group->tagForTagAtIndex(row - 1);
    if (!tag || !above)
        return false;
    const bool topLevel = !group->rowParentAtIndex(row);
    const bool aboveTopLevel = !group->rowParentAtIndex(row - 1);
    if (tag->type() == GRTag::LabelType)
        return aboveTopLevel && above->type() == GRTag::SubscriptionType;
    if (topLevel && tag->type() == GRTag::SubscriptionType)
        return above->type() == GRTag::LabelType || !aboveTopLevel;
    return false;
}

void GRiPadTaglistController::willDisplayCell(ui::TableView *, ui::TableViewCell *cell, const ui::IndexPath &indexPath)
{
    // With no current account no separator state is set.
    if (!GRAccount::currentAccount())
        return;
    static_cast<GRiPadTagTableViewCell *>(cell)->setNeedShowSeparate(needsSeparatorAtIndexPath(indexPath));
}

// Only visible rows are updated here; rows scrolled in later get theirs in willDisplayCell.
void GRiPadTaglistController::reloadVisibleCellsForSeperateLine()
{
    if (!m_tableView)
        return;
    for (const ui::IndexPath &path : m_tableView->indexPathsForVisibleRows()) {
        if (auto *cell = static_cast<GRiPadTagTableViewCell *>(m_tableView->cellForRowAtIndexPath(path)))
            cell->setNeedShowSeparate(needsSeparatorAtIndexPath(path));
    }
}

ui::IndexPath GRiPadTaglistController::willSelectRowAtIndexPath(ui::TableView *tableView,
                                                               const ui::IndexPath &indexPath)
{
    GRTag *tag = tagAtIndexPath(indexPath);
    // An invalid path rejects the tap. This happens for rows with no tag, for the
    // RecommendedSourcesId row, and, while editing, for any row outside Subscriptions.
    if (!tag || tag->id() == RecommendedSourcesId)
        return {};
    if (indexPath.section != sectionForGroup(GRGroup::Subscriptions) && tableView->isEditing())
        return {};
    return indexPath;
}

void GRiPadTaglistController::didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    m_currentTag = nullptr;
    const bool subscriptions = indexPath.section == sectionForGroup(GRGroup::Subscriptions);
    // While editing Subscriptions, a tap opens the info popover instead of the item list, and
    // m_currentTag stays null.
    if (tableView->isEditing() && subscriptions) {
        m_editing.openInfoPopover(indexPath);
    } else {
        m_currentTag = tagAtIndexPath(indexPath);
        pushViewControllerWithTag(m_currentTag, {});
    }
    // In updated-only mode, any tap in Subscriptions also calls removeShowNewReadedTags.
    if (subscriptions && showsUpdatedOnly())
        m_rowUpdates.removeShowNewReadedTags();
}

void GRiPadTaglistController::scrollViewDidScroll(ui::ScrollView *)
{
    // Any scroll clears the at-top state; scrollingEnded sets it again when the offset is back at
    // zero.
    if (m_header)
        m_header->showListAtTop(false);
}

void GRiPadTaglistController::scrollViewDidEndDragging(ui::ScrollView *, bool willDecelerate)
{
    // Without deceleration the scroll has ended now; otherwise scrollViewDidEndDecelerating
    // handles it.
    if (!willDecelerate)
        scrollingEnded();
}

void GRiPadTaglistController::scrollViewDidEndDecelerating(ui::ScrollView *)
{
    scrollingEnded();
}

void GRiPadTaglistController::scrollingEnded()
{
    if (m_header && m_tableView)
        m_header->showListAtTop(m_tableView->contentOffset().y() == 0);
    // After scrolling, the popover is kept in place and icons are loaded for the rows that settled
    // on screen.
    m_editing.keepPopoverInPlace();
    loadIconsForOnscreenRows();
}

// Editing

bool GRiPadTaglistController::canEditRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    return m_editing.canEditRowAtIndexPath(indexPath);
}

bool GRiPadTaglistController::canMoveRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    return m_editing.canMoveRowAtIndexPath(indexPath);
}

void GRiPadTaglistController::commitEditingStyle(ui::TableView *, ui::TableViewCellEditingStyle style,
                                                 const ui::IndexPath &indexPath)
{
    // Only Delete is acted on; any other style is ignored.
    if (style == ui::TableViewCellEditingStyle::Delete)
        m_editing.commitDelete(indexPath);
}

void GRiPadTaglistController::moveRowAtIndexPath(ui::TableView *, const ui::IndexPath &from, const ui::IndexPath &to)
{
    m_moves.moveRow(from, to);
}

ui::TableViewCellEditingStyle GRiPadTaglistController::editingStyleForRowAtIndexPath(ui::TableView *,
                                                                                     const ui::IndexPath &indexPath)
{
    return m_editing.editingStyleForRowAtIndexPath(indexPath);
}

QString GRiPadTaglistController::titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView *,
                                                                                   const ui::IndexPath &indexPath)
{
    return m_editing.titleForDeleteConfirmationButtonForRowAtIndexPath(indexPath);
}

bool GRiPadTaglistController::shouldIndentWhileEditingRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    // A row indents while editing exactly when it can be edited.
    return m_editing.canEditRowAtIndexPath(indexPath);
}

void GRiPadTaglistController::didEndEditingRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (ui::TableViewCell *cell = tableView->cellForRowAtIndexPath(indexPath))
        cell->setNeedsDisplay();
}

ui::IndexPath GRiPadTaglistController::targetIndexPathForMoveFromRowAtIndexPath(ui::TableView *,
                                                                               const ui::IndexPath &from,
                                                                               const ui::IndexPath &proposed)
{
    return m_moves.targetIndexPathForMove(from, proposed);
}

void GRiPadTaglistController::dismissPopoverForChange(const QString &keyPath, const foundation::KeyValueChange &change)
{
    GRTag *shown = m_editing.popoverTag();
    // Nothing to check when no popover is showing a tag.
    if (!shown)
        return;
    bool affected = false;
    // Members may hold either a managed object or a GRTag, so both forms are compared with the
    // popover's tag.
    const auto holds = [shown](const QVariant &members) {
        for (const QVariant &member : members.toList())
            if (dynamic_cast<GRTag *>(member.value<store::ManagedObject *>()) == shown || member.value<GRTag *>() == shown)
                return true;
        return false;
    };
    if (keyPath == TagChangeInfoKey) {
        // A folder's children changed; the popover's own node moving is the popover's own doing.
        const QVariantMap info = change.newValue.toMap();
        // A children change closes the popover unless its own tag is among the new children.
        affected = info.value(GRTagChangeInfo::ChangedKey).toString() == QLatin1String("children")
                   && !holds(info.value(GRTagChangeInfo::ChangedNewValue));
    } else if (keyPath == TagsKey) {
        // For the tags key, the popover closes when its tag was in the old value.
        affected = holds(change.oldValue);
    }
    if (affected)
        m_editing.dismissFeedInfoViewController(nullptr);
}

// Observation

void GRiPadTaglistController::observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                                     const foundation::KeyValueChange &change, void *)
{
    // Popover dismissal runs before the change is handled below.
    if (keyPath == TagChangeInfoKey || keyPath == TagsKey)
        dismissPopoverForChange(keyPath, change);
    if (keyPath == TagChangeInfoKey) {
        // Skipped while m_rowUpdates reports ignoreKVO.
        if (!m_rowUpdates.ignoreKVO())
            m_rowUpdates.receiveObserverForTagChangeInfo(change);
    } else if (keyPath == StatusKey) {
        // Only a plain setting on m_account reaches the sync helper, together with the previous
        // status.
        if (change.kind == foundation::KeyValueChange::Setting && object == m_account)
            m_sync.statusDidChange(change.oldValue.toInt());
    } else if (keyPath == TagsKey) {
        // Tag changes are ignored while firstSortTag is set or no account is attached.
        if (m_account && !m_account->firstSortTag())
            m_rowUpdates.receiveObserverForTags(change);
    } else if (keyPath == ShowNewItemsKey) {
        // A show-new change rebuilds the list, tells the current account the new mode and cancels
        // its pending requests.
        updateTableView();
        if (GRAccount *current = GRAccount::currentAccount()) {
            current->changeShowUpdated(showsUpdatedOnly());
            current->cancelAllRequests();
        }
    } else if (keyPath == DownloadImagesKey || keyPath == DownloadFullPostKey) {
        switchOnPrefetching();
    } else if (keyPath == FeedSortTypeKey) {
        updateTableView();
    } else if (keyPath == ThemeStyleKey) {
        updateTheme();
    } else {
        // Any other key is only logged.
        foundation::log(QStringLiteral("%1 unhandled key: %2").arg(QLatin1String(Q_FUNC_INFO), keyPath));
    }
}

// View

void GRiPadTaglistController::loadView()
{
    // The root starts at 320 by 748, and its subviews follow later size changes through
    // autoresizing masks.
    auto *root = new ui::View(QRectF(0, 0, 320, 748));
    setView(root);
    // The background image is added first so the table and header sit above it.
    m_bgImageView = new ui::ImageView(root->bounds());
    m_bgImageView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    root->addSubview(m_bgImageView);
    updateBGImageView(sys::Application::sharedApplication().statusBarOrientation());

    const QRectF bounds = root->bounds();
    // The table starts below the header band of height kHeaderHeight.
    m_tableView = new GRBackgroundTableView(
        QRectF(0, kHeaderHeight, bounds.width(), bounds.height() - kHeaderHeight), ui::Image());
    m_tableView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // Selection during editing lets a tap on a subscription open its info popover.
    m_tableView->setAllowsSelectionDuringEditing(true);
    // The built-in separators are off; cells draw their own through setNeedShowSeparate.
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setContentInset({0, 0, kBottomInset, 0});
    root->addSubview(m_tableView);

    m_header = new GRTaglistHeader(root, this);
    m_header->tagsButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { tagsButtonSelected(); });
    m_header->statesButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { statesButtonSelected(); });
    m_header->sharingButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { sharingButtonSelected(); });
    m_header->editButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { switchEditStatus(); });
    // Keeps the header's shadow above the table.
    root->bringSubviewToFront(m_header->shadowView());

    using Option = foundation::KeyValueObservingOption;
    // Settings observations are held in m_settingsObservations, apart from the account
    // observations that setAccount clears.
    for (const QString &key : {ShowNewItemsKey, DownloadImagesKey, FeedSortTypeKey, DownloadFullPostKey})
        m_settingsObservations.emplace_back(configuration(), this, key, Option::New | Option::Old);
    m_settingsObservations.emplace_back(&GRThemeManager::sharedInstance(), this, ThemeStyleKey,
                                        Option::New | Option::Old);
}

void GRiPadTaglistController::viewDidLoad()
{
    GRSplitTagListPane::viewDidLoad();
    // Groups are created only here; before this, indexPathForTag finds nothing and the config
    // methods skip every group.
    createGroups();
}

void GRiPadTaglistController::viewWillAppear(bool animated)
{
    GRSplitTagListPane::viewWillAppear(animated);
    // A saved offset is applied once and then reset, so 0 means none is saved.
    if (m_savedContentOffsetY != 0) {
        m_tableView->setContentOffset(QPointF(0, m_savedContentOffsetY), false);
        m_savedContentOffsetY = 0;
    }
    updateTheme();
    resetButtonState();
    redrawVisibleCells();
    updateBGImageView(sys::Application::sharedApplication().statusBarOrientation());
}

void GRiPadTaglistController::willAnimateRotationToInterfaceOrientation(sys::InterfaceOrientation orientation,
                                                                        double duration)
{
    GRSplitTagListPane::willAnimateRotationToInterfaceOrientation(orientation, duration);
    m_editing.dismissFeedInfoViewController(nullptr);
    // Rows are higher in portrait: an empty batch of changes measures them again, with the turn.
    if (m_tableView) {
        m_tableView->beginUpdates();
        m_tableView->endUpdates();
    }
    redrawVisibleCells();
    updateBGImageView(orientation);
}

void GRiPadTaglistController::updateBGImageView(sys::InterfaceOrientation orientation)
{
    if (!m_bgImageView)
        return;
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    // The background image is chosen by orientation, and its frame follows the view's bounds.
    m_bgImageView->setImage(sys::isPortrait(orientation) ? theme.taglistBgImagePortrain()
                                                         : theme.taglistBgImageLandscape());
    m_bgImageView->setFrame(view()->bounds());
}

void GRiPadTaglistController::updateTheme()
{
    // Before the view loads there is no header, table or status view to update.
    if (!isViewLoaded())
        return;
    m_header->setHeaderViews();
    redrawVisibleCells();
    statusView()->updateTheme();
    updateBGImageView(sys::Application::sharedApplication().statusBarOrientation());
}

void GRiPadTaglistController::redrawVisibleCells()
{
    if (!m_tableView)
        return;
    // Only visible cells are redrawn; others redraw when they are next displayed.
    for (ui::TableViewCell *cell : m_tableView->visibleCells())
        cell->setNeedsDisplay();
}
