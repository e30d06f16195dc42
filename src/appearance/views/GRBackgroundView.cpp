/*
 * Shows a logo image in a backdrop view and places it: centred in landscape, or centred within the
 * right half in portrait. Changing the image or the orientation leads to a new layout. Hiding
 * either happens at once, dropping any running opacity animation, or as a fade. A finished
 * fade-out hides the view and puts alpha back to 1, so a later immediate show starts opaque.
 */
#include "appearance/views/GRBackgroundView.h"

#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/views/ImageView.h"

#include <QPointer>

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

namespace {

const QString OpacityKey = QStringLiteral("opacity");

} // namespace

void GRBackgroundView::setLogoHidden(bool hidden)
{
    // Drops a fade under way so it cannot pull alpha away from the state set here.
    m_logoImageView->layer().removeAnimationForKey(OpacityKey);
    // Alpha goes back to 1 so that a later immediate show is fully visible.
    m_logoImageView->setAlpha(1);
    m_logoImageView->setViewHidden(hidden);
}

void GRBackgroundView::fadeLogo(bool hidden, double duration)
{
    // The completion runs later, so it checks through the QPointer that the image view still
    // exists before touching it.
    QPointer<ui::ImageView> logo = m_logoImageView;
    const ui::AnimationOptions fade{duration, 0.0, ui::Curve::EaseInOut};
    if (!hidden) {
        if (logo->isViewHidden()) {
            // A hidden logo is first made transparent outside any animation, so the fade-in starts
            // from 0 instead of jumping from its old alpha.
            ui::ViewAnimation::withoutAnimation([logo] { logo->setAlpha(0); });
            logo->setViewHidden(false);
        }
        // From wherever a fade out left it.
        ui::ViewAnimation::animate(fade, [logo] { logo->setAlpha(1); });
        return;
    }
    ui::ViewAnimation::animate(fade, [logo] { logo->setAlpha(0); },
                               [logo](bool finished) {
                                   // A fade in that cut this one short keeps the logo.
                                   if (!finished || !logo)
                                       return;
                                   logo->setViewHidden(true);
                                   logo->setAlpha(1);
                               });
}

void GRBackgroundView::layoutSubviews()
{
    // The frame takes the image's own size, so the logo is never scaled.
    const QSizeF logo = logoImage().size();
    const QSizeF view = bounds().size();
    // Not clamped: a logo wider than the right half starts left of the middle.
    const qreal x = m_portrait ? std::ceil((view.width() / 2 - logo.width()) / 2 + view.width() / 2)
                               : std::ceil((view.width() - logo.width()) / 2);
    const qreal y = std::ceil((view.height() - logo.height()) / 2);
    // In portrait, a view 768 wide and a logo 200 wide give x = ceil((384 - 200) / 2 + 384) = 476;
    // in landscape, a view 1024 wide gives x = 412. ceil keeps the frame on whole points.
    m_logoImageView->setFrame(QRectF(QPointF(x, y), logo));
}
