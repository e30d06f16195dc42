/*
 * Draws the reader's pull indicator: a themed arrow and two labels, title over detail, placed by
 * the view's half width. The arrow image comes from the theme, pull-down for a top view and
 * pull-up otherwise. placeParts sets every frame; it runs at construction and on each layout.
 * setArrowRotate turns the arrow, and updateTheme swaps its image and unturns it.
 */
#include "reading/list/GRiPadItemPullDownView.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/foundation/Log.h"
#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "reading/list/GRPullDownLabels.h"

#include <QtMath>
#include <cmath>

namespace {

ui::Image arrowImage(bool top)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    return top ? theme.itemListPullDownArrowImage() : theme.itemListPullUpArrowImage();
}

} // namespace

GRiPadItemPullDownView::GRiPadItemPullDownView(const QRectF &frame, bool isTop) : ui::View(frame), m_topPullDown(isTop)
{
    setBackgroundColor(Qt::transparent);
    m_arrowLayer = new ui::ImageView(arrowImage(isTop));
    m_titleLabel = GRPullDownLabels::make(QRectF(), ui::Font::boldSystemFont(16));
    m_detailLabel = GRPullDownLabels::make(QRectF(), ui::Font::systemFont(14));
    for (ui::Label *label : {m_titleLabel.data(), m_detailLabel.data()}) {
        label->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth);
        addSubview(label);
    }
    // The arrow is added after both labels, so it is drawn above them where they overlap.
    addSubview(m_arrowLayer);
    placeParts();
    const QRectF arrow = m_arrowLayer->frame();
    // Logs the arrow's frame as computed by placeParts, each number with six decimals.
    foundation::log(QStringLiteral("%1=(%2, %3, %4, %5)")
                        .arg(QStringLiteral("arrowLayer.frame"))
                        .arg(arrow.x(), 0, 'f', 6)
                        .arg(arrow.y(), 0, 'f', 6)
                        .arg(arrow.width(), 0, 'f', 6)
                        .arg(arrow.height(), 0, 'f', 6));
}

void GRiPadItemPullDownView::placeParts()
{
    // The centre is floored to a whole point, so an odd width such as 769 gives c = 384, the same
    // as 768.
    const qreal c = std::floor(bounds().width() / 2);
    const QSizeF arrow = m_arrowLayer->image().size();
    // The arrow's right edge stands 160 left of centre. For a width of 768 (c = 384) and a 20-wide
    // arrow it lands at x = 204, y = 15, at the image's own size.
    m_arrowLayer->setFrame(QRectF(QPointF(c - 160 - arrow.width(), 15), arrow));
    const qreal titleY = m_topPullDown ? 20 : 10;
    const qreal detailY = m_topPullDown ? 40 : 35;
    // Both labels start 150 left of centre, 10 right of the arrow, and are c - 75 wide, so for c =
    // 384 they span x 234 to 543.
    m_titleLabel->setFrame(QRectF(c - 150, titleY, c - 75, 20));
    m_detailLabel->setFrame(QRectF(c - 150, detailY, c - 75, 20));
}

void GRiPadItemPullDownView::layoutSubviews()
{
    ui::View::layoutSubviews();
    placeParts();
}

void GRiPadItemPullDownView::setTitle(const QString &title, const QString &sourceTitle)
{
    m_titleLabel->setText(title);
    m_detailLabel->setText(sourceTitle);
}

void GRiPadItemPullDownView::setArrowVisible(bool visible)
{
    m_arrowLayer->setViewHidden(!visible);
}

void GRiPadItemPullDownView::setArrowRotate(bool rotate)
{
    // Animates linearly over kArrowTurnDuration to a half turn (-π) when rotate is set, or back to
    // 0.
    ui::ViewAnimation::animate({kArrowTurnDuration, 0, ui::Curve::Linear},
                               [&] { m_arrowLayer->setTransformRotation(rotate ? -M_PI : 0); });
}

void GRiPadItemPullDownView::updateTheme()
{
    GRPullDownLabels::applyTheme(m_titleLabel);
    GRPullDownLabels::applyTheme(m_detailLabel);
    // The turn is reset at once, with no animation, so after a theme change the arrow always
    // points its unturned way.
    m_arrowLayer->setTransformRotation(0);
    m_arrowLayer->setImage(arrowImage(m_topPullDown));
}
