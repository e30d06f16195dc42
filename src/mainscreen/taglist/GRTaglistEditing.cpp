/*
 * Handles the editing side of the subscription list controller it is given. It answers which rows
 * in section 2 may be deleted or moved, and it carries out a deletion against the account. It also
 * owns the feed-info popover opened from a row, held through a QPointer that reads null once the
 * popover is destroyed. Replacing the popover dismisses the old one and schedules its deletion;
 * closing from the info screen defers the deletion until the fade ends. keepPopoverInPlace is
 * meant to run after scrolling, to move the popover beside its row again or close it.
 */
#include "mainscreen/taglist/GRTaglistEditing.h"

#include "appearance/bars/GRNavigationBarConfiguration.h"
#include "appearance/popover/GRiPadPopoverController.h"
#include "core/GRConfiguration.h"
#include "mainscreen/info/GRiPadFeedInfoViewController.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "mainscreen/taglist/GRGroup.h"
#include "mainscreen/taglist/GRTaglistMoves.h"
#include "mainscreen/taglist/GRiPadTaglistController.h"
#include "platform/foundation/StringsTable.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/NavigationBar.h"
#include "reader/GRAccount.h"
#include "reader/model/GRFeed.h"

using namespace std::chrono_literals;

namespace {

constexpr int SubscriptionsSection = 2;
// Rows can be dragged only while feedSortType has this value.
constexpr int CustomSortType = 2;

// Lets a closing popover finish its fade before it goes.
void releaseAfterFade(GRiPadPopoverController *popover)
{
    if (!popover)
        return;
    // The fade in seconds becomes milliseconds plus a 50 ms margin; for example, a 0.3 s fade
    // waits 350 ms.
    const auto fade = std::chrono::milliseconds(int(GRiPadPopoverController::kFadeDuration * 1000) + 50);
    foundation::Timer::afterDelay(fade, popover, [popover] { popover->deleteLater(); });
}

} // namespace

GRTaglistEditing::GRTaglistEditing(GRiPadTaglistController &list) : m_list(list) {}

GRTaglistEditing::~GRTaglistEditing()
{
    // data() is null if the popover is already gone, and deleting null does nothing.
    delete m_popover.data();
}

// What may be edited

bool GRTaglistEditing::canEditRowAtIndexPath(const ui::IndexPath &indexPath) const
{
    return indexPath.section == SubscriptionsSection;
}

ui::TableViewCellEditingStyle GRTaglistEditing::editingStyleForRowAtIndexPath(const ui::IndexPath &indexPath) const
{
    // The recommended-sources node sits in this section but offers no delete.
    if (indexPath.section != SubscriptionsSection
        || GRTaglistMoves::isRecommendedSourcesNode(m_list.tagAtIndexPath(indexPath)))
        return ui::TableViewCellEditingStyle::None;
    return ui::TableViewCellEditingStyle::Delete;
}

bool GRTaglistEditing::canMoveRowAtIndexPath(const ui::IndexPath &indexPath) const
{
    // The recommended node and single recommended sources stay put; other rows move only under the
    // custom sort type.
    if (indexPath.section != SubscriptionsSection || GRTaglistMoves::isRecommendedEntry(m_list.tagAtIndexPath(indexPath)))
        return false;
    return GRConfiguration::sharedInstance()->feedSortType() == CustomSortType;
}

QString GRTaglistEditing::titleForDeleteConfirmationButtonForRowAtIndexPath(const ui::IndexPath &indexPath) const
{
    const GRTag *tag = m_list.tagAtIndexPath(indexPath);
    if (tag && tag->type() == GRTag::LabelType)
        return foundation::localizedString(QStringLiteral("Delete Folder"));
    if (tag && tag->type() == GRTag::SubscriptionType)
        return foundation::localizedString(QStringLiteral("Unsubscribe"));
    // No tag, or any other tag type, gives an empty title.
    return {};
}

// Deleting

void GRTaglistEditing::commitDelete(const ui::IndexPath &indexPath)
{
    GRTag *tag = m_list.tagAtIndexPath(indexPath);
    GRAccount *account = m_list.account();
    if (!tag || !account)
        return;
    // The list lets go of the tag's item list before the account change.
    m_list.dropItemListOfTags({tag});
    if (tag->type() == GRTag::LabelType) {
        account->removeFolder(tag);
    } else if (tag->type() == GRTag::SubscriptionType) {
        // Pending requests for the feed are cancelled before it is unsubscribed.
        tag->cancelAllRequests();
        account->unsubscribeFeed(tag);
    } else if (tag->type() == GRTag::RecommendedSourceType) {
        deleteRecommendedFeed(tag);
    }
    m_list.redrawVisibleCells();
}

void GRTaglistEditing::deleteRecommendedFeed(GRTag *feed)
{
    // A local entry only: nothing goes to the service.
    feed->setAllItemsAsRead(true);
    // The loop runs over a copy of the parents, so changes to the feed's own parent set during
    // removal cannot disturb it.
    const QSet<GRTag *> parents = feed->parents();
    for (GRTag *parent : parents) {
        parent->removeChildrenObject(feed);
        parent->removeItems(feed->items());
    }
    m_list.account()->removeTagsObject(feed);
    // After deleteTag the pointer must not be used again; commitDelete only redraws afterwards.
    GRTag::deleteTag(feed);
}

// The info popover

