#pragma once

#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/AlertViewDelegate.h"

#include <QPointer>
#include <QSet>
#include <functional>

class GRItem;
class GRTag;

namespace ui {
class View;
}

// Marking read from an item list: one item from its row's strip, the listed items, or every item
// of the tag after the question (unless the user said not to ask again). In the kept-unread list
// the items the user unmarks are held: they stay listed until the list leaves the tag, which then
// lets them go from it.
class GRItemListMarking : public ui::AlertViewDelegate {
public:
    static constexpr int kMarkAllSheetTag = 1001;

    // `tag` answers the tag shown; `markTheseRowGone` runs once the tag holds no unread item.
    GRItemListMarking(std::function<GRTag *()> tag, std::function<void()> markTheseRowGone);
    ~GRItemListMarking() override;
    GRItemListMarking(const GRItemListMarking &) = delete;
    GRItemListMarking &operator=(const GRItemListMarking &) = delete;

    void touchesUnreadIcon(GRItem *item);
    void markTheseItemsAsRead();
    // Asks first while the setting says so; the sheet shows from the sender.
    void clickedMarkAsReadButton(ui::View *sender);
    void markAllAsRead();

    ui::ActionSheet *actionSheet() const { return m_actionSheet; }
    // A sheet still up is dismissed with its cancel button, without animation.
    void setActionSheet(ui::ActionSheet *sheet);
    void dismissActionSheet();

    const QSet<GRItem *> &holdItems() const { return m_holdItems; }
    void addHoldItemObject(GRItem *item);
    void removeHoldItemObject(GRItem *item);
    // The tag lets the held items go (when it still exists), and none is held any more.
    void dropHeldItems(GRTag *tag);

    void alertViewClickedButtonAtIndex(ui::AlertView *alert, int index) override;
    void alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int index) override;

private:
    std::function<GRTag *()> m_tag;
    std::function<void()> m_markTheseRowGone;
    QSet<GRItem *> m_holdItems;
    QPointer<ui::ActionSheet> m_actionSheet;
};
