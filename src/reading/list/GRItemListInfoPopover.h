#pragma once

#include "appearance/popover/GRiPadPopoverController.h"
#include "mainscreen/info/GRFeedInfoViewControllerDelegate.h"

#include <QPointer>
#include <QSizeF>
#include <functional>

class GRItem;
class GRSlideSplitViewController;
class GRTag;

namespace ui {
class View;
}

// The info popover of an item list's tag, opened from its info button: for recommended items it
// describes the picked item's source. A tap on the button while it is open only closes it; the
// info screen closes it itself, and a new sort order chosen there fetches the tag again.
class GRItemListInfoPopover : public GRFeedInfoViewControllerDelegate {
public:
    static constexpr QSizeF kInfoSize{305, 400};
    static constexpr QSizeF kRecommendationInfoSize{305, 185};

    explicit GRItemListInfoPopover(std::function<GRTag *()> tag);
    ~GRItemListInfoPopover() override;
    GRItemListInfoPopover(const GRItemListInfoPopover &) = delete;
    GRItemListInfoPopover &operator=(const GRItemListInfoPopover &) = delete;

    void popOverFeedInfoView(ui::View *anchor, ui::View *inView, GRSlideSplitViewController *split, GRItem *picked);
    GRiPadPopoverController *storedPopoverController() const { return m_storedPopoverController; }
    // A popover still up is dismissed without animation.
    void setStoredPopoverController(GRiPadPopoverController *popover);

    void dismissFeedInfoViewController(GRiPadFeedInfoViewController *info) override;
    void controllerDidChangeSort(GRiPadFeedInfoViewController *info, int sort) override;

private:
    std::function<GRTag *()> m_tag;
    QPointer<GRiPadPopoverController> m_storedPopoverController;
};
