#pragma once

#include "analytics/ads/TallyAdTheme.h"
#include "analytics/adshelf/TallyAdDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/controllers/AlertViewDelegate.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"

#include <QPointer>
#include <memory>

class TallyAd;
class TallyAdHook;
class TallyAdImpression;

// A banner showing one ad of a hook inside a host screen: the theme's background for its
// orientation, the advertised application's icon, its name, the theme's sell message and the
// advertiser, placed by the theme. While it is on screen it takes the hook's next ad at the
// interval the ad service set; a tap opens the ad's canvas, asks before going to the store, or
// goes to the store, as the hook's click action says. It asks for an ad on every heartbeat while
// it has none. Main thread.
class TallyAdView : public ui::View, private ui::AlertViewDelegate {
    Q_OBJECT
public:
    // The click action of a hook that names none.
    static constexpr int DEFAULT_CLICK_ACTION = 1;
    enum ClickAction { OpenCanvas = 1, ConfirmStore = 2 };
    // The ad format of a banner's impressions.
    static constexpr int BannerAdFormat = 1;
    static constexpr QSizeF InitialSize{320, 48};
    static constexpr int ShortestRefreshSeconds = 1;
    static inline const QString StoreConfirmation =
        QStringLiteral("You will now be taken to the App Store. There is no obligation to purchase.");

    // Makes a banner (or a canvas row) showing the ad. `parent` is a view controller or a view:
    // the banner belongs to it (to the visible screen of a navigation controller) and, when
    // `attachToView` is set, goes into its view. The banner is hidden until it has an ad with a
    // hook.
    template <typename Banner = TallyAdView>
    static Banner *create(std::shared_ptr<TallyAd> ad, const QString &hook, int x, int y, QObject *parent,
                          bool attachToView, const QString &orientation, const QString &canvasOrientation,
                          bool autoRefresh)
    {
        auto *banner = new Banner(hook, x, y, parent, orientation, canvasOrientation, autoRefresh);
        banner->showFirstAd(std::move(ad), attachToView);
        return banner;
    }

    // Use create(), which shows the first ad once the banner is whole.
    TallyAdView(const QString &hook, int x, int y, QObject *parent, const QString &orientation,
                const QString &canvasOrientation, bool autoRefresh);
    ~TallyAdView() override;

    // Shows the ad, with its theme; with no ad the banner keeps what it shows.
    void updateWithAd(std::shared_ptr<TallyAd> ad, std::shared_ptr<TallyAdHook> hook);
    // Builds the element views for the ad, replacing those of the previous one.
    virtual void createViewElements();
    // Lays the banner out for its orientation text ("landscape" in any case, else portrait).
    virtual void updateToOrientation();
    // Takes the hook's next ad for this parent from the current parser.
    void refreshWithAd();
    void handleHeartBeat();
    // Records the first sighting and pauses the refresh while the banner is off screen.
    void checkBannerLocation();
    // Follows the referral link of the last tap to the store.
    void showAppStore();

    QRectF portraitFrame() const { return adFrame(Orientation::Portrait); }
    QRectF landscapeFrame() const { return adFrame(Orientation::Landscape); }
    QRectF portraitIconFrame() const { return iconFrame(Orientation::Portrait); }
    QRectF landscapeIconFrame() const { return iconFrame(Orientation::Landscape); }
    QRectF portraitSellMessageFrame() const { return textFrame(Orientation::Portrait, Text::SellMessage); }
    QRectF landscapeSellMessageFrame() const { return textFrame(Orientation::Landscape, Text::SellMessage); }
    QRectF portraitAppNameFrame() const { return textFrame(Orientation::Portrait, Text::AppName); }
    QRectF landscapeAppNameFrame() const { return textFrame(Orientation::Landscape, Text::AppName); }
    QRectF portraitAdvertiserFrame() const { return textFrame(Orientation::Portrait, Text::Advertiser); }
    QRectF landscapeAdvertiserFrame() const { return textFrame(Orientation::Landscape, Text::Advertiser); }

