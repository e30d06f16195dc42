#pragma once

#include "platform/ui/drawing/Image.h"
#include "platform/ui/views/View.h"

namespace ui {

// Shows a picture stretched over its bounds (its highlighted picture while highlighted).
class ImageView : public View
{
    Q_OBJECT
public:
    explicit ImageView(const QRectF &frame = QRectF());
    // Framed at the picture's own size, at the origin.
    explicit ImageView(const Image &image);

    Image image() const { return m_image; }
    void setImage(const Image &image);
    Image highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(const Image &image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    Image m_image;
    Image m_highlightedImage;
    bool m_highlighted = false;
};

} // namespace ui
