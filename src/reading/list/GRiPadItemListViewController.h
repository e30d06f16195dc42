#pragma once

#include "mainscreen/split/GRSplitPanes.h"
#include "platform/foundation/KeyValueObservation.h"
#include "platform/foundation/KeyValueObserver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Observable.h"
#include "platform/foundation/ObservablePointer.h"
#include "platform/ui/tables/TableView.h"
#include "reading/list/GRItemListInfoPopover.h"
#include "reading/list/GRItemListMarking.h"
#include "reading/list/GRItemListPaneViews.h"
#include "reading/list/GRItemListPrefetch.h"
#include "reading/list/GRItemListRows.h"
#include "reading/list/GRItemListThumbnails.h"
#include "reading/list/GRItemRowDelegate.h"

#include <QPointer>
#include <QSet>
#include <memory>
#include <vector>

class GRAccount;
class GRItemListPullToRefresh;
class GRItemListReader;

// The item list: the second pane of the main screen, listing the items of one tag in day sections
// newest first (or oldest first), with a status row and a mark-these-as-read row below the days.
// It follows its tag and the account, refreshes the tag on entry and when pulled down, loads more
// when its status row shows, marks items read, keeps the items the user unmarked in the kept-unread
// list until the list leaves the tag, and hands the chosen item to the reader.
//
// Observers of "items" hear every change of the listed items, as an insertion or a removal at
// indexes, or as a setting of the whole list.
class GRiPadItemListViewController : public GRSplitItemListPane,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public foundation::KeyValueObserver,
                                     public foundation::Observable,
                                     public GRItemRowDelegate {
    Q_OBJECT
public:
    static constexpr qreal kRowHeight = 132;
    static constexpr qreal kHeaderHeight = 33;
    static inline const QString ItemsKey = QStringLiteral("items");

    explicit GRiPadItemListViewController(QObject *parent = nullptr);
    ~GRiPadItemListViewController() override;

    // The shown tag.
    GRTag *anTag() const override { return m_tag; }
    GRTag *tag() const { return m_tag; }
    void setAnTag(GRTag *tag) override;
    int tagStatus() const override;

    ui::TableView *tableView() const { return m_views.table(); }
    GRiPadPullDownView *pullDownView() const { return m_views.pullDownView(); }
    GRItemListMenuBar *menuBar() const { return m_views.menuBar(); }
    ui::ImageView *tableViewShadowView() const { return m_views.shadowStrip(); }
    ui::ImageView *fakeEdge() const { return m_views.fakeEdge(); }
    GRiPadLoadMoreTableViewCell *loadMoreCell() const { return m_rows.loadMoreCell(); }
    ui::ActionSheet *actionSheet() const { return m_marking.actionSheet(); }
    // The shared reader while the list shows a tag of the account, else null.
    GRSplitReaderPane *itemViewController() const { return m_itemViewController; }

    // The items in list order and their days.
    const QList<GRItem *> &items() const { return sections().items(); }
    const GRItemDaySections &sections() const { return m_rows.sections(); }
    QVariant valueForKey(const QString &key) const override;
    // The place in items() of the selected row's item, or -1.
    int currentSelectedIndex() const;
    GRItem *currentSelectedItem() const;
    bool isShowMarkTheseView() const;
    bool hideLoadMoreCell() const { return false; }
    bool isLoadMoreRefreshMode() const { return m_isLoadMoreRefreshMode; }
    int topDateSection() const { return m_rows.topDateSection(); }

    // Lookups: nil outside the days; itemAtIndexPath also for an item gone from the store.
    ui::IndexPath indexPathForItem(GRItem *item) const;
    GRItem *itemAtIndexPath(const ui::IndexPath &path) const;
    GRItem *itemAtIndexPathInCache(const ui::IndexPath &path) const;
    GRItem *itemAtIndex(int index) const;

    // Selection, from the reader as it pages.
    void selecteItem(GRItem *item, bool animated);
    void selecteItem(GRItem *item, bool animated, ui::TableViewScrollPosition position);

    // The table's content.
    void updateTableView();
    void configItems();
    void addObjectsInTableView(const QSet<GRItem *> &items);
    void removeObjectsInTableView(const QSet<GRItem *> &items);
    void updateLoadMoreCell();

    // The pane.
    void updateStatusView() override;
    void updateTheme();
    void updateFeedIcon();
    void showFakeEdge(bool show) override;

    // Refreshing and loading more.
    bool refreshItemsIfNeeded();
    void setRefreshingNewItems(bool refreshing, bool animated);
    void tryLoadMoreItemsAutomatically(bool automatically);
    void clickedShowNewButton(bool showNew) override;

    // Marking read.
    void touchesUnreadIcon(GRItem *item) override;
    void markTheseItemsAsRead();
    void clickedMarkAsReadButton(ui::View *sender);

    // Thumbnails of the items: asked for when a row with stored pictures shows, and when a row
    // hears that its item's pictures were stored.
    void fetchThumbImageByItem(GRItem *item);
    const GRItemListThumbnails &thumbnails() const { return m_thumbnails; }
    GRItemListPrefetch &prefetch() { return m_prefetch; }

    // Items that stay listed after leaving the shown state tag, until the list leaves the tag.
    const QSet<GRItem *> &holdItems() const { return m_marking.holdItems(); }
    void addHoldItemObject(GRItem *item) { m_marking.addHoldItemObject(item); }
    void addHoldItemObjects(const QList<GRItem *> &items);
    void removeHoldItemObject(GRItem *item) { m_marking.removeHoldItemObject(item); }

    // A previewed feed's subscribe bar, in place of the menu bar.
    GRItemListSubscribeBar *subscribeBar() const { return m_views.subscribeBar(); }
    void addsubScribeButton();
    void updateSubsribeState();
    void subscribeAction();

    // The feed-info popover of the info button: a tap while it is open only closes it.
    void popOverFeedInfoView();
    GRiPadPopoverController *storedPopoverController() const { return m_infoPopover.storedPopoverController(); }
    GRItemListInfoPopover &infoPopover() { return m_infoPopover; }

    // The position record: {"id": the tag's id, "offsetX", "offsetY"}. Restoring takes the records
    // after the list's own, the reader's first: it reopens the reader's item.
    QVariantMap positionID() const override;
    void restorePostionWithIndexPathes(const QVariantList &positions) override;

    // Table data source and delegate.
    int numberOfSectionsInTableView(ui::TableView *tableView) override;
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *tableView, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *tableView, int section) override;
    void willDisplayCell(ui::TableView *tableView, ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView *scrollView) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDecelerating(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView *scrollView) override;

    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                const foundation::KeyValueChange &change, void *context) override;

    // The pane's life.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation orientation) override;
    void willAnimateRotationToInterfaceOrientation(sys::InterfaceOrientation orientation, double duration) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void pushPreviewReader(GRItem *item);
    bool isPreview() const;
    GRItemListReader *reader() const;
    GRAccount *account() const;
    // The listed items and where the first one on screen stands among them.
    GRItemListPrefetch::Listing listing();

    void leaveTag(GRTag *next);
    void observeTag(GRTag *tag);
    void updateMenuControls();
    void updateInfoButtonForSelection();
    void reselectReaderItem();

    // The table again from the listed items, the selection lost.
    void reloadTable();
    void itemsChanged(const foundation::KeyValueChange &change);
    void statusChanged(int status);

    // Gone with its store: a preview's feed lives in the feed search's store, which the search lets
    // go with its sheet, perhaps before the list is destroyed.
    foundation::ObservablePointer<GRTag> m_tag;
    GRItemListRows m_rows;
    QPointer<GRSplitReaderPane> m_itemViewController;

    GRItemListPaneViews m_views;
    std::unique_ptr<GRItemListPullToRefresh> m_pull;

    bool m_isLoadMoreRefreshMode = false;
    sys::InterfaceOrientation m_interfaceOrientation = sys::InterfaceOrientation::LandscapeLeft;

    GRItemListMarking m_marking;
    GRItemListInfoPopover m_infoPopover;
    GRItemListPrefetch m_prefetch;
    GRItemListThumbnails m_thumbnails;
    foundation::NotificationCenter::ObserverToken m_deletionToken = 0;
    foundation::NotificationCenter::ObserverToken m_thumbToken = 0;
    std::vector<foundation::KeyValueObservation> m_tagObservations;
    foundation::KeyValueObservation m_accountObservation;
    foundation::KeyValueObservation m_themeObservation;
};
