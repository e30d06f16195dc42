/*
 * Stores a picture and a highlighted picture and draws one of them over the area to paint, through
 * Image::drawInRect. Each setter only records its value and schedules a repaint.
 */
#include "platform/ui/views/ImageView.h"

#include <QPainter>

namespace ui {

ImageView::ImageView(const QRectF &frame) : View(frame)
{
    // An image view does not take user interaction unless it is turned back on.
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const Image &image) : ImageView(QRectF(QPointF(0, 0), image.size()))
{
    m_image = image;
}

void ImageView::setImage(const Image &image)
{
    m_image = image;
    update();
}

void ImageView::setHighlightedImage(const Image &image)
{
    m_highlightedImage = image;
    update();
}

void ImageView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

void ImageView::drawRect(QPainter &painter, const QRectF &rect)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A null highlighted picture falls back to the normal one, so highlighting then changes
    // nothing.
    const Image &shown = m_highlighted && !m_highlightedImage.isNull() ? m_highlightedImage : m_image;
    shown.drawInRect(painter, rect);
}

} // namespace ui
