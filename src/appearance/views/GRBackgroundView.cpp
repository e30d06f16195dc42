#include "appearance/views/GRBackgroundView.h"

#include "platform/ui/views/ImageView.h"

#include <cmath>

GRBackgroundView::GRBackgroundView(const QRectF &frame) : ui::View(frame), m_logoImageView(new ui::ImageView)
{
    addSubview(m_logoImageView);
}

void GRBackgroundView::setPortrait(bool portrait)
{
    m_portrait = portrait;
    layoutSubviews();
}

ui::Image GRBackgroundView::logoImage() const
{
    return m_logoImageView->image();
}

void GRBackgroundView::setLogoImage(const ui::Image &image)
{
    m_logoImageView->setImage(image);
    setNeedsLayout();
}

void GRBackgroundView::setLogoHidden(bool hidden)
{
    m_logoImageView->setViewHidden(hidden);
}

void GRBackgroundView::layoutSubviews()
{
    const QSizeF logo = logoImage().size();
    const QSizeF view = bounds().size();
    // Not clamped: a logo wider than the right half starts left of the middle.
    const qreal x = m_portrait ? std::ceil((view.width() / 2 - logo.width()) / 2 + view.width() / 2)
                               : std::ceil((view.width() - logo.width()) / 2);
    const qreal y = std::ceil((view.height() - logo.height()) / 2);
    m_logoImageView->setFrame(QRectF(QPointF(x, y), logo));
}
