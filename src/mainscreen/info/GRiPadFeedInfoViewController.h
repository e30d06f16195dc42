#pragma once

#include "mainscreen/GRiPadViewController.h"
#include "mainscreen/info/GRFeedInfoViewControllerDelegate.h"
#include "mainscreen/info/GRSubscribeCall.h"
#include "platform/ui/controllers/AlertViewDelegate.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/tables/TableView.h"

#include <QList>
#include <QPointer>
#include <map>
#include <memory>

class GRItem;
class GRTag;
class GRiPadFeedInfoDivideLineView;
class OWIpadTinyLoading;

namespace ui {
class Button;
class Label;
class Switch;
} // namespace ui

// The info screen of one node of the subscription tree. For a feed: the full-text switch, its
// sort order, its title (to rename), its address, a new folder and the folders it belongs to, with
// Unsubscribe at the foot; for a folder: its sort order and title, with Delete Folder; for a
// recommended feed or item, or a feed the account lacks: its title and address, with Subscribe.
// Every change goes to the account at once. It is shown in a popover by the subscription list and
// the item list, pushed inside the feed search, and used unseen by the reader for its subscribe.
class GRiPadFeedInfoViewController : public GRiPadViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::AlertViewDelegate,
                                     private GRSubscribeCall::Listener {
    Q_OBJECT
public:
    // Who shows the screen (popControllerType).
    enum Presenter { Reader = 0, ItemList = 1, SubscriptionList = 3, Pushed = 4, FeedSearch = 5 };
    static constexpr int UnsubscribeAlertTag = 1000;
    static constexpr int DeleteFolderAlertTag = 1001;
    static constexpr qreal kRowHeight = 46;
    static constexpr qreal kHeaderHeight = 40;

    explicit GRiPadFeedInfoViewController(QObject *parent = nullptr);
    ~GRiPadFeedInfoViewController() override;

    GRTag *feed() const { return m_feed; }
    void setFeed(GRTag *feed) { m_feed = feed; }
    const QList<GRTag *> &belongfolders() const { return m_belongfolders; }
    void addBelongFolder(GRTag *folder);
    const QList<GRTag *> &folderList() const { return m_folderList; }
    int popControllerType() const { return m_popControllerType; }
    void setPopControllerType(int type) { m_popControllerType = type; }
    ui::TableView *folderTableView() const { return m_folderTableView; }
    ui::Button *footerButton() const { return m_footerButton; }
    QString feedID() const { return m_feedID; }
    void setFeedID(const QString &id) { m_feedID = id; }
    QString feedTitle() const { return m_feedTitle; }
    void setFeedTitle(const QString &title) { m_feedTitle = title; }
    bool isSearechSubView() const { return m_isSearechSubView; }
    void setIsSearechSubView(bool inSearch) { m_isSearechSubView = inSearch; }
    GRFeedInfoViewControllerDelegate *delegate() const;
    void setDelegate(GRFeedInfoViewControllerDelegate *delegate);
    GRItem *currentSelectedItem() const { return m_currentSelectedItem; }
    void setCurrentSelectedItem(GRItem *item) { m_currentSelectedItem = item; }
    bool isVisible() const { return m_isVisible; }
    void setIsVisible(bool visible) { m_isVisible = visible; }
    // The overlay of a subscription under way, or null.
    OWIpadTinyLoading *loadingView() const { return m_loadingView.get(); }
    bool isSubscribing() const { return m_subscribeCall != nullptr; }

    // Asks the presenter to close the popover.
    void dismissPopoverAnimated(bool animated);
    void cancel();
    void subscribe();
    void unsubscribe();
    void deleteFolder();
    // Stops a subscription under way, without a word (the reader, when its toolbar changes).
    void stopSubscribeOperation();
    void switchFulltext(ui::Switch *fulltextSwitch);
    // Sends the changes of folder membership to the account.
    void saveInfo();
    // The id without a leading "feed/".
    static QString showFeedID(const QString &feedID);
    QString stringForHeadSection(int section) const;

    bool hasStatusView() const override { return false; }
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfSectionsInTableView(ui::TableView *) override;
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void willDisplayCell(ui::TableView *tableView, ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *, int section) override;
    qreal heightForFooterInSection(ui::TableView *, int) override { return 0; }
    ui::View *viewForHeaderInSection(ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

    void alertViewClickedButtonAtIndex(ui::AlertView *alert, int index) override;

protected:
    void viewDidLoad() override;

private:
    qint64 nodeType() const;
    void makeTable(const QString &buttonTitle, const ui::Image &buttonImage, const QColor &titleColor,
                   const QColor &shadowColor, void (GRiPadFeedInfoViewController::*action)());
    ui::TableViewCell *makeSwitchRow();
    ui::TableViewCell *makeAddressRow();
    void setChecked(ui::TableViewCell *cell, bool checked) const;
    void setLeadsOn(ui::TableViewCell *cell) const;
    void selectSort(int sortType);
    void toggleFolder(int row);
    void confirmRemoval(const QString &buttonTitle, int tag);
    void removeConfirmed(int tag);
    // Back to the feed search's results, when the screen is pushed there.
    void popToSearchResults();
    void hideLoadingView(bool succeeded);
    void subscribeCallDidEnd(GRSubscribeCall *call, bool succeeded) override;
    void refreshSubscriptionList();

    GRTag *m_feed = nullptr;
    QList<GRTag *> m_belongfolders;
    QList<GRTag *> m_folderList;
    int m_popControllerType = Reader;
    QPointer<ui::TableView> m_folderTableView;
    QPointer<ui::Button> m_footerButton;
    QString m_feedID;
    QString m_feedTitle;
    std::shared_ptr<OWIpadTinyLoading> m_loadingView;
    bool m_isSearechSubView = false;
    GRFeedInfoViewControllerDelegate *m_delegate = nullptr;
    std::weak_ptr<bool> m_delegateAlive;
    qreal m_tableMarginLeft = 10;
    QPointer<GRiPadFeedInfoDivideLineView> m_lineImageView;
    GRItem *m_currentSelectedItem = nullptr;
    std::shared_ptr<GRSubscribeCall> m_subscribeCall;
    bool m_isVisible = false;
    std::map<int, QPointer<ui::Label>> m_headerLabels;
};
