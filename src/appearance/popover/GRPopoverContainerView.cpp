/*
 * Sizes and places a popover frame around an anchor, choosing between an arrow pointing up and one
 * pointing left, then draws a nine-part border and the arrow. determineGeometry fills the shared
 * placement state: direction, offset, arrow and body rects, and arrow picture. placedFrame,
 * contentRect and drawRect all read that state, so determineGeometry must run before any of them;
 * the constructor and updatePositionWithAnchorRect both call it first. The content view is framed
 * to contentRect whenever it is set or the position is updated.
 */
#include "appearance/popover/GRPopoverContainerView.h"

#include <QPainter>
#include <cmath>

namespace {

// How much of the body the border pictures cover on each side.
constexpr qreal kEdge = 11;
// The border starts this far into the arrow band, so the arrow joins the body.
constexpr qreal kBorderInset = 17;

ui::Image named(const QString &name)
{
    return ui::Image::named(name);
}

} // namespace

GRPopoverContainerView::GRPopoverContainerView(const QSizeF &size, const QRectF &anchorRect,
                                               const QRectF &displayArea, unsigned permittedArrowDirections,
                                               const GRPopoverContainerViewProperties &properties, qreal heightLimit)
    : m_properties(properties),
      m_correctedSize(size.width() + 2 * properties.edgeMargin, size.height() + 2 * properties.edgeMargin)
{
    // The body is the content size plus edgeMargin on every side: 208 by 320 with a margin of 10
    // gives 228 by 340.
    determineGeometry(anchorRect, displayArea, permittedArrowDirections, heightLimit);
    QRectF frame = placedFrame();
    // Only here is the origin cut to whole points toward zero, so 12.7 becomes 12 and -3.4 becomes
    // -3.
    frame.moveTopLeft(QPointF(std::trunc(frame.x()), std::trunc(frame.y())));
    setFrame(frame);
    setBackgroundColor(Qt::transparent);
}

void GRPopoverContainerView::updatePositionWithAnchorRect(const QRectF &anchorRect, const QRectF &displayArea,
                                                          unsigned permittedArrowDirections, qreal heightLimit)
{
    determineGeometry(anchorRect, displayArea, permittedArrowDirections, heightLimit);
    setFrame(placedFrame());
    if (m_contentView)
        m_contentView->setFrame(contentRect());
    setNeedsDisplay();
}

QRectF GRPopoverContainerView::placedFrame() const
{
    // The frame covers the body and the arrow together, moved to the chosen offset.
    return m_bgRect.united(m_arrowRect).translated(m_offset);
}

GRPopoverContainerView::Placement GRPopoverContainerView::placeUp(const QRectF &anchor, const QRectF &display) const
{
    const QSizeF arrow = named(m_properties.upArrowImageName).size();
    const qreal w = m_correctedSize.width(), h = m_correctedSize.height();
    // The arrow starts centred on the body. Take an anchor centred at x = 50, a body 228 wide and
    // an arrow 30 wide: x is 50 - 114 = -64, so x becomes 0 and arrowX goes from 99 to 35, keeping
    // the arrow's centre at 50.
    qreal arrowX = w / 2 - arrow.width() / 2;
    qreal x = anchor.center().x() - w / 2;
    // Kept inside the display; the arrow moves the other way to stay over the anchor.
    if (x < 0) {
        arrowX += x;
        x = 0;
    } else if (x + w > display.width()) {
        arrowX += x + w - display.width();
        x = display.width() - w;
    }
    Placement placement;
    placement.direction = GRPopoverArrowDirection::Up;
    // The body hangs below the anchor with its arrow band on top, pointing up at the anchor.
    placement.offset = QPointF(x, anchor.bottom());
    placement.arrowRect = QRectF(std::ceil(arrowX), 0, arrow.width(), arrow.height());
    placement.bgRect = QRectF(0, kArrowBand, w, h);
    return placement;
}

GRPopoverContainerView::Placement GRPopoverContainerView::placeLeft(const QRectF &anchor, const QRectF &display,
                                                                    qreal heightLimit) const
{
    const QSizeF arrow = named(m_properties.leftArrowImageName).size();
    const qreal w = m_correctedSize.width(), h = m_correctedSize.height();
    qreal arrowY = h / 2 - arrow.height() / 2;
    qreal y = anchor.center().y() - h / 2;
    if (y < 0) {
        arrowY += y;
        y = 0;
    } else if (y + h > heightLimit) {
        arrowY += y + h - heightLimit;
        y = display.height() - h;
    }
    // Whatever the earlier step chose, a bottom past heightLimit is pulled up to end on it.
    if (y + h > heightLimit)
        y -= y + h - heightLimit;
    Placement placement;
    placement.direction = GRPopoverArrowDirection::Left;
    // The body sits to the right of the anchor, with its arrow band on the left.
    placement.offset = QPointF(anchor.right(), y);
    placement.arrowRect = QRectF(0, arrowY, arrow.width(), arrow.height());
    placement.bgRect = QRectF(kArrowBand, 0, w, h);
    return placement;
}

