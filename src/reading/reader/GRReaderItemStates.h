#pragma once

#include "platform/foundation/KeyValueChange.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/AlertViewDelegate.h"

#include <QPointer>
#include <functional>

class GRItem;
class GRReaderToolbar;
class GRTag;
class GRiPadItemListViewController;
namespace ui {
class View;
}

// The reader's state buttons: star, like, Google Reader share and keep unread change the item on
// the service through the current account, with the hint badge confirming; the buttons' pictures
// change only when the item announces the new flag, and the state tags and the list follow it.
// Keeping unread an item that is no longer fresh explains itself in an alert instead, which can be
// switched off.
class GRReaderItemStates : public ui::AlertViewDelegate {
public:
    struct Host {
        std::function<GRItem *()> item;
        std::function<GRiPadItemListViewController *()> list;
        // Where the hint badge shows.
        std::function<ui::View *()> view;
        // Closes the reader's popovers before a state changes.
        std::function<void()> dismissPopovers;
    };
    static constexpr int KeepUnreadAlertTag = 1;

    GRReaderItemStates(GRReaderToolbar &toolbar, Host host);
    ~GRReaderItemStates() override;

    void starButton();
    void likeButton();
    void shareButton();
    void keepUnreadButton();
    // The unread button works for fresh items, for any item while the alert is on, and in the
    // kept-unread list.
    bool unreadButtonEnabled() const;
    void updateUnreadButton();
    // A change of "starred", "shared", "keptUnread" or "liked" of the item on show.
    void flagChanged(const QString &key, const foundation::KeyValueChange &change);

    ui::AlertView *keepUnreadAlert() const { return m_alert; }
    void alertViewClickedButtonAtIndex(ui::AlertView *alert, int index) override;

private:
    GRTag *listTag() const;
    GRTag *stateTagForKey(const QString &key) const;

    GRReaderToolbar &m_toolbar;
    Host m_host;
    QPointer<ui::AlertView> m_alert;
};
