#pragma once

#include "appearance/popover/GRiPadPopoverController.h"
#include "mainscreen/info/GRFeedInfoViewControllerDelegate.h"
#include "platform/ui/tables/IndexPath.h"
#include "platform/ui/tables/TableViewCell.h"

#include <QPointer>

class GRTag;
class GRiPadTaglistController;

// Editing the Subscriptions group in the list: which rows may be deleted or moved and what the
// delete confirmation says, what a deletion does to the account, and the info popover of a feed
// or folder opened by a tap while editing — kept beside its row while the list scrolls, closed
// when the row leaves the view or the info screen has done its work.
class GRTaglistEditing : public GRFeedInfoViewControllerDelegate {
public:
    static constexpr QSizeF kInfoSize = QSizeF(360, 480);
    static constexpr QSizeF kRecommendedInfoSize = QSizeF(305, 185);
    static constexpr qreal kAnchorWidth = 150;
    // A row whose top comes this close to the top of the content closes the popover.
    static constexpr qreal kTopZone = 80;

    explicit GRTaglistEditing(GRiPadTaglistController &list);
    ~GRTaglistEditing() override;

    bool canEditRowAtIndexPath(const ui::IndexPath &indexPath) const;
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(const ui::IndexPath &indexPath) const;
    bool canMoveRowAtIndexPath(const ui::IndexPath &indexPath) const;
    QString titleForDeleteConfirmationButtonForRowAtIndexPath(const ui::IndexPath &indexPath) const;
    void commitDelete(const ui::IndexPath &indexPath);

    // The info popover.
    GRiPadPopoverController *customerPopoverController() const { return m_popover; }
    // Closes a visible popover at once and lets it go.
    void setCustomerPopoverController(GRiPadPopoverController *popover);
    void openInfoPopover(const ui::IndexPath &indexPath);
    // Closes the popover (animated) and deselects its row; the popover stays held.
    void dismissCustomerPopOverController();
    // After scrolling: beside its row again, or closed when the row left the view.
    void keepPopoverInPlace();
    // The tag the popover shows, if one is held.
    GRTag *popoverTag() const;
    void dismissFeedInfoViewController(GRiPadFeedInfoViewController *controller) override;

private:
    QRectF anchorForRow(const ui::IndexPath &indexPath) const;
    void deleteRecommendedFeed(GRTag *feed);

    GRiPadTaglistController &m_list;
    QPointer<GRiPadPopoverController> m_popover;
};
