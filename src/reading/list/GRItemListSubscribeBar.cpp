#include "reading/list/GRItemListSubscribeBar.h"

#include "appearance/theme/GRThemeManager.h"

namespace {
constexpr qreal kCentreY = 38;
constexpr qreal kIndicatorSide = 32;
} // namespace

GRItemListSubscribeBar::GRItemListSubscribeBar(const QRectF &frame) : ui::ImageView(frame)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    setImage(theme.searchSubscribeMenuBGImage());
    setUserInteractionEnabled(true);
    setAutoresizingMask(ui::AutoresizingFlag::FlexibleLeftMargin | ui::AutoresizingFlag::FlexibleWidth
                        | ui::AutoresizingFlag::FlexibleRightMargin | ui::AutoresizingFlag::FlexibleTopMargin);
    m_indicatorView = new ui::ActivityIndicatorView(ui::ActivityIndicatorStyle::WhiteLarge);
    m_indicatorView->setFrame(QRectF(0, 0, kIndicatorSide, kIndicatorSide));
    m_indicatorView->setHidesWhenStopped(true);
    m_subscribeButton = new ui::Button(QRectF(QPointF(48, 14), theme.searchSubscribeBtNormalImage().size()));
    m_subscribeButton->setAutoresizingMask(ui::AutoresizingFlag::FlexibleRightMargin);
    addSubview(m_indicatorView);
    addSubview(m_subscribeButton);
    layoutSubviews();
}

void GRItemListSubscribeBar::layoutSubviews()
{
    // Centred in the bar, which stands as wide as the preview.
    const QPointF centre(bounds().width() / 2, kCentreY);
    m_subscribeButton->setCenter(centre);
    m_indicatorView->setCenter(centre);
}

void GRItemListSubscribeBar::updateSubsribeState(bool subscribed)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    m_subscribeButton->setViewHidden(false);
    m_indicatorView->stopAnimating();
    if (subscribed) {
        m_subscribeButton->setImage(theme.searchSubscribeBtDisableImage());
        m_subscribeButton->setEnabled(false);
        m_subscribeButton->setUserInteractionEnabled(false);
        return;
    }
    m_subscribeButton->setImage(theme.searchSubscribeBtNormalImage());
    m_subscribeButton->setImage(theme.searchSubscribeBtSelectImage(), ui::ControlStateFlag::Highlighted);
    m_subscribeButton->setEnabled(true);
    m_subscribeButton->setUserInteractionEnabled(true);
}

void GRItemListSubscribeBar::showSubscribing()
{
    m_subscribeButton->setViewHidden(true);
    m_indicatorView->startAnimating();
}
