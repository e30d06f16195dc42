#pragma once

#include "appearance/cells/GRBackgroundTableView.h"
#include "mainscreen/search/GRFeedSearchHost.h"
#include "mainscreen/split/GRSplitPanes.h"
#include "mainscreen/taglist/GRGroup.h"
#include "mainscreen/taglist/GRTaglistEditing.h"
#include "mainscreen/taglist/GRTaglistHeader.h"
#include "mainscreen/taglist/GRTaglistPrefetch.h"
#include "mainscreen/taglist/GRTaglistMoves.h"
#include "mainscreen/taglist/GRTaglistRowIcons.h"
#include "mainscreen/taglist/GRTaglistRowUpdates.h"
#include "mainscreen/taglist/GRTaglistSync.h"
#include "platform/foundation/KeyValueObservation.h"
#include "platform/foundation/KeyValueObserver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/tables/TableView.h"

#include <QPointer>
#include <QVariantList>
#include <array>
#include <memory>

class GRAccount;

class GRTag;


// What the subscription list asks of the application around it: a new item list for a chosen tag,
// the sheets it opens, and what the feed search it opens needs. The application delegate answers.
class GRTaglistHost : public GRFeedSearchHost {
public:
    virtual void presentSettingsViewController() {}
    // The service refused the stored password: ask for a new one.
    virtual void presentChangePasswordForm(GRAccount *account) { Q_UNUSED(account) }
};

namespace ui {
class ImageView;
}

// The subscription list: the first pane of the main screen. It shows the account's tags in three
// groups — Home (the states), People you follow and Subscriptions (folders and feeds) — one group
// at a time, chosen with the header's buttons; it opens a chosen tag's item list beside it, keeps
// its rows in step with the account as a sync changes it, drives that sync as the account's
// delegate, and restores where the user was at launch.
class GRiPadTaglistController : public GRSplitTagListPane,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public foundation::KeyValueObserver {
    Q_OBJECT
public:
    static inline const QString CellIdentifier = QStringLiteral("CellIdentifier");
    static constexpr qreal kHeaderHeight = 42;

    explicit GRiPadTaglistController(QObject *parent = nullptr);
    ~GRiPadTaglistController() override;

    void setHost(GRTaglistHost *host) { m_host = host; }

    GRAccount *account() const { return m_account; }
    void setAccount(GRAccount *account);
    GRBackgroundTableView *tableView() const { return m_tableView; }
    GRTaglistHeader *header() const { return m_header; }
    GRTag *currentTag() const { return m_currentTag; }

    // The groups in section order: Home, People you follow, Subscriptions.
    GRGroup *statesGroup() const { return m_groups[0].get(); }
    GRGroup *sharingGroup() const { return m_groups[1].get(); }
    GRGroup *subscriptionsGroup() const { return m_groups[2].get(); }
    GRGroup *groupAtSection(int section) const;
    // The section of a group type (0 Subscriptions → 2, 2 People you follow → 1, else 0).
    static int sectionForGroup(int groupType);
    bool isShowingGroup(const GRGroup *group) const;
    GRTaglistRowUpdates &rowUpdates() { return m_rowUpdates; }

    // Rebuilding.
    void configGroups();
    void configHome();
    void configPeopleYouFollow();
    void configSubscriptions();
    QList<GRTag *> arrangedTags() const;
    // Rebuilds the groups and reloads the table, unless a subscription or tag list is being merged.
    void updateTableView();
    void reloadTable();
    // The Subscriptions group changed through the list's own edits: rebuilt and reloaded at once.
    void subscriptionsDidChange();

    // Selection and opening.
    ui::IndexPath indexPathForTag(GRTag *tag) const;
    void setSelectedObject(GRTag *tag, ui::TableViewScrollPosition position = ui::TableViewScrollPosition::None, bool animated = false);
    // Selects the tag's row again when it is on screen, without scrolling.
    void reselectVisibleRow(GRTag *tag);
    void pushViewControllerWithTag(GRTag *tag, const QVariantList &positions, bool animated = true);
    // Forgets the open tag and closes its item list when the tag goes away.
    void dropItemListOfTags(const QList<GRTag *> &tags);

