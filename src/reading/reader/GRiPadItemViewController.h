#pragma once

#include "appearance/bars/GRiPadItemViewCustomToolbar.h"
#include "appearance/pickers/WebViewFontDelegate.h"
#include "appearance/views/GRBackgroundView.h"
#include "mainscreen/split/GRSplitPanes.h"
#include "platform/ui/views/ImageView.h"
#include "platform/foundation/KeyValueObservation.h"
#include "platform/foundation/KeyValueObserver.h"
#include "reading/list/GRItemListReader.h"
#include "reading/list/GRiPadItemListViewController.h"
#include "reading/reader/GRPageView.h"
#include "reading/reader/GRItemPageLinkRouter.h"
#include "reading/reader/GRPageViewDelegate.h"
#include "reading/reader/GRReaderFullTextControls.h"
#include "reading/reader/GRReaderItemRequests.h"
#include "reading/reader/GRReaderItemStates.h"
#include "reading/reader/GRReaderPullViews.h"
#include "reading/reader/GRReaderSparePage.h"
#include "reading/reader/GRReaderTextSize.h"
#include "reading/reader/GRReaderToolbar.h"
#include "reading/reader/GRReaderWebViews.h"
#include "reading/reader/GRWebPageDelegate.h"
#include "reading/reader/GRiPadDismissPopOverDelegate.h"
#include "reading/reader/GRiPadWebViewController.h"

#include <QPointer>
#include <climits>
#include <vector>

class GRiPadFeedInfoViewController;
class GRiPadPopoverController;

