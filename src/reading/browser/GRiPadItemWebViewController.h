#pragma once

#include "appearance/bars/GRiPadItemWebToolbarView.h"
#include "appearance/popover/GRiPadPopoverController.h"
#include "mainscreen/GRRestoreProtocol.h"
#include "mainscreen/split/GRSplitPanes.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/web/WebView.h"
#include "platform/ui/web/WebViewDelegate.h"
#include "reading/reader/GRiPadDismissPopOverDelegate.h"

#include <QPointer>
#include <QUrl>


// The in-app browser: the main screen's topmost pane, opened by the reader on a link of an item.
// A 41-point toolbar (close, an address field with the page's title, a spinner and stop or reload,
// back, forward, share and full screen) over a web view that browses the web over http(s) only,
// never a local file. It drops its toolbar in and raises its page when it comes, and slides them
// apart when it closes; dimmed under a black mask while another pane has the focus. At most one
// exists at a time.
class GRiPadItemWebViewController : public GRSplitBrowserPane,
                                    public GRRestoreProtocol,
                                    public ui::WebViewDelegate,
                                    public GRiPadDismissPopOverDelegate {
    Q_OBJECT
public:
    static constexpr double kMaskOpacity = 0.7;
    static constexpr double kQuitDuration = 0.3;
    static constexpr double kHighlightDuration = 0.3;
    // The request type of the no-network alert.
    static constexpr int OpenPageRequestType = 11;

    explicit GRiPadItemWebViewController(QObject *parent = nullptr);
    ~GRiPadItemWebViewController() override;

    // What the reader sets before adding the browser to the main screen.
    int style() const { return m_style; }
    void setStyle(int style);
    QUrl urlRequest() const { return m_urlRequest; }
    void setUrlRequest(const QUrl &url);
    QString urlTitle() const { return m_urlTitle; }
    void setUrlTitle(const QString &title) { m_urlTitle = title; }
    QString sourceLink() const { return m_sourceLink; }
    void setSourceLink(const QString &link) { m_sourceLink = link; }
    bool isFullScreen() const override { return m_isFullScreen; }
    void setIsFullScreen(bool fullScreen) { m_isFullScreen = fullScreen; }
    // No page has finished loading yet: reload asks for the request the browser was opened with.
    bool isNeedtoRequest() const { return m_isNeedtoRequest; }

    // The address on show (else the request's) and the page's title (else the item's).
    QString currentAddress() const;
    QString currentTitle() const;

    ui::WebView *webView() const { return m_webview; }
    GRiPadItemWebToolbarView *customToolbarView() const { return m_customToolbarView; }
    ui::Button *quitButton() const { return m_qiutBBI; }
    ui::Button *backButton() const { return m_goBackBBI; }
    ui::Button *forwardButton() const { return m_goForwardBBI; }
    ui::Button *actionButton() const { return m_actionBBI; }
    ui::Button *scaleButton() const { return m_scaleBBI; }
    ui::Button *refreshButton() const { return m_refreshBBI; }
    ui::Button *stopButton() const { return m_stopBBI; }
    ui::ImageView *urlField() const { return m_urlBGView; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::ActivityIndicatorView *indicator() const { return m_indicator; }
    ui::View *maskView() const { return m_maskView; }
    GRiPadPopoverController *sharePopover() const { return m_aPopoverAction; }

    // Toolbar actions.
    void quit();
    void back();
    void forward();
    void action();
    void scale();
    void refresh();
    void stop();
    void loadWebRequest();
    // Closes the browser: sliding apart, then leaving the main screen, or at once.
    void quitWeb(bool animated);
    void dismissActionPopoverAnimated(bool animated);

    // The share list.
    void dismissServicePopOver() override;
    void openURLRequestByService(int service) override;

    // The pane.
    bool contentHighlighted() const override { return storedContentHighlighted(); }
    void setContentHighlighted(bool highlighted) override;
    void layoutSubviews() override;
    void animatedRepresent() override;
    void easeInOutMaskByAngel(double angle) override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void willAnimateRotationToInterfaceOrientation(sys::InterfaceOrientation orientation, double duration) override;
    QVariantMap positionID() const override;
    void restorePostionWithIndexPathes(const QVariantList &positions) override;

    bool webViewShouldStartLoad(ui::WebView *webView, const QUrl &url, QWebEnginePage::NavigationType type,
                                bool mainFrame) override;
    void webViewDidStartLoad(ui::WebView *webView) override;
    void webViewDidFinishLoad(ui::WebView *webView) override;
    void webViewDidFailLoad(ui::WebView *webView) override;

protected:
    void loadView() override;

private:
    ui::Button *makeButton(void (GRiPadItemWebViewController::*action)(), bool glows);
    void updateTheme();
    void updateButtonImages();
    void setLoading(bool loading);
    void updateHistoryButtons();
    bool networkOrAlert();

    QPointer<ui::WebView> m_webview;
    QPointer<ui::Button> m_scaleBBI;
    QPointer<ui::ImageView> m_urlBGView;
    QPointer<ui::Button> m_qiutBBI;
    QPointer<ui::Button> m_refreshBBI;
    QPointer<ui::Button> m_stopBBI;
    QPointer<ui::Button> m_goBackBBI;
    QPointer<ui::Button> m_goForwardBBI;
    QPointer<ui::Button> m_actionBBI;
    QPointer<GRiPadItemWebToolbarView> m_customToolbarView;
    QPointer<ui::ActivityIndicatorView> m_indicator;
    QPointer<ui::Label> m_titleLabel;
    QUrl m_urlRequest;
    bool m_isNeedtoRequest = true;
    QString m_urlTitle;
    QString m_sourceLink;
    QPointer<GRiPadPopoverController> m_aPopoverAction;
    int m_style = 0;
    bool m_isFullScreen = false;
    bool m_quitting = false;
    QPointer<ui::View> m_maskView;
};
