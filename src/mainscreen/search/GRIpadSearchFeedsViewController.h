#pragma once

#include "appearance/cells/GRBackgroundTableView.h"
#include "mainscreen/GRiPadViewController.h"
#include "net/OWHttpRequest.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/tables/TableView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QList>
#include <QPointer>
#include <memory>

class GRCoreData;
class GRFeed;
class GRFeedSearchHost;

// The "Search for Feeds" sheet. The text searched is first offered to the reader service's
// quick-add call, which subscribes the account when the text names a feed; when the service says
// the text is a query, it goes to the public feed finder, whose answer is listed as feeds of an
// in-memory store that lives as long as the sheet. A result can be previewed in an item list,
// subscribed with one tap and, once subscribed, opened in the info screen.
//
// Every answer ends the busy view: no results show "No Matches", a refused request its error, a
// request that never got an answer the no-network picture.
class GRIpadSearchFeedsViewController : public GRiPadViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public ui::SearchBarDelegate,
                                        public OWHttpRequestDelegate {
    Q_OBJECT
public:
    enum RequestType { QuickAdd = 1, FeedFind = 2 };
    enum ErrorStatus { NoNetwork = 1, NoMatches = 2 };
    static constexpr qreal kNoticeTop = 250;

    explicit GRIpadSearchFeedsViewController(GRFeedSearchHost *host = nullptr, QObject *parent = nullptr);
    ~GRIpadSearchFeedsViewController() override;

    ui::SearchBar *mySearchBar() const { return m_searchBar; }
    GRBackgroundTableView *myTableView() const { return m_tableView; }
    ui::Label *errorNoticeView() const { return m_errorNoticeView; }
    ui::ImageView *noNetworkView() const { return m_viewBgImageView; }
    ui::View *loadingView() const { return m_loadingView; }
    ui::Button *doneButton() const { return m_doneButton; }
    bool isLoadingViewShown() const;
    bool isNoticeShown() const;
    const QList<GRFeed *> &feeds() const { return m_feeds; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text) { m_searchText = text; }

    void searchBarSearchButtonClicked(ui::SearchBar *searchBar) override;
    void requestFeedURL(const QString &encodedText);
    void requestFeedKeyword(const QString &encodedText);
    void requestSucceeded(OWHttpRequest *request) override;
    void requestFailed(OWHttpRequest *request, const foundation::Error &error) override;

    void showLoadingView();
    void hideLoadingView();
    void showErrorViewWithStatus(int status);
    void hideErrorView();
    // Closes the sheet.
    void done();

    bool hasStatusView() const override { return false; }
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfRowsInSection(ui::TableView *, int) override { return int(m_feeds.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath) override;
    void willDisplayCell(ui::TableView *, ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void startRequest(RequestType type, const QString &encodedText, const QString &url, bool post);
    void cancelRequest();
    void quickAddAnswered(const QVariant &reply, const QString &encodedText);
    void feedFindAnswered(const QVariant &reply);
    void showRefusal(int statusCode);
    void clearResults();
    // The results belong to the store this sheet made; another store means they are gone.
    bool ownsStore() const;
    ui::View *makeTitleLabel();

    GRFeedSearchHost *m_host;
    QPointer<ui::View> m_searchRootView;
    QPointer<ui::SearchBar> m_searchBar;
    QPointer<GRBackgroundTableView> m_tableView;
    QPointer<ui::View> m_loadingView;
    QPointer<ui::Label> m_errorNoticeView;
    QPointer<ui::ImageView> m_viewBgImageView;
    QPointer<ui::Button> m_doneButton;
    QList<GRFeed *> m_feeds;
    QString m_searchText;
    std::unique_ptr<OWHttpRequest> m_httpRequest;
    GRCoreData *m_store = nullptr;
};
