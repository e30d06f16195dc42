#pragma once

#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"

#include <QPointer>

// The bar over a previewed feed's items: a subscribe button, disabled once the account holds the
// feed, and a spinner in its place while the subscription is being made.
class GRItemListSubscribeBar : public ui::ImageView {
    Q_OBJECT
public:
    explicit GRItemListSubscribeBar(const QRectF &frame);

    ui::Button *subscribeButton() const { return m_subscribeButton; }
    ui::ActivityIndicatorView *indicatorView() const { return m_indicatorView; }

    // The button back (disabled when the feed is already subscribed) and the spinner stopped.
    void updateSubsribeState(bool subscribed);
    void showSubscribing();

protected:
    void layoutSubviews() override;

private:
    QPointer<ui::Button> m_subscribeButton;
    QPointer<ui::ActivityIndicatorView> m_indicatorView;
};