void GRTaglistEditing::setCustomerPopoverController(GRiPadPopoverController *popover)
{
    // Setting the held popover again does nothing, so a popover is never dismissed and deleted by
    // its own replacement.
    if (m_popover == popover)
        return;
    if (GRiPadPopoverController *old = m_popover) {
        if (old->isPopoverVisible())
            old->dismissPopoverAnimated(false);
        // It may be answering from inside its own content.
        old->deleteLater();
    }
    m_popover = popover;
}

GRTag *GRTaglistEditing::popoverTag() const
{
    // The chain runs from the popover to its navigation controller to the first screen. A break
    // anywhere in the chain, or a first screen that is not an info screen, gives null.
    auto *navigation = m_popover ? qobject_cast<ui::NavigationController *>(m_popover->contentViewController()) : nullptr;
    const QList<ui::ViewController *> stack = navigation ? navigation->viewControllers() : QList<ui::ViewController *>();
    auto *info = stack.isEmpty() ? nullptr : qobject_cast<GRiPadFeedInfoViewController *>(stack.first());
    return info ? info->feed() : nullptr;
}

QRectF GRTaglistEditing::anchorForRow(const ui::IndexPath &indexPath) const
{
    ui::TableView *table = m_list.tableView();
    ui::View *root = m_list.view()->superview();
    QRectF row = table->rectForRowAtIndexPath(indexPath);
    // Only the row's first kAnchorWidth points anchor the popover, not the full row width.
    row.setWidth(kAnchorWidth);
    // Where the row shows, in the coordinates of the view the popover lies in.
    return table->convertRectToView(row, root);
}

void GRTaglistEditing::openInfoPopover(const ui::IndexPath &indexPath)
{
    GRTag *tag = m_list.tagAtIndexPath(indexPath);
    // Without a loaded view that has a superview, the popover has nowhere to show.
    ui::View *root = m_list.isViewLoaded() ? m_list.view()->superview() : nullptr;
    if (!tag || !root)
        return;
    auto *info = new GRiPadFeedInfoViewController;
    info->setSplitCoverViewController(m_list.splitCoverViewController());
    info->setDelegate(this);
    info->setFeed(tag);
    info->setPopControllerType(GRiPadFeedInfoViewController::SubscriptionList);
    // A recommended source gets the smaller size and its id and title set directly; the current
    // item is cleared.
    if (tag->type() == GRTag::RecommendedSourceType) {
        info->setContentSizeForViewInPopover(kRecommendedInfoSize);
        info->setCurrentSelectedItem(nullptr);
        info->setFeedID(tag->id());
        info->setFeedTitle(tag->title());
    } else {
        info->setContentSizeForViewInPopover(kInfoSize);
    }
    // The shared navigation bar background image is cleared before the bar is created.
    GRNavigationBarConfiguration::sharedInstance().setNbBGImage({});
    auto *navigation = new ui::NavigationController(info);
    // Clear, so the popover's own body shows behind the bar and the screen.
    navigation->view()->setBackgroundColor(Qt::transparent);
    // The popover fits the screen it holds: a recommendation's is smaller, under its bar.
    const QSizeF infoSize = info->contentSizeForViewInPopover();
    // kInfoSize passes through unchanged; the recommended 305 by 185 becomes 305 by 185 plus the
    // bar height.
    navigation->setContentSizeForViewInPopover(
        infoSize == kInfoSize ? kInfoSize : QSizeF(infoSize.width(), infoSize.height() + ui::NavigationBar::kHeight));
    // Going through the setter dismisses and releases any earlier popover first.
    setCustomerPopoverController(new GRiPadPopoverController(navigation));
    m_popover->presentPopoverFromRect(anchorForRow(indexPath), root, GRPopoverArrowDirection::Left, true);
}

void GRTaglistEditing::dismissCustomerPopOverController()
{
    // Only a visible popover is closed, and its row is deselected with it.
    if (!m_popover || !m_popover->isPopoverVisible())
        return;
    m_popover->dismissPopoverAnimated(true);
    if (ui::TableView *table = m_list.tableView())
        table->deselectRowAtIndexPath(table->indexPathForSelectedRow(), false);
}

void GRTaglistEditing::keepPopoverInPlace()
{
    ui::TableView *table = m_list.tableView();
    if (!m_popover || !m_popover->isPopoverVisible() || !table)
        return;
    const ui::IndexPath selected = table->indexPathForSelectedRow();
    const QRectF row = table->rectForRowAtIndexPath(selected);
    // This is the row's top as seen in the visible area; for example, a row at 600 in a table
    // scrolled by 500 shows at 100.
    const qreal shownTop = row.top() - table->contentOffset().y();
    // The popover closes when no row is selected, when the row's top lies within kTopZone of the
    // content top, or when its shown top falls above or below the visible area.
    if (!selected.isValid() || row.top() < kTopZone || shownTop > table->bounds().height() || shownTop < 0) {
        dismissCustomerPopOverController();
        return;
    }
    // Presenting again from the new rect moves the popover beside the row.
    m_popover->presentPopoverFromRect(anchorForRow(selected), m_popover->rootView(), GRPopoverArrowDirection::Left,
                                      true);
}

void GRTaglistEditing::dismissFeedInfoViewController(GRiPadFeedInfoViewController *)
{
    // A local copy is kept because m_popover is cleared before the delayed release.
    GRiPadPopoverController *popover = m_popover;
    if (!popover)
        return;
    if (ui::TableView *table = m_list.tableView())
        table->deselectRowAtIndexPath(table->indexPathForSelectedRow(), false);
    popover->dismissPopoverAnimated(true);
    // m_popover is cleared so that later calls see no popover while this one fades out.
    m_popover = nullptr;
    releaseAfterFade(popover);
}