    const std::shared_ptr<TallyAd> &ad() const { return m_ad; }
    const QString &hook() const { return m_hook; }
    const std::shared_ptr<TallyAdHook> &adHook() const { return m_adHook; }
    const std::shared_ptr<TallyAdTheme> &theme() const { return m_theme; }
    const std::shared_ptr<TallyAdImpression> &adImpression() const { return m_adImpression; }
    ui::ViewController *parentViewController() const { return m_parentViewController; }
    ui::View *parentView() const { return m_parentView; }
    const QString &parentName() const { return m_parentName; }
    const QString &orientation() const { return m_orientation; }
    const QString &canvasOrientation() const { return m_canvasOrientation; }
    const QString &webUrl() const { return m_webUrl; }
    TallyAdDelegate *adDelegate() const { return m_adDelegate.get(); }
    void setAdDelegate(TallyAdDelegate *delegate) { m_adDelegate = delegate; }
    bool canvasAnimated() const { return m_canvasAnimated; }
    void setCanvasAnimated(bool animated) { m_canvasAnimated = animated; }
    bool isRefreshPaused() const { return m_refreshPaused; }

    ui::ImageView *icon() const { return m_icon; }
    ui::Label *sellMessageLabel() const { return m_sellMessageLabel; }
    ui::Label *appNameLabel() const { return m_appNameLabel; }
    ui::Label *advertiserLabel() const { return m_advertiserLabel; }
    ui::ImageView *portraitBackground() const { return m_portraitBackground; }
    ui::ImageView *landscapeBackground() const { return m_landscapeBackground; }

protected:
    using Orientation = TallyAdTheme::Orientation;
    using Text = TallyAdTheme::Text;

    // A banner's elements, or those of a row of the canvas strip: no sell message, the
    // advertiser shown, the landscape background hidden.
    enum class ElementSet { Banner, CanvasRow };

    bool isLandscape() const;
    // The element views of the ad shown, made anew; the old ones go. They are added bottom to
    // top: icon, landscape background, portrait background, sell message, app name, advertiser.
    void buildElements(ElementSet set);
    // Places the banner and its elements for an orientation.
    void layOut(Orientation orientation);

private:
    void showFirstAd(std::shared_ptr<TallyAd> ad, bool attachToView);
    QRectF adFrame(Orientation orientation) const;
    QRectF iconFrame(Orientation orientation) const;
    QRectF textFrame(Orientation orientation, Text text) const;
    ui::Label *makeLabel(Text text, const QString &content);
    void removeElements();
    void scheduleRefresh();
    bool isOnScreen() const;
    void handleTap();
    void openCanvas();
    void alertViewClickedButtonAtIndex(ui::AlertView *alert, int index) override;
    void alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int index) override;

    std::shared_ptr<TallyAd> m_ad;
    QString m_hook;
    std::shared_ptr<TallyAdHook> m_adHook;
    std::shared_ptr<TallyAdTheme> m_theme;
    std::shared_ptr<TallyAdImpression> m_adImpression;
    QPointer<ui::ViewController> m_parentViewController;
    QPointer<ui::View> m_parentView;
    QString m_parentName;
    QString m_orientation;
    QString m_canvasOrientation;
    QString m_webUrl;
    TallyAdDelegateRef m_adDelegate;
    bool m_canvasAnimated = false;
    bool m_autoRefresh;
    bool m_refreshPaused = false;
    foundation::Timer m_refreshTimer;

    QPointer<ui::ImageView> m_icon;
    QPointer<ui::Label> m_sellMessageLabel;
    QPointer<ui::Label> m_appNameLabel;
    QPointer<ui::Label> m_advertiserLabel;
    QPointer<ui::ImageView> m_portraitBackground;
    QPointer<ui::ImageView> m_landscapeBackground;
};