void GRPopoverContainerView::determineGeometry(const QRectF &anchor, const QRectF &display, unsigned permitted,
                                               qreal heightLimit)
{
    // Everything is reset first. If no permitted direction gives the body any area in the display,
    // the direction stays Unknown, no arrow is drawn and contentRect is empty.
    m_offset = QPointF();
    m_arrowRect = QRectF();
    m_bgRect = QRectF();
    m_arrowDirection = GRPopoverArrowDirection::Unknown;
    m_arrowImage = ui::Image();
    qreal best = 0;
    for (const unsigned direction : {GRPopoverArrowDirection::Up, GRPopoverArrowDirection::Down,
                                     GRPopoverArrowDirection::Left, GRPopoverArrowDirection::Right}) {
        if (!(permitted & direction))
            continue;
        Placement placement;
        if (direction == GRPopoverArrowDirection::Up)
            placement = placeUp(anchor, display);
        else if (direction == GRPopoverArrowDirection::Left)
            placement = placeLeft(anchor, display, heightLimit);
        else
            continue; // no placement below or to the left of an anchor
        // The body's share of the display, wherever the anchor is: an equal share keeps the earlier.
        const QRectF shown = display.intersected(placement.bgRect);
        const qreal area = shown.width() * shown.height();
        if (area <= best)
            continue;
        best = area;
        m_arrowDirection = placement.direction;
        m_offset = placement.offset;
        m_arrowRect = placement.arrowRect;
        m_bgRect = placement.bgRect;
    }
    // The arrow picture is picked only once the winning direction is known.
    if (m_arrowDirection == GRPopoverArrowDirection::Up)
        m_arrowImage = named(m_properties.upArrowImageName);
    else if (m_arrowDirection == GRPopoverArrowDirection::Left)
        m_arrowImage = named(m_properties.leftArrowImageName);
}

void GRPopoverContainerView::setContentView(ui::View *view)
{
    // Setting the same view again does nothing, so it is not added twice.
    if (m_contentView == view)
        return;
    m_contentView = view;
    if (!view)
        return;
    view->setFrame(contentRect());
    addSubview(view);
}

QRectF GRPopoverContainerView::contentRect() const
{
    const QRectF b = bounds();
    // The insets leave the border and the arrow band clear. Up gives 6 on each side, 23 on top and
    // 7 below. Left gives 25 on the left, 8 on the right and 6 above, with the height taken from
    // the body. Any other direction gives an empty rect.
    switch (m_arrowDirection) {
    case GRPopoverArrowDirection::Up:
        return QRectF(6, 23, b.width() - 12, b.height() - 30);
    case GRPopoverArrowDirection::Left:
        return QRectF(25, 6, b.width() - 33, m_bgRect.height() - 12);
    default:
        return {};
    }
}

void GRPopoverContainerView::drawRect(QPainter &painter, const QRectF &)
{
    const QRectF r = bounds();
    // The border leaves out kBorderInset on the arrow's side, so the arrow, drawn after it,
    // overlaps the border and joins the body.
    switch (m_arrowDirection) {
    case GRPopoverArrowDirection::Up:
        m_borderRect = QRectF(0, kBorderInset, r.width(), r.height() - kBorderInset);
        break;
    case GRPopoverArrowDirection::Down:
        m_borderRect = QRectF(0, 0, r.width(), r.height() - kBorderInset);
        break;
    case GRPopoverArrowDirection::Left:
        m_borderRect = QRectF(kBorderInset, 0, r.width() - kBorderInset, r.height());
        break;
    case GRPopoverArrowDirection::Right:
        m_borderRect = QRectF(0, 0, r.width() - kBorderInset, r.height());
        break;
    default:
        break;
    }
    displayBorder(painter);
    if (!m_arrowImage.isNull())
        m_arrowImage.drawInRect(painter, m_arrowRect);
}

void GRPopoverContainerView::displayBorder(QPainter &painter) const
{
    const qreal x = m_borderRect.x(), y = m_borderRect.y(), W = m_borderRect.width(), H = m_borderRect.height();
    // The middle is filled first, kEdge inside each side, so the corner and edge pictures draw
    // over its rim.
    painter.fillRect(QRectF(x + kEdge, y + kEdge, W - 2 * kEdge, H - 2 * kEdge), m_properties.contentBGColor);
    const ui::Image topLeft = named(m_properties.topLeftImageName);
    const ui::Image topRight = named(m_properties.topRightImageName);
    const ui::Image bottomLeft = named(m_properties.bottomLeftImageName);
    const ui::Image bottomRight = named(m_properties.bottomRightImageName);
    const QSizeF tl = topLeft.size(), tr = topRight.size(), bl = bottomLeft.size(), br = bottomRight.size();
    topLeft.drawAtPoint(painter, QPointF(x, y));
    topRight.drawAtPoint(painter, QPointF(x + W - kEdge, y));
    bottomRight.drawAtPoint(painter, QPointF(x + W - br.width(), y + H - br.height()));
    bottomLeft.drawAtPoint(painter, QPointF(x, y + H - bl.height()));
    // Each edge picture stretches between its two corners: with W = 228 and corners 11 wide, the
    // top line is 206 wide.
    named(m_properties.topLineImageName)
        .drawInRect(painter, QRectF(x + tl.width(), y, W - tl.width() - tr.width(), kEdge));
    named(m_properties.leftLineImageName)
        .drawInRect(painter, QRectF(x, y + tl.height(), kEdge, H - tl.height() - bl.height()));
    named(m_properties.bottomLineImageName)
        .drawInRect(painter, QRectF(x + bl.width(), y + H - kEdge, W - bl.width() - br.width(), kEdge));
    named(m_properties.rightLineImageName)
        .drawInRect(painter, QRectF(x + W - kEdge, y + tr.height(), kEdge, H - tr.height() - br.height()));
}
