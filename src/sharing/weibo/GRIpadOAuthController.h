#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/web/WebView.h"
#include "sharing/screens/GRiPadServiceBaseViewController.h"
#include "sharing/weibo/GRIpadOAuthControllerDelegate.h"

#include <memory>

class OAuthEngine;

// The Sina Weibo sign-in: the service's authorisation page in a web view, and the six-digit PIN
// the page shows once the user allows access, read from the page or from the pasteboard when the
// user copies it, exchanged by the engine for an access token. The PIN is exchanged once, whoever
// offers it first; a PIN the service refuses starts the authorisation over. The page's text is
// only searched, never logged.
class GRIpadOAuthController : public GRiPadServiceBaseViewController, public ui::WebViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPinLength = 6;

    // Whether the engine lacks a usable access token (this restores a stored one).
    static bool credentialEntryRequiredWithEngine(OAuthEngine &engine);
    // A new screen for the engine, or nullptr when it is authorised already.
    static GRIpadOAuthController *controllerToEnterCredentialsWithEngine(const std::shared_ptr<OAuthEngine> &engine,
                                                                         GRIpadOAuthControllerDelegate *delegate);

    // Asks for a request token at once unless the engine holds one.
    explicit GRIpadOAuthController(std::shared_ptr<OAuthEngine> engine, QObject *parent = nullptr);
    ~GRIpadOAuthController() override;

    const std::shared_ptr<OAuthEngine> &engine() const { return m_engine; }
    GRIpadOAuthControllerDelegate *delegate() const;
    void setDelegate(GRIpadOAuthControllerDelegate *delegate);
    ui::WebView *webView() const { return m_webView; }
    // How much of the page shows: none until it first loaded, a trace while a page the user asked
    // for loads, all of it otherwise.
    qreal pageAlpha() const { return m_pageAlpha; }

    // The first run of exactly six digits that some other character ends, or a null text.
    static QString locateAuthPinInText(const QString &text);
    // Six ASCII digits and nothing else.
    static bool isPin(const QString &text);

    void gotPin(const QString &pin);
    void denied();
    void cancel();

    void webViewDidStartLoad(ui::WebView *webView) override;
    void webViewDidFinishLoad(ui::WebView *webView) override;
    void webViewDidFailLoad(ui::WebView *webView) override;
    bool webViewShouldStartLoad(ui::WebView *webView, const QUrl &url, QWebEnginePage::NavigationType type,
                                bool mainFrame) override;
    void webViewDidPostForm(ui::WebView *webView, const QUrl &action, const QByteArray &body) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    enum class PinState { Waiting, Exchanging, Exchanged };

    void requestRequestToken();
    void loadAuthorizationPage();
    void pinExchanged(const foundation::Error &error);
    void pasteboardChanged(const foundation::Notification &notification);
    void setPageAlpha(qreal alpha);
    void finishProgress(bool succeeded);

    std::shared_ptr<OAuthEngine> m_engine;
    QPointer<ui::WebView> m_webView;
    // Stands in for the web view's own transparency, which the engine cannot draw.
    QPointer<ui::View> m_pageCover;
    GRIpadOAuthControllerDelegate *m_delegate = nullptr;
    std::weak_ptr<bool> m_delegateAlive;
    bool m_firstLoad = true;
    bool m_progressShown = false;
    bool m_denied = false;
    PinState m_pinState = PinState::Waiting;
    qreal m_pageAlpha = 0;
    foundation::NotificationCenter::ObserverToken m_pasteboardObserver = 0;
    foundation::Clock::TimerId m_dismissTimer = 0;
};
