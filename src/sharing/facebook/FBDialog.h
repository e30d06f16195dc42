#pragma once

#include "platform/foundation/Error.h"
#include "platform/ui/views/View.h"
#include "platform/ui/web/WebView.h"
#include "platform/ui/web/WebViewDelegate.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <optional>

class FBDialogDelegate;
class FBSession;

namespace ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
} // namespace ui

// The floating panel in which a Facebook page is shown: a framed view over everything in the
// window, with a blue title bar (icon, page title, close button), a web view and a spinner. A
// subclass builds its page request in load(); the page reports success or cancellation by
// navigating to the "fbconnect" scheme, links the user taps open in the browser, and the outcome
// goes to the delegate. Shown once; it deletes itself when it has closed.
class FBDialog : public ui::View, protected ui::WebViewDelegate {
    Q_OBJECT
public:
    static inline const QByteArray CallbackScheme = QByteArrayLiteral("fbconnect");
    static inline const QString DefaultTitle = QStringLiteral("Connect to Facebook");
    // Request parameters in their order; a value is sent as it is, an empty one too.
    using Params = QList<QPair<QString, QString>>;

    // The pages report back through the callback scheme, which the web engine must know before
    // the first of its objects exists: main calls this before the application object.
    static bool registerCallbackScheme();

    // The process-wide session when `session` is null.
    explicit FBDialog(FBSession *session = nullptr);
    ~FBDialog() override;

    FBDialogDelegate *delegate() const;
    void setDelegate(FBDialogDelegate *delegate);
    FBSession *session() const { return m_session; }
    QString title() const;
    void setTitle(const QString &title);
    // The keyboard is up over the dialog: set and cleared by the keyboard's notifications while
    // the dialog shows (a desktop posts none), cleared by the close button.
    bool showingKeyboard() const { return m_showingKeyboard; }
    ui::WebView *webView() const { return m_webView; }
    const QUrl &loadingURL() const { return m_loadingURL; }
    bool isShown() const { return m_shown; }

    // Loads the page, then shows the dialog over the key window.
    void show();
    void dismissWithSuccess(bool success, bool animated);
    void dismissWithError(const foundation::Error &error, bool animated);
    // The close button: closes at once and tells the delegate the dialog was cancelled.
    void cancel();

    // Loads the page at `url` with the query parameters; a "POST" sends the form parameters as a
    // multipart body.
    void loadURL(const QString &url, const QString &method, const Params &get, const Params &post);
    static QUrl generateURL(const QString &url, const Params &params);
    static QByteArray generatePostBody(const Params &params);
    // The parameters up to the first missing value: that one and every later one are left out.
    static Params paramsUpToMissing(const QList<QPair<QString, std::optional<QString>>> &params);
    // A page of the Facebook web host, on the configured scheme.
    static QString pageURL(const QString &path);

protected:
    // A dialog of another service in the same frame changes these.
    ui::ImageView *iconView() const;
    ui::Button *closeButton() const;
    ui::ActivityIndicatorView *spinner() const;
    // The close button's action.
    virtual void closeButtonTapped() { cancel(); }
    // Seconds the dialog takes to fade out when it closes with animation.
    virtual double closingFadeDuration() const { return 0.3; }

    virtual void load() {}
    virtual void dialogWillAppear() {}
    virtual void dialogWillDisappear() {}
    // The page reported success with this address.
    virtual void dialogDidSucceed(const QUrl &url);

    bool webViewShouldStartLoad(ui::WebView *, const QUrl &url, QWebEnginePage::NavigationType type,
                                bool mainFrame) override;
    void webViewDidFinishLoad(ui::WebView *) override;
    void webViewDidFailLoadWithError(ui::WebView *, const ui::WebLoadFailure &failure) override;

    void layoutSubviews() override;
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    void dismiss(bool animated);
    void postDismissCleanup();
    void sizeToFitWindow();
    void updateWebOrientation();
    void putTestCookie();
    void observeKeyboard();
    void stopObservingKeyboard();
    qreal titleBarHeight() const;

    FBDialogDelegate *m_delegate = nullptr;
    std::weak_ptr<bool> m_delegateAlive;
    FBSession *m_session;
    QUrl m_loadingURL;
    QPointer<ui::WebView> m_webView;
    QPointer<ui::ActivityIndicatorView> m_spinner;
    QPointer<ui::ImageView> m_iconView;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::Button> m_closeButton;
    bool m_shown = false;
    bool m_closing = false;
    bool m_showingKeyboard = false;
};
