/*
 * Draws pictures, scaled, into newly allocated transparent premultiplied ARGB bitmaps. createImage
 * stretches a picture to an exact size. thumbImageWithImage either crops it to fill the requested
 * size or fits it by one side. Both allocate through makeBitmap, which returns a null image for a
 * non-positive size or a failed allocation and logs only the failure. A null source picture leaves
 * createImage's bitmap blank, while thumbImageWithImage returns a null image.
 */
#include "core/BitmapDrawing.h"

#include "platform/foundation/Log.h"

#include <QPainter>
#include <cmath>

namespace {

// A cleared premultiplied bitmap ready to draw into; null (and logged) when too large.
QImage makeBitmap(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    QImage bitmap(width, height, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull()) {
        foundation::log(QStringLiteral("Memory not allocated!"));
        return {};
    }
    bitmap.fill(Qt::transparent);
    return bitmap;
}

} // namespace

QImage BitmapDrawing::createImage(const QImage &image, int width, int height)
{
    QImage bitmap = makeBitmap(width, height);
    if (bitmap.isNull() || image.isNull())
        return bitmap;
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, width, height), image);
    return bitmap;
}

QImage BitmapDrawing::thumbImageWithImage(const QImage &image, QSize size, bool clip)
{
    if (image.isNull() || size.isEmpty())
        return {};
    const double W = image.width();
    const double H = image.height();
    const double w = size.width();
    const double h = size.height();
    const bool portrait = W < H;
    QRectF target;
    QSize bitmapSize;
    if (clip) {
        bitmapSize = size;
        if (portrait) {
            const double drawnHeight = H * w / W;
            // A portrait picture with clip fills the width, and its overflowing height is centred:
            // a 100x200 picture into 50x50 is drawn 50x100 at y -25, and trunc rounds the offset
            // toward zero.
            target = QRectF(0, std::trunc(-(drawnHeight - h) / 2), w, drawnHeight);
        } else {
            const double drawnWidth = W * h / H;
            target = QRectF(std::trunc(-(drawnWidth - w) / 2), 0, drawnWidth, h);
        }
    } else {
        // Without clip, the bitmap takes the drawn size. A portrait picture keeps the height, and
        // a landscape or square one keeps the width: 200x100 into 50x50 gives 50x25, truncated to
        // whole pixels.
        target = portrait ? QRectF(0, 0, W * h / H, h) : QRectF(0, 0, w, H * w / W);
        bitmapSize = QSize(int(target.width()), int(target.height()));
    }
    QImage bitmap = makeBitmap(bitmapSize.width(), bitmapSize.height());
    if (bitmap.isNull())
        return {};
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Source mode replaces the cleared pixels with the picture's own, alpha included, instead of
    // blending over them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(target, image);
    return bitmap;
}
