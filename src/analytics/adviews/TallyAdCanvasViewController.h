#pragma once

#include "analytics/adshelf/TallyAdAppStoreConnectionDelegate.h"
#include "analytics/adshelf/TallyAdDelegate.h"
#include "analytics/adviews/TallyAdListView.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/views/NavigationBar.h"
#include "platform/ui/web/WebView.h"
#include "platform/ui/web/WebViewDelegate.h"

#include <QColor>
#include <QPointer>
#include <memory>

class TallyAd;
class TallyAdImpression;
class TallyAdNavigationDelegate;

// The full page of an ad: the ad's canvas page (a web page with its scripts) under a navigation
// bar with a Cancel button, a loading sign, and once the page has loaded, a strip of further
// banners under it that the user drags up and down. The page does not follow store links: they go
// to the referral follower. The canvas is shown in a window of its own that slides over the
// application, or pushed on the host's navigation controller under the host's bar. In its own
// window it draws its bar itself from the window's navigation items, so a canvas opened from the
// strip of another shows a "Back" button to it. Main thread.
class TallyAdCanvasViewController : public ui::ViewController, private ui::WebViewDelegate {
    Q_OBJECT
public:
    static inline const QColor CanvasColor = QColor(200, 202, 204);
    static constexpr double CanvasAnimationDuration = 0.3;
    static constexpr int RowHeight = 48;
    static constexpr int HandleHeight = 29;
    static constexpr int NavigationBarHeight = 44;
    static constexpr int LandscapeNavigationBarHeight = 32;
    static inline const QString BackTitle = QStringLiteral("Back");
    // The page leaves this much of the canvas below it, and the strip starts this far above its end.
    static constexpr int PageBottomInset = 125;
    static constexpr int StripOverlap = 20;
    static constexpr int HandleImageCode = 1;
    static inline const QString StripHookFormat = QStringLiteral("Tally_Canvas_Hook_%1");
    static inline const QString LoadFailure = QStringLiteral("Internet unavailable");

    explicit TallyAdCanvasViewController(QObject *parent = nullptr);
    ~TallyAdCanvasViewController() override;

    // The one canvas shown in a window of its own, if any.
    static TallyAdCanvasViewController *getOpenCanvasController();

    // Shows the canvas in a window of its own, which slides in; an open one closes first. The
    // window owns the canvas from here on.
    void createCanvasWindow();
    // Closes the canvas's window (sliding out), or takes a pushed canvas off its navigation
    // controller; a store link being followed is dropped.
    void cancel();
    // Takes the window away once it has slid out.
    void removeCanvasWindow();
    double canvasAnimationDuration() const;

    const QString &webUrl() const { return m_webUrl; }
    void setWebUrl(const QString &url) { m_webUrl = url; }
    const QString &canvasOrientation() const { return m_canvasOrientation; }
    void setCanvasOrientation(const QString &orientation) { m_canvasOrientation = orientation; }
    const std::shared_ptr<TallyAdImpression> &adImpression() const { return m_adImpression; }
    void setAdImpression(std::shared_ptr<TallyAdImpression> impression) { m_adImpression = std::move(impression); }
    const std::shared_ptr<TallyAd> &ad() const { return m_ad; }
    void setAd(std::shared_ptr<TallyAd> ad) { m_ad = std::move(ad); }
    TallyAdDelegate *adDelegate() const { return m_adDelegate.get(); }
    void setAdDelegate(TallyAdDelegate *delegate) { m_adDelegate = delegate; }
    bool canvasAnimated() const { return m_canvasAnimated; }
    void setCanvasAnimated(bool animated) { m_canvasAnimated = animated; }

    ui::WebView *webView() const { return m_webView; }
    ui::ActivityIndicatorView *loadingView() const { return m_loadingView; }
    TallyAdListView *adListView() const { return m_adListView; }
    TallyAdAppStoreConnectionDelegate *appStoreConnection() const { return m_appStoreConnection; }
    ui::View *errorView() const { return m_errorView; }
    // The bar the canvas draws in its own window; none when pushed under the host's bar.
    ui::NavigationBar *navigationBar() const { return m_navigationBar; }

    void viewWillAppear(bool animated) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void createViewElements();
    TallyAdNavigationDelegate *navigationDelegate() const;
    ui::NavigationItem *infoItemWithButtonsOf(const ui::NavigationItem *item);
    qreal barHeight() const;
    void endPageActivity();
    void webViewDidStartLoad(ui::WebView *) override;
    bool webViewShouldStartLoad(ui::WebView *, const QUrl &url, QWebEnginePage::NavigationType,
                                bool mainFrame) override;
    void webViewDidFinishLoad(ui::WebView *) override;
    void webViewDidFailLoad(ui::WebView *) override;
    void showLoadFailure();
    void buildStrip();
    void followStoreLink(const QUrl &url);
    void storeLinkFollowed();
    void stopFollowingStoreLink();
    bool inLandscape() const;

    QString m_webUrl;
    QString m_canvasOrientation;
    std::shared_ptr<TallyAdImpression> m_adImpression;
    std::shared_ptr<TallyAd> m_ad;
    TallyAdDelegateRef m_adDelegate;
    bool m_canvasAnimated = false;
    QPointer<ui::View> m_backView;
    QPointer<ui::NavigationBar> m_navigationBar;
    QList<QPointer<ui::NavigationItem>> m_shownItems;
    QPointer<ui::WebView> m_webView;
    QPointer<ui::ActivityIndicatorView> m_loadingView;
    QPointer<TallyAdListView> m_adListView;
    QPointer<ui::View> m_errorView;
    QPointer<TallyAdAppStoreConnectionDelegate> m_appStoreConnection;
    bool m_pageActivity = false;
    bool m_storeNavigationRefused = false;
    bool m_windowRemoved = false;
};