// The reader pane: the item the list picked, as its composed page, either in a horizontal pager
// of pages (swipe mode 0) or in one web view that pages with push transitions (mode 1). Showing an
// item marks it read and asks for its pictures and full text; the reader follows the item's
// changes and the list's items, and pages to the neighbouring items by the page buttons, a swipe
// or a pull past the page's ends. Its toolbar changes the item's states, the page's font and text
// size, shares the item and subscribes to recommended feeds; the page's links open in the in-app
// browser, its pictures offer their sheet, its full-text controls switch and download the text.
class GRiPadItemViewController : public GRSplitReaderPane,
                                 public GRItemListReader,
                                 public foundation::KeyValueObserver,
                                 public GRPageViewDelegate,
                                 public GRWebPageDelegate,
                                 public GRiPadWebViewController,
                                 public WebViewFontDelegate,
                                 public GRiPadDismissPopOverDelegate {
    Q_OBJECT
public:
    static constexpr double kToolbarHeight = 41;
    static constexpr int NotFound = INT_MAX;
    static inline const QString PageIdentifier = QStringLiteral("pageIdentifier");

    explicit GRiPadItemViewController(QObject *parent = nullptr);
    ~GRiPadItemViewController() override;

    // The list and the item.
    GRiPadItemListViewController *itemListVC() const { return m_itemListVC; }
    void setItemListVC(GRiPadItemListViewController *list) override;
    GRItem *item() const override { return m_item; }
    void setItem(GRItem *item) { setItem(item, false); }
    void setItem(GRItem *item, bool loadContent) override;
    QList<GRItem *> items() const;
    bool hasItem() const { return m_item != nullptr; }
    bool hasContent() const override { return m_item != nullptr; }

    // Paging.
    int indexOfPreviousItem() const;
    int indexOfNextItem() const;
    GRItem *previousItem() const;
    GRItem *nextItem() const;
    void pageUp() override;
    void pageDown() override;

    // Modes and views.
    int swipeMode() const { return m_swipeMode; }
    void setSwipeMode(int mode);
    GRPageView *pageView() const { return m_pageView; }
    ui::View *contentView() const { return m_webViews.contentView(); }
    GRiPadWebView *webView() const { return m_webViews.webView(); }
    GRiPadWebView *temporaryWebView() const { return m_webViews.temporaryWebView(); }
    ui::ScrollView *webScroller() const;
    // The web view of the page on show in either mode.
    ui::WebView *currentWebView() const;
    GRReaderPullViews &pullViews() { return m_pulls; }
    bool isHalfAnimation() const { return m_webViews.isHalfAnimation(); }
    bool isAnimationPlaying() const { return m_webViews.isAnimationPlaying(); }
    GRBackgroundView *backgroundView() const { return m_backgroundView; }
    ui::View *maskView() const { return m_maskView; }
    GRiPadItemViewCustomToolbar *customToolBar() const { return m_customToolBar; }
    const QList<GRItem *> &faultItems() const { return m_requests.faultItems(); }

    bool toolbarHidden() const { return m_toolbarHidden; }
    void setToolbarHidden(bool hidden) { m_toolbarHidden = hidden; }
    bool promptHidden() const { return m_promptHidden; }
    void setPromptHidden(bool hidden, bool) override { m_promptHidden = hidden; }
    bool logoHidden() const { return m_logoHidden; }
    void setLogoHidden(bool hidden, bool animated);

    // The pane.
    void updateTheme();
    bool contentHighlighted() const override { return storedContentHighlighted(); }
    void setContentHighlighted(bool highlighted) override { setContentHighlighted(highlighted, true); }
    void setContentHighlighted(bool highlighted, bool animated);
    bool dragEnabled() const override { return m_swipeMode == 1; }
    bool hasStatusView() const override { return false; }
    void easeInOutMaskByAngel(double angle) override;
    QVariantMap positionID() const override;
    void restorePostionWithIndexPathes(const QVariantList &) override {}

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation orientation) override;
    void willAnimateRotationToInterfaceOrientation(sys::InterfaceOrientation orientation, double duration) override;
    void didReceiveMemoryWarning() override;

    // Pager.
    int numberOfPagesInPageView(GRPageView *pageView) override;
    GRPage *pageViewPageAtIndex(GRPageView *pageView, int index) override;
    void pageViewDidMovePageAtIndex(GRPageView *pageView, int index) override;

    // Links and controls of the pages.
    void webPageClickedOriginalLink(GRWebPage *page, const QUrl &url) override;
    void handleFullTextWithURL(const QUrl &url, ui::WebView *webView) override;
    // Opens the address in the in-app browser pane, unless one is open.
    void openURLRequest(const QUrl &url);
    GRItemPageLinkRouter &linkRouter() { return *m_linkRouter; }
    GRReaderFullTextControls &fullTextControls() { return m_fullTextControls; }

    // The toolbar.
    GRReaderToolbar &toolbar() { return m_toolbar; }
    GRReaderItemStates &itemStates() { return m_itemStates; }
    const GRReaderTextSize &textSize() const { return m_textSize; }
    void layoutButtons();
    void fontSizeButton();
    void actionButton();
    void subscribeButton();
    GRiPadPopoverController *fontSizePopoverController() const;
    GRiPadPopoverController *servicePopoverController() const;
    GRiPadFeedInfoViewController *feedInfoViewController() const;
    // The reader holds no popover of the main screen's; the item list's menu and the share list
    // close with it.
    void dismissSplitPopoverAnimated(bool animated);

    // Fonts.
    void fontFamilyChange(const QString &family) override;
    void fontSizeAdded(bool larger) override;

    // The share list.
    void dismissServicePopOver() override;
    void sendNote() override;
    void openURLRequestByService(int service) override;

    // Pull to page.
    void scrollerDidScroll(ui::ScrollView *scroller) override;
    void scrollerDidEndDragging(ui::ScrollView *scroller, bool willSmoothScroll) override;
    void updatePulldownView();

    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                const foundation::KeyValueChange &change, void *context) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    GRTag *listTag() const;
    GRTag *sourceTagFor(GRItem *item) const;
    double toolbarHeight() const;
    QRectF contentFrame();
    QBrush themeBackground() const;

    void configView();
    void configViewIfNeeded();
    void configWebView();
    void configPageView();
    void destroyView();
    void bringBarsToFront();
    void loadCombindHTML();
    void observeItem(GRItem *item);
    // Which buttons the toolbar holds for the item; stops a subscription started for the last item.
    void updateToolbar();
    // Places the toolbar, its shadow and its buttons for the view's size; runs on turns and appearances.
    void layoutToolbar();
    void runOnPage(const QStringList &scripts);
    // Composes the page on show again into the web view (the one on show for null).
    void reloadPage(ui::WebView *webView);
    void webViewChanged(GRiPadWebView *webView);
    void itemsChanged();
    bool isPullCandidate(ui::ScrollView *scroller) const;

    GRItem *m_item = nullptr;
    QPointer<GRiPadItemListViewController> m_itemListVC;
    int m_swipeMode = 0;
    bool m_toolbarHidden = false;
    bool m_promptHidden = false;
    bool m_logoHidden = false;

    QPointer<GRBackgroundView> m_backgroundView;
    QPointer<ui::View> m_maskView;
    QPointer<GRiPadItemViewCustomToolbar> m_customToolBar;
    QPointer<ui::ImageView> m_shadowImageview;
    QPointer<GRPageView> m_pageView;
    GRReaderWebViews m_webViews;
    GRReaderSparePage m_sparePage{PageIdentifier};
    GRReaderPullViews m_pulls;
    GRReaderItemRequests m_requests;
    GRReaderToolbar m_toolbar;
    GRReaderItemStates m_itemStates;
    GRReaderTextSize m_textSize;
    GRReaderFullTextControls m_fullTextControls;
    QPointer<GRItemPageLinkRouter> m_linkRouter;
    QPointer<GRiPadPopoverController> m_fontSizePopoverController;
    QPointer<GRiPadPopoverController> m_servicePopoverController;
    QPointer<GRiPadFeedInfoViewController> m_feedInfoViewController;

    std::vector<foundation::KeyValueObservation> m_itemObservations;
    foundation::KeyValueObservation m_itemsObservation;
    std::vector<foundation::KeyValueObservation> m_settingsObservations;
    QMetaObject::Connection m_contentSizeConnection;
};
