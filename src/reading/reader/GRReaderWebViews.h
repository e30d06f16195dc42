#pragma once

#include "platform/foundation/Timer.h"
#include "platform/ui/animation/ViewTransition.h"
#include "platform/ui/web/WebViewDelegate.h"
#include "reading/reader/GRiPadWebView.h"

#include <QPointer>
#include <functional>
#include <memory>

class GRItem;
class GRTag;
class GRiPadWebViewController;

namespace ui {
class View;
}

// The single web view of the reader's second swipe mode: the page on show, and the page being
// loaded beneath it, which takes its place when the engine has loaded it (or gives up, or the
// time-out passes) — at once, or as the second half of a push when the reader paged. A push
// slides the two web views themselves, so the engine draws nothing extra for it.
// The page that leaves is kept, emptied, for the next load, so two web views serve every item.
class GRReaderWebViews : public ui::WebViewDelegate {
public:
    static constexpr int OnShowTag = 99;
    static constexpr int PushTag = 1000;
    static constexpr int FadeTag = 1001;
    static constexpr std::chrono::milliseconds kLoadTimeout{8000};
    static constexpr double kPushDuration = 0.3;

    struct Hooks {
        // The web view on show changed (the pull indicators move to it).
        std::function<void(GRiPadWebView *)> webViewChanged;
        // A push is about to play, and has played.
        std::function<void()> transitionWillPlay;
        std::function<void()> transitionDidStop;
        // The user tapped a link of the page on show.
        std::function<void(GRiPadWebView *, const QUrl &)> linkClicked;
    };

    GRReaderWebViews(GRiPadWebViewController *controller, Hooks hooks);
    ~GRReaderWebViews() override;

    ui::View *contentView() const { return m_contentView; }
    GRiPadWebView *webView() const { return m_webView; }
    GRiPadWebView *temporaryWebView() const { return m_temporaryWebView; }
    bool isHalfAnimation() const { return m_isHalfAnimation; }
    bool isAnimationPlaying() const { return m_isAnimationPlaying; }

    // Makes the content view in `parent`, below `below`.
    void build(ui::View *parent, const QRectF &frame, const QBrush &background);
    void destroy();
    void setBackground(const QBrush &background);

    // Loads the item's page beneath the one on show, which it replaces once loaded; a push (from
    // where the new page comes in) waits for it.
    void load(const GRItem *item, const GRTag *currentTag, const GRTag *sourceTag);
    void loadForPush(const GRItem *item, const GRTag *currentTag, const GRTag *sourceTag, ui::ViewTransition::Subtype from);
    // Loads the item's page again into the web view on show (a full text arrived, the theme changed).
    void reloadOnShow(const GRItem *item, const GRTag *currentTag, const GRTag *sourceTag);

    void fireAnotherHalfOfTransition();

    void webViewDidFinishLoad(ui::WebView *webView) override;
    void webViewDidFailLoad(ui::WebView *webView) override;
    void webViewClickedLink(ui::WebView *webView, const QUrl &url) override;

private:
    GRiPadWebView *makeWebView();
    GRiPadWebView *takeWebView();
    void startLoad(int tag, const GRItem *item, const GRTag *currentTag, const GRTag *sourceTag);
    void loaded(ui::WebView *webView);
    // The temporary web view goes on show; the one it replaces is returned.
    GRiPadWebView *showTemporaryWebView();
    void swapInTemporaryWebView();
    void keepForNextLoad(GRiPadWebView *old);
    // Ends the push under way, if any, with both web views where it would have left them.
    void endPush();

    GRiPadWebViewController *m_controller;
    Hooks m_hooks;
    QPointer<ui::View> m_contentView;
    QPointer<GRiPadWebView> m_webView;
    QPointer<GRiPadWebView> m_temporaryWebView;
    QPointer<GRiPadWebView> m_spareWebView;
    QPointer<GRiPadWebView> m_leavingWebView; // sliding out during a push
    foundation::Timer m_timeout;
    bool m_isHalfAnimation = false;
    bool m_isAnimationPlaying = false;
    ui::ViewTransition::Subtype m_pushFrom = ui::ViewTransition::Subtype::FromBottom;
    int m_pushes = 0; // tells a push's late completion from the next push's
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
