#pragma once

#include "appearance/views/GRiPadFullTextSwitchView.h"

#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>

class GRItem;
class GRTag;
class GRiPadItemListViewController;
namespace ui {
class View;
class WebView;
} // namespace ui

// The full-text controls of an item page: the summary / full-text switch picks the text every
// page shows, and the download button asks, in a bubble beside it, whether the feed's full texts
// should download by themselves; yes turns that on for the feed and downloads this item's.
class GRReaderFullTextControls : public GRiPadFullTextSwitchViewDelegate {
public:
    static constexpr QSizeF kBubbleSize = QSizeF(338, 244);

    struct Host {
        std::function<GRItem *()> item;
        std::function<GRiPadItemListViewController *()> list;
        // The item's source feed (the list's tag when it is a feed).
        std::function<GRTag *()> sourceTag;
        // The reader's view, where the bubble shows.
        std::function<ui::View *()> view;
        // Composes the page of the item on show again into that web view (the one on show for null).
        std::function<void(ui::WebView *)> reloadPage;
        // The text-size factors of the page go back to 1.
        std::function<void()> resetTextSize;
    };

    explicit GRReaderFullTextControls(Host host);
    ~GRReaderFullTextControls() override;

    // A tap on a control of the page in the web view.
    void handleFullTextWithURL(const QUrl &url, ui::WebView *webView);
    void didSelectButton(int button) override;

    GRiPadFullTextSwitchView *switchView() const { return m_switchView; }
    void removeSwitchView();

private:
    void showBubble(const QVariant &answer);

    Host m_host;
    QPointer<GRiPadFullTextSwitchView> m_switchView;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
