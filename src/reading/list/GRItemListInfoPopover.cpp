/*
 * Opens and closes the feed info popover of a list's tag, reading the tag through the m_tag
 * callback at each use. One popover is held at a time; setStoredPopoverController replaces it,
 * dismissing and deleteLater-ing the old one. The info screen, which has this as its delegate,
 * closes the popover through dismissFeedInfoViewController and reports a new sort through
 * controllerDidChangeSort.
 */
#include "reading/list/GRItemListInfoPopover.h"

#include "appearance/bars/GRNavigationBarConfiguration.h"
#include "mainscreen/info/GRiPadFeedInfoViewController.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/NavigationBar.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"

GRItemListInfoPopover::GRItemListInfoPopover(std::function<GRTag *()> tag) : m_tag(std::move(tag)) {}

GRItemListInfoPopover::~GRItemListInfoPopover()
{
    // Dismisses and releases any popover still held.
    setStoredPopoverController(nullptr);
}

void GRItemListInfoPopover::popOverFeedInfoView(ui::View *anchor, ui::View *inView, GRSlideSplitViewController *split,
                                                GRItem *picked)
{
    // A visible popover is only closed and stays stored; the next tap replaces it.
    if (m_storedPopoverController && m_storedPopoverController->isPopoverVisible()) {
        m_storedPopoverController->dismissPopoverAnimated(false);
        return;
    }
    setStoredPopoverController(nullptr);
    GRTag *tag = m_tag();
    if (!tag || !anchor || !inView)
        return;
    GRNavigationBarConfiguration::sharedInstance().setNbBGImage({});
    auto *info = new GRiPadFeedInfoViewController;
    info->setSplitCoverViewController(split);
    info->setDelegate(this);
    info->setFeed(tag);
    info->setPopControllerType(GRiPadFeedInfoViewController::ItemList);
    const qint64 type = tag->type();
    // For recommended items it describes the picked item's source; with none picked the ID and
    // title are empty.
    if (type == GRTag::RecommendedItemsType) {
        info->setCurrentSelectedItem(picked);
        info->setFeedID(picked ? picked->source_streamid() : QString());
        info->setFeedTitle(picked ? picked->source_title() : QString());
    } else {
        info->setCurrentSelectedItem(nullptr);
        info->setFeedID(tag->id());
        info->setFeedTitle(tag->title());
    }
    const bool recommendation = type == GRTag::RecommendedSourceType || type == GRTag::RecommendedItemsType;
    // Recommendation types get the shorter size, while the navigation controller keeps kInfoSize.
    info->setContentSizeForViewInPopover(recommendation ? kRecommendationInfoSize : kInfoSize);
    auto *navigation = new ui::NavigationController(info);
    navigation->setContentSizeForViewInPopover(kInfoSize);
    navigation->navigationBar()->setBackgroundColor(Qt::transparent);
    setStoredPopoverController(new GRiPadPopoverController(navigation));
    m_storedPopoverController->presentPopoverFromView(anchor, inView, GRPopoverArrowDirection::Up, true);
}

void GRItemListInfoPopover::setStoredPopoverController(GRiPadPopoverController *popover)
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

void GRItemListInfoPopover::dismissFeedInfoViewController(GRiPadFeedInfoViewController *)
{
    GRiPadPopoverController *popover = m_storedPopoverController;
    if (!popover)
        return;
    // Cleared first, so a later setStoredPopoverController neither dismisses nor deletes it again.
    m_storedPopoverController = nullptr;
    popover->dismissPopoverAnimated(true);
    // Released once its fade is over, never inside the call of the screen it holds.
    const auto fade = std::chrono::milliseconds(int(GRiPadPopoverController::kFadeDuration * 1000) + 50);
    foundation::Timer::afterDelay(fade, popover, [popover] { popover->deleteLater(); });
}

void GRItemListInfoPopover::controllerDidChangeSort(GRiPadFeedInfoViewController *, int)
{
    GRTag *tag = m_tag();
    if (!tag)
        return;
    // Pending requests are cancelled and stored items cleared before fetching the newest afresh;
    // the chosen sort value itself is not used here.
    tag->cancelAllRequests();
    tag->clearItems();
    tag->refreshItemsType(GRTag::RefreshNewest, 0);
}