    // Restoring and the position record.
    QVariantMap positionID() const override;
    void restorePostionWithIndexPathes(const QVariantList &positions) override;

    // The header.
    void tagsButtonSelected();
    void statesButtonSelected();
    void sharingButtonSelected();
    void resetButtonState();
    void switchEditStatus();
    GRTaglistEditing &editing() { return m_editing; }
    GRTaglistMoves &moves() { return m_moves; }

    // Status strip and sync.
    void updateStatusView() override;
    // Pictures and full texts of the list's items are fetched in the background as far as the
    // settings and the network allow.
    void switchOnPrefetching();
    GRTaglistPrefetch &prefetch() { return m_prefetch; }
    // Feed icons and photos of the rows on screen that have none yet.
    void loadIconsForOnscreenRows() { m_rowIcons.loadIconsForOnscreenRows(); }
    void presentChangePasswordForm(GRAccount *account);


    // The main screen's toolbar.
    int accountStatus() const override;
    void addSubscription() override;
    void clickedRefreshButton() override;
    void clickedCancelButton() override;
    void clickedSettingsButton() override;
    void clickedShowNewButton(bool showNew) override;

    void updateTheme();
    void reloadVisibleCellsForSeperateLine();
    void redrawVisibleCells();

    // Table data source and delegate.
    int numberOfSectionsInTableView(ui::TableView *tableView) override;
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void willDisplayCell(ui::TableView *tableView, ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    ui::IndexPath willSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView *scrollView) override;

    // Editing the Subscriptions group.
    bool canEditRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    bool canMoveRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void commitEditingStyle(ui::TableView *tableView, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath &indexPath) override;
    void moveRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &from, const ui::IndexPath &to) override;
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView *tableView,
                                                                const ui::IndexPath &indexPath) override;
    QString titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView *tableView,
                                                              const ui::IndexPath &indexPath) override;
    bool shouldIndentWhileEditingRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didEndEditingRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    ui::IndexPath targetIndexPathForMoveFromRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &from,
                                                           const ui::IndexPath &proposed) override;

    // Whether the row at the index path opens a run of folders or of top-level feeds.
    bool needsSeparatorAtIndexPath(const ui::IndexPath &indexPath) const;
    GRTag *tagAtIndexPath(const ui::IndexPath &indexPath) const;

    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                const foundation::KeyValueChange &change, void *context) override;

    void viewWillAppear(bool animated) override;
    void willAnimateRotationToInterfaceOrientation(sys::InterfaceOrientation orientation, double duration) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void createGroups();
    void storeRootSubscriptionOrdering();
    void switchToGroup(int groupType);
    void updateBGImageView(sys::InterfaceOrientation orientation);
    void scrollingEnded();
    // The info popover goes when what it shows may have changed under it.
    void dismissPopoverForChange(const QString &keyPath, const foundation::KeyValueChange &change);
    void observeAccount(GRAccount *account);

    GRTaglistHost *m_host = nullptr;
    GRAccount *m_account = nullptr;
    QPointer<GRBackgroundTableView> m_tableView;
    QPointer<ui::ImageView> m_bgImageView;
    QPointer<GRTaglistHeader> m_header;
    std::array<std::unique_ptr<GRGroup>, 3> m_groups;
    GRTag *m_currentTag = nullptr;
    GRTaglistSync m_sync;
    GRTaglistRowUpdates m_rowUpdates;
    GRTaglistEditing m_editing;
    GRTaglistMoves m_moves;
    GRTaglistPrefetch m_prefetch;
    GRTaglistRowIcons m_rowIcons;
    std::vector<foundation::KeyValueObservation> m_accountObservations;
    std::vector<foundation::KeyValueObservation> m_settingsObservations;
    foundation::NotificationCenter::ObserverToken m_deletionToken = 0;
    qreal m_savedContentOffsetY = 0;
};
